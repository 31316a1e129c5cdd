/*
 * Turns negative return codes of the C API into exceptions, with a type of its own for timeouts,
 * and hands other codes back.
 */
#include <pelmo/dds/core/Exception.hpp>

namespace dds::core {

Exception::Exception(dds_return_t code, const std::string& call)
    : std::runtime_error(call + ": " + dds_strretcode(code)), code_(code)
{
}

dds_return_t check(dds_return_t rc, const char* call)
{
    if (rc >= 0) {
        return rc;
    }
    if (rc == DDS_RETCODE_TIMEOUT) {
        throw TimeoutError(call);
    }
    throw Exception(rc, call);
}

}  // namespace dds::core
