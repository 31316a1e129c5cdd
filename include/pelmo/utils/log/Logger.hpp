#pragma once

#include "pelmo/utils/log/Level.hpp"
#include "pelmo/utils/log/Sink.hpp"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pelmo::base {
class IConfig;
class Config;
}  // namespace pelmo::base

namespace pelmo::utils::log {

// The process-wide end point of every log line: the installed sinks, the registry of sink
// types, and the highest level any installed sink ever had.
class Logger {
public:
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Registering a name again replaces the earlier factory.
    static void registerSinkType(const std::string& id, const SinkFactoryFunction& factory);
    // A sink object already installed is not appended again, but its level still counts.
    static void installSink(SinkPtr sink);
    // Throws std::runtime_error for an unregistered type; the factory's exceptions pass.
    static void installSink(const std::string& id, const pelmo::base::IConfig& config);
    // The highest used level is not lowered.
    static void uninstallAllSinks();
    // Replaces the installed sinks by those of a log section; defined with the configuration
    // loader.
    static void loadConfig(const pelmo::base::Config& config);

    // Builds the line prefix once and hands prefix and message to every installed sink.
    static void write(Level level, const std::string& line);

    // Read by every line element before anything is formatted: one load, no lock.
    static Level getHighestUsedLevel() noexcept
    {
        return mHighestLevel.load(std::memory_order_relaxed);
    }

private:
    Logger() = default;
    ~Logger() = default;
    static Logger& instance();
    static std::string getPrefix(Level level);

    // Only ever rises. A static member rather than an instance member so that the level test
    // needs no singleton guard.
    static std::atomic<Level> mHighestLevel;

    std::mutex m_mutex;
    // Replaced, never changed in place, so that a line being written keeps its sinks alive
    // while the list changes.
    std::shared_ptr<const std::vector<SinkPtr>> m_sinks = std::make_shared<std::vector<SinkPtr>>();
    std::map<std::string, SinkFactoryFunction> m_sinkTypes;
};

template <typename T>
Sink::Registrar<T>::Registrar(const std::string& id)
{
    Logger::registerSinkType(
        id, [](const pelmo::base::IConfig& config) -> SinkPtr { return std::make_shared<T>(config); });
}

template <typename T>
template <typename Type>
Sink::Registrar<T>::Registrar(const std::string& id, Type& param)
{
    Type* kept = &param;
    Logger::registerSinkType(id, [kept](const pelmo::base::IConfig& config) -> SinkPtr {
        return std::make_shared<T>(config, *kept);
    });
}

}  // namespace pelmo::utils::log
