/*
 * Records log lines through one process-wide sink that hands each line to the captures attached at
 * that moment. A capture attaches its state and then widens the sink's level; its destructor only
 * detaches, so the sink stays installed at the level it reached. The sink's mutex guards the list
 * of captures and each state's mutex guards its lines, and write never holds both. Most queries
 * work on a copy of the lines, while the waits search them under the state's mutex.
 */
#include "LogCapture.hpp"

#include "JsonConfig.hpp"

#include "pelmo/utils/log/Logger.hpp"
#include "pelmo/utils/log/Sink.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace pelmo::test {

using pelmo::utils::log::Level;

// Held by shared pointer, so a write that copied the list of captures can still finish after its
// LogCapture has gone. The level is set before the state is attached and then stays, so write
// reads it without the lock.
struct LogCapture::State {
    Level level;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<CapturedLine> lines;
};

// One sink for the whole process: the logger cannot remove a single sink, so captures come
// and go on it instead.
class CaptureSink : public pelmo::utils::log::Sink {
public:
    // At "none" the sink asks for no lines until a capture or a configuration raises it.
    CaptureSink() : Sink(pelmo::test::jsonConfig(R"({"level":"none"})")) {}

    static const std::shared_ptr<CaptureSink>& instance()
    {
        static const std::shared_ptr<CaptureSink> sink = std::make_shared<CaptureSink>();
        return sink;
    }

    // The sink takes what its most verbose capture takes; installing it again raises the
    // logger's highest used level without adding it twice.
    void widenTo(Level level)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The level only rises. After captures at Info and Trace it stays at Trace even when
            // the Trace one ends; write does the filtering for each capture.
            if (level > getLevel()) {
                setLevel(level);
            }
        }
        // Called with m_mutex released, so it is not held during whatever the logger locks.
        pelmo::utils::log::Logger::installSink(instance());
    }

    void attach(const std::shared_ptr<LogCapture::State>& state)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_captures.push_back(state);
    }

    void detach(const std::shared_ptr<LogCapture::State>& state)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_captures.erase(std::remove(m_captures.begin(), m_captures.end(), state), m_captures.end());
    }

    void write(Level level, const std::string& prefix, const std::string& line) override
    {
        std::vector<std::shared_ptr<LogCapture::State>> captures;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            captures = m_captures;
        }
        for (const auto& capture : captures) {
            // A capture at Info skips a Debug line and keeps an Error line.
            if (level == Level::None || level > capture->level) {
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(capture->mutex);
                capture->lines.push_back({level, prefix, line});
            }
            capture->changed.notify_all();
        }
    }

private:
    std::mutex m_mutex;
    std::vector<std::shared_ptr<LogCapture::State>> m_captures;
};

LogCapture::LogCapture(Level level) : m_state(std::make_shared<State>())
{
    m_state->level = level;
    registerSinkType();
    // Attached before the level rises, so that the first line the wider level lets through already
    // finds this capture.
    CaptureSink::instance()->attach(m_state);
    CaptureSink::instance()->widenTo(level);
}

LogCapture::~LogCapture()
{
    CaptureSink::instance()->detach(m_state);
}

void LogCapture::registerSinkType()
{
    // The initialiser of a static local runs once, even with several threads, so later calls
    // register nothing again.
    static const bool registered = [] {
        pelmo::utils::log::Logger::registerSinkType(
            "capture", [](const pelmo::base::IConfig& config) -> pelmo::utils::log::SinkPtr {
                const Level level = pelmo::utils::log::fromString(config.getStringValue("level"));
                std::shared_ptr<CaptureSink> sink = CaptureSink::instance();
                // The configuration gets the shared sink and can raise its level but not lower it,
                // which would starve captures already attached.
                if (level > sink->getLevel()) {
                    sink->setLevel(level);
                }
                return sink;
            });
        return true;
    }();
    (void)registered;
}

std::vector<CapturedLine> LogCapture::entries() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->lines;
}

std::vector<std::string> LogCapture::lines() const
{
    std::vector<std::string> messages;
    for (const CapturedLine& line : entries()) {
        messages.push_back(line.message);
    }
    return messages;
}

bool LogCapture::contains(const std::string& text) const
{
    return count(text) > 0;
}

bool LogCapture::hasLine(const std::string& message) const
{
    const std::vector<std::string> messages = lines();
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

// Counts messages, not occurrences: a message that holds the text twice adds 1.
std::size_t LogCapture::count(const std::string& text) const
{
    const std::vector<std::string> messages = lines();
    return static_cast<std::size_t>(std::count_if(messages.begin(), messages.end(), [&text](const std::string& m) {
        return m.find(text) != std::string::npos;
    }));
}

bool LogCapture::waitFor(const std::string& text, std::chrono::milliseconds timeout) const
{
    return waitForAny({text}, timeout);
}

bool LogCapture::waitForAny(const std::vector<std::string>& texts, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    // The condition is tested before the first wait and over all lines kept, so a line written
    // before the call counts at once; call clear() first to wait for a new one. With no texts it
    // runs to the timeout and returns false.
    return m_state->changed.wait_for(lock, timeout, [this, &texts] {
        return std::any_of(m_state->lines.begin(), m_state->lines.end(), [&texts](const CapturedLine& line) {
            return std::any_of(texts.begin(), texts.end(), [&line](const std::string& text) {
                return line.message.find(text) != std::string::npos;
            });
        });
    });
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->lines.clear();
}

}  // namespace pelmo::test
