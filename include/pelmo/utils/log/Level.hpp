#pragma once

#include <cstdint>
#include <string>

namespace pelmo::utils::log {

// Each value sets all bits of the one before it; only the numeric order matters: a higher
// value is more verbose.
enum class Level : int32_t {
    None = 0,
    Fatal = 1,
    Error = 3,
    Warn = 7,
    Info = 15,
    Debug = 63,
    Trace = 255,
};

// Five characters for every level but None, which the line prefix relies on.
std::string toString(Level level);
// Accepts the lower-case level words in any letter case, and "off" for None.
Level fromString(const std::string& str);

}  // namespace pelmo::utils::log
