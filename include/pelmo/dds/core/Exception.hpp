#pragma once

#include <dds/dds.h>

#include <stdexcept>
#include <string>

namespace dds::core {

// Every failing call of the C core surfaces as this exception: what() reads
// "<call>: <dds_strretcode text>" and code() keeps the negative return code.
class Exception : public std::runtime_error {
public:
    Exception(dds_return_t code, const std::string& call);
    dds_return_t code() const noexcept { return code_; }

private:
    dds_return_t code_;
};

// A wait with a finite timeout that ended without any triggered condition.
class TimeoutError : public Exception {
public:
    explicit TimeoutError(const std::string& call) : Exception(DDS_RETCODE_TIMEOUT, call) {}
};

// Throws the fitting exception when `rc` is negative, returns it otherwise.
dds_return_t check(dds_return_t rc, const char* call);

}  // namespace dds::core
