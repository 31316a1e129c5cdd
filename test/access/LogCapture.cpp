/*
 * Collects log lines in memory so that tests can count them or wait for them. A single sink is
 * installed at first use and stays for the whole process; a LogCapture object merely switches its
 * collecting on and off, and either switch empties the buffer. Captures therefore share one buffer
 * and must not overlap, as the first to be destroyed stops the other. A mutex guards the buffer
 * and the switch, because listeners may log from other threads.
 */
#include "LogCapture.hpp"

#include "WaitUntil.hpp"

#include "pelmo/base/IConfig.hpp"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace access_test {

namespace {

namespace log = pelmo::utils::log;

// A sink configuration that only holds the level.
class LevelConfig : public pelmo::base::IConfig {
public:
    bool hasKey(const std::string& key) const override { return key == "level"; }
    std::string getStringValue(const std::string& key) const override
    {
        if (key != "level") {
            throw std::runtime_error("no " + key);
        }
        // The level has to let Debug lines through, which tests look for.
        return "trace";
    }
    // Throwing makes a request for another setting fail visibly instead of yielding a made-up
    // value.
    int getIntValue(const std::string& key) const override { throw std::runtime_error("no " + key); }
    int64_t getInt64Value(const std::string& key) const override { throw std::runtime_error("no " + key); }
    bool getBoolValue(const std::string& key) const override { throw std::runtime_error("no " + key); }
};

// Installed once per process and never removed: the logger's highest level only rises.
class CaptureSink : public log::Sink {
public:
    CaptureSink() : Sink(LevelConfig()) {}

    void write(log::Level level, const std::string&, const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Lines logged outside a capture are dropped, so the lasting sink does not grow.
        if (m_capturing) {
            m_lines.emplace_back(level, line);
        }
    }

    void setCapturing(bool capturing)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_capturing = capturing;
        m_lines.clear();
    }

    std::size_t count(log::Level level, const std::vector<std::string>& pieces)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::size_t n = 0;
        for (const auto& [lineLevel, line] : m_lines) {
            if (lineLevel == level && holdsInOrder(line, pieces)) {
                ++n;
            }
        }
        return n;
    }

private:
    // Each piece is sought behind the end of the previous one: in "a1b1" the pieces "1", "1" match
    // at 1 and 3, but a third "1" fails. No pieces at all match every line.
    static bool holdsInOrder(const std::string& line, const std::vector<std::string>& pieces)
    {
        std::size_t from = 0;
        for (const auto& piece : pieces) {
            const auto at = line.find(piece, from);
            if (at == std::string::npos) {
                return false;
            }
            from = at + piece.size();
        }
        return true;
    }

    std::mutex m_mutex;
    bool m_capturing = false;
    std::vector<std::pair<log::Level, std::string>> m_lines;
};

CaptureSink& sink()
{
    // A static local is initialised once even when threads race, so the sink is not installed
    // twice.
    static const std::shared_ptr<CaptureSink> instance = [] {
        auto s = std::make_shared<CaptureSink>();
        log::Logger::installSink(s);
        return s;
    }();
    return *instance;
}

}  // namespace

LogCapture::LogCapture()
{
    sink().setCapturing(true);
}

LogCapture::~LogCapture()
{
    sink().setCapturing(false);
}

std::size_t LogCapture::count(Level level, const std::vector<std::string>& pieces) const
{
    return sink().count(level, pieces);
}

bool LogCapture::waitFor(Level level, const std::vector<std::string>& pieces) const
{
    // Each poll takes and releases the sink's lock, leaving room for the awaited line to be
    // written.
    return pelmo::test::waitUntil([&] { return has(level, pieces); });
}

}  // namespace access_test
