#pragma once

#include "pelmo/utils/log/Level.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace pelmo::base {
class IConfig;
}

namespace pelmo::utils::log {

class Sink;
using SinkPtr = std::shared_ptr<Sink>;
using SinkFactoryFunction = std::function<SinkPtr(const pelmo::base::IConfig&)>;

// One destination of log lines. Each sink filters by its own level and serialises its own
// output.
class Sink {
public:
    // Registers a factory for sink class T under a type name when constructed; the sink
    // classes hold static registrars so that their types exist from library load on.
    template <typename T>
    class Registrar {
    public:
        explicit Registrar(const std::string& id);
        // The factory keeps the reference (the console sink's stream).
        template <typename Type>
        Registrar(const std::string& id, Type& param);
    };

    // Throws std::runtime_error when the configuration has no "level", and the
    // std::invalid_argument of fromString for a word it rejects.
    explicit Sink(const pelmo::base::IConfig& config);
    virtual ~Sink();
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    virtual void write(Level level, const std::string& prefix, const std::string& line) = 0;

    // Does not change the logger's highest used level.
    void setLevel(Level level);
    void setLevel(const std::string& level);
    Level getLevel() const;

protected:
    // Whether a line at `level` is for this sink: a sink at None takes nothing.
    bool accepts(Level level) const;

    // Atomic because lines are filtered on any thread while setLevel may run.
    std::atomic<Level> m_level{Level::Info};
};

}  // namespace pelmo::utils::log
