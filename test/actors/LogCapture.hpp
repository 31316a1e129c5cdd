#pragma once

#include <string>

namespace pelmo::test {

// Collects the text of every log line, all levels, emitted while it lives; one at a time.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string text() const;
    bool contains(const std::string& piece) const;
};

}  // namespace pelmo::test
