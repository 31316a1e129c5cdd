#pragma once

#include "LogCapture.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "WaitUntil.hpp"

// Level-aware questions to a log capture: the access layer's lines differ by level as much
// as by text.
namespace pelmo::test {

inline std::vector<std::string> messagesAt(const LogCapture& capture, pelmo::utils::log::Level level)
{
    std::vector<std::string> result;
    for (const auto& entry : capture.entries()) {
        if (entry.level == level) {
            result.push_back(entry.message);
        }
    }
    return result;
}

// How many messages at `level` contain `text`.
inline std::size_t countAt(const LogCapture& capture, pelmo::utils::log::Level level, const std::string& text)
{
    const auto messages = messagesAt(capture, level);
    return std::count_if(messages.begin(), messages.end(),
                         [&](const std::string& m) { return m.find(text) != std::string::npos; });
}

inline bool containsAt(const LogCapture& capture, pelmo::utils::log::Level level, const std::string& text)
{
    return countAt(capture, level, text) > 0;
}

inline bool waitForAt(const LogCapture& capture, pelmo::utils::log::Level level, const std::string& text)
{
    return waitUntil([&] { return containsAt(capture, level, text); });
}

// Everything captured, one message a line, for failure messages.
inline std::string allLines(const LogCapture& capture)
{
    std::string text;
    for (const auto& line : capture.lines()) {
        text += line + "\n";
    }
    return text;
}

}  // namespace pelmo::test
