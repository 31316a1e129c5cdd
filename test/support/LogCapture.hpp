#pragma once

#include "pelmo/utils/log/Level.hpp"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace pelmo::test {

struct CapturedLine {
    pelmo::utils::log::Level level;
    std::string prefix;
    // The message as the line builder made it: every element followed by one space.
    std::string message;
};

class CaptureSink;

// Records every log line at `level` or less verbose while it lives, from every thread.
//
//     pelmo::test::LogCapture log;
//     ... code under test ...
//     EXPECT_TRUE(log.hasLine("Shutdown actor 42 "));
//     EXPECT_TRUE(log.waitFor("failed to dispatch waitset: "));
//
// Capturing at a level raises the logger's highest used level to it for the rest of the
// process. The capture sink survives a log configuration only when the configuration lists a
// sink of type "capture" (registered by the first LogCapture, or by registerSinkType()).
class LogCapture {
public:
    explicit LogCapture(pelmo::utils::log::Level level = pelmo::utils::log::Level::Trace);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<CapturedLine> entries() const;
    // The messages, in the order they were written.
    std::vector<std::string> lines() const;
    // Whether a message contains `text`.
    bool contains(const std::string& text) const;
    // Whether a message is exactly `message`.
    bool hasLine(const std::string& message) const;
    // How many messages contain `text`.
    std::size_t count(const std::string& text) const;
    // Waits until a message contains `text`; false when the timeout passes first.
    bool waitFor(const std::string& text,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    // The same for the first of `texts`.
    bool waitForAny(const std::vector<std::string>& texts,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    void clear();

    // Makes the sink type "capture" known to the logger, so that log configurations of tests
    // can keep the capture sink.
    static void registerSinkType();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace pelmo::test
