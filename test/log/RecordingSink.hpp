/*
 * Keeps log lines in memory for tests, each with the name of the sink that took it. A sink drops
 * what its level refuses and appends the rest to a journal that several sinks may share, under the
 * journal's mutex; reading by sink name takes the same mutex.
 */
#pragma once

#include "JsonConfig.hpp"

#include "pelmo/utils/log/Sink.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pelmo::test {

using pelmo::utils::log::Level;

struct Written {
    std::string sink;
    Level level;
    std::string prefix;
    std::string line;
};

// Shared by the sinks of one test so that the order across sinks shows.
struct Journal {
    std::mutex mutex;
    std::vector<Written> lines;

    // Returns copies in writing order, so the result stays valid while sinks go on writing.
    std::vector<std::string> of(const std::string& sink)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> result;
        for (const Written& w : lines) {
            if (w.sink == sink) {
                result.push_back(w.line);
            }
        }
        return result;
    }
};

// Records the lines its level takes into a journal.
class RecordingSink : public pelmo::utils::log::Sink {
public:
    RecordingSink(const pelmo::base::IConfig& config, std::string name, std::shared_ptr<Journal> journal)
        : Sink(config), m_name(std::move(name)), m_journal(std::move(journal))
    {
    }

    void write(Level level, const std::string& prefix, const std::string& line) override
    {
        if (!accepts(level)) {
            return;
        }
        std::lock_guard<std::mutex> lock(m_journal->mutex);
        m_journal->lines.push_back({m_name, level, prefix, line});
    }

private:
    std::string m_name;
    // Shared ownership keeps the journal alive for as long as a sink can still write to it.
    std::shared_ptr<Journal> m_journal;
};

inline std::shared_ptr<RecordingSink> recordingSink(const std::string& level, const std::string& name,
                                                    const std::shared_ptr<Journal>& journal)
{
    // The level goes into the JSON text unescaped: info gives {"level":"info"}.
    return std::make_shared<RecordingSink>(pelmo::test::jsonConfig(R"({"level":")" + level + R"("})"), name, journal);
}

}  // namespace pelmo::test
