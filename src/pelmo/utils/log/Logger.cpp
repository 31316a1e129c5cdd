#include "pelmo/utils/log/Logger.hpp"

#include "pelmo/utils/system.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace pelmo::utils::log {

std::atomic<Level> Logger::mHighestLevel{Level::None};

namespace {

// Serialises the building of line prefixes across the process.
std::mutex s_prefixMutex;

}  // namespace

Logger& Logger::instance()
{
    // Never destroyed: sessions and endpoints kept in objects of static storage still log
    // while they end, after every function-local static. Every sink writes through at once,
    // so nothing is left to flush at exit.
    static Logger* const logger = new Logger;
    return *logger;
}

void Logger::registerSinkType(const std::string& id, const SinkFactoryFunction& factory)
{
    Logger& self = instance();
    std::lock_guard<std::mutex> lock(self.m_mutex);
    self.m_sinkTypes[id] = factory;
}

void Logger::installSink(SinkPtr sink)
{
    if (!sink) {
        return;
    }
    const Level level = sink->getLevel();
    Level highest = mHighestLevel.load();
    while (level > highest && !mHighestLevel.compare_exchange_weak(highest, level)) {
    }

    Logger& self = instance();
    std::lock_guard<std::mutex> lock(self.m_mutex);
    if (std::find(self.m_sinks->begin(), self.m_sinks->end(), sink) != self.m_sinks->end()) {
        return;
    }
    auto sinks = std::make_shared<std::vector<SinkPtr>>(*self.m_sinks);
    sinks->push_back(std::move(sink));
    self.m_sinks = std::move(sinks);
}

void Logger::installSink(const std::string& id, const pelmo::base::IConfig& config)
{
    SinkFactoryFunction factory;
    {
        Logger& self = instance();
        std::lock_guard<std::mutex> lock(self.m_mutex);
        const auto found = self.m_sinkTypes.find(id);
        if (found == self.m_sinkTypes.end()) {
            throw std::runtime_error("Invalid Config: unknown sink type \"" + id + "\"");
        }
        factory = found->second;
    }
    // Not under the mutex: making a sink reads configuration, which itself logs.
    installSink(factory(config));
}

void Logger::uninstallAllSinks()
{
    std::shared_ptr<const std::vector<SinkPtr>> removed = std::make_shared<std::vector<SinkPtr>>();
    Logger& self = instance();
    {
        std::lock_guard<std::mutex> lock(self.m_mutex);
        std::swap(removed, self.m_sinks);
    }
    // The sinks close their files here, outside the mutex, unless a line still uses them.
}

void Logger::write(Level level, const std::string& line)
{
    const std::string prefix = getPrefix(level);
    std::shared_ptr<const std::vector<SinkPtr>> sinks;
    {
        Logger& self = instance();
        std::lock_guard<std::mutex> lock(self.m_mutex);
        sinks = self.m_sinks;
    }
    for (const SinkPtr& sink : *sinks) {
        sink->write(level, prefix, line);
    }
}

std::string Logger::getPrefix(Level level)
{
    std::lock_guard<std::mutex> lock(s_prefixMutex);
    std::string prefix = "[" + toString(level) + "]";

    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    const std::time_t wholeSeconds = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&wholeSeconds, &local);
    char stamp[64];
    const size_t length = std::strftime(stamp, sizeof stamp, "%F %T", &local);
    std::snprintf(stamp + length, sizeof stamp - length, ".%03d",
                  static_cast<int>(millis - seconds * 1000));

    prefix += "[";
    prefix += stamp;
    prefix += "](";
    prefix += pelmo::utils::system::getNativeThreadName();
    prefix += ")";
    return prefix;
}

}  // namespace pelmo::utils::log
