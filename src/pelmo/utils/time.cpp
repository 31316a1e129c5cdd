/*
 * Reads the wall clock as milliseconds since the Unix epoch; it can jump backwards.
 */
#include "pelmo/utils/time.hpp"

#include <chrono>

namespace pelmo::utils::time {

int64_t getCurrentUnixTimestamp()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace pelmo::utils::time
