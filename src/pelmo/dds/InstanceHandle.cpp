/*
 * Prints an instance handle to a stream as its bare value.
 */
#include <pelmo/dds/core/InstanceHandle.hpp>

namespace dds::core {

std::ostream& operator<<(std::ostream& os, const InstanceHandle& handle)
{
    return os << handle.value();
}

}  // namespace dds::core
