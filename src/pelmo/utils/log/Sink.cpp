#include "pelmo/utils/log/Sink.hpp"

#include "pelmo/base/IConfig.hpp"

#include <stdexcept>

namespace pelmo::utils::log {

Sink::Sink(const pelmo::base::IConfig& config)
{
    if (!config.hasKey("level")) {
        throw std::runtime_error("Invalid Config: sink does not have value for \"level\"");
    }
    setLevel(config.getStringValue("level"));
}

Sink::~Sink() = default;

void Sink::setLevel(Level level)
{
    m_level.store(level, std::memory_order_relaxed);
}

void Sink::setLevel(const std::string& level)
{
    setLevel(fromString(level));
}

Level Sink::getLevel() const
{
    return m_level.load(std::memory_order_relaxed);
}

bool Sink::accepts(Level level) const
{
    // A line at None is no line for anybody; it would also break the prefix positions.
    const Level own = getLevel();
    return level != Level::None && own != Level::None && level <= own;
}

}  // namespace pelmo::utils::log
