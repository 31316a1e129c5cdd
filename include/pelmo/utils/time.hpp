#pragma once

#include <cstdint>

namespace pelmo::utils::time {

// Milliseconds since the Unix epoch, from the system clock.
int64_t getCurrentUnixTimestamp();

}  // namespace pelmo::utils::time
