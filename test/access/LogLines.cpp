/*
 * Counts the captured entries of one level whose message holds the given pieces in order, and
 * repeats that count until it rises above zero or the wait ends.
 */
#include "LogLines.hpp"

#include "WaitUntil.hpp"

namespace access_test {

namespace {

bool holdsInOrder(const std::string& line, const std::vector<std::string>& pieces)
{
    std::size_t from = 0;
    for (const auto& piece : pieces) {
        const auto at = line.find(piece, from);
        if (at == std::string::npos) {
            return false;
        }
        // Pieces cannot overlap: "aba" does not hold "ab" then "ba", since the second search
        // starts at index 2.
        from = at + piece.size();
    }
    return true;
}

}  // namespace

std::size_t LogLines::count(Level level, const std::vector<std::string>& pieces) const
{
    std::size_t n = 0;
    for (const auto& entry : m_capture.entries()) {
        if (entry.level == level && holdsInOrder(entry.message, pieces)) {
            ++n;
        }
    }
    return n;
}

bool LogLines::waitFor(Level level, const std::vector<std::string>& pieces) const
{
    return pelmo::test::waitUntil([&] { return has(level, pieces); });
}

}  // namespace access_test
