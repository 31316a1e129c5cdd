#pragma once

#include "pelmo/utils/Logger.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace access_test {

// Collects the log lines of the whole process at every level while it lives; one at a
// time. A line matches when it has the level and holds all pieces in the given order.
class LogCapture {
public:
    using Level = pelmo::utils::log::Level;

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool has(Level level, const std::vector<std::string>& pieces) const { return count(level, pieces) > 0; }
    std::size_t count(Level level, const std::vector<std::string>& pieces) const;
    // Waits, with a generous timeout, until a matching line is there.
    bool waitFor(Level level, const std::vector<std::string>& pieces) const;
};

}  // namespace access_test
