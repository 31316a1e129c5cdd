#pragma once

#include "LogCapture.hpp"

#include <string>

namespace pelmo::test {

// All captured messages, one a line: what a failing expectation prints.
inline std::string logText(const LogCapture& log)
{
    std::string text;
    for (const std::string& line : log.lines()) {
        text += line + '\n';
    }
    return text;
}

}  // namespace pelmo::test
