#pragma once

#include "LogCapture.hpp"

#include "pelmo/utils/log/Level.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace access_test {

// The shared log capture, asked for lines of one level that hold all pieces in the given
// order; so a test pins the elements of a line without pinning its spacing.
class LogLines {
public:
    using Level = pelmo::utils::log::Level;

    bool has(Level level, const std::vector<std::string>& pieces) const { return count(level, pieces) > 0; }
    std::size_t count(Level level, const std::vector<std::string>& pieces) const;
    // Waits, with a generous timeout, until such a line is there.
    bool waitFor(Level level, const std::vector<std::string>& pieces) const;

private:
    pelmo::test::LogCapture m_capture{Level::Trace};
};

}  // namespace access_test
