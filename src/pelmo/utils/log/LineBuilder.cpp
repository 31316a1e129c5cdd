#include "pelmo/utils/log/LineBuilder.hpp"

#include "pelmo/utils/system.hpp"

namespace pelmo::utils::log {

LineBuilder::LineBuilder(LineBuilder&& other) noexcept
    : m_level(other.m_level), m_emits(other.m_emits), m_line(std::move(other.m_line))
{
    other.m_emits = false;
    other.m_line.reset();
}

LineBuilder& LineBuilder::operator<<(const TraceLocation& location)
{
    if (!isEnabled(m_level)) {
        return *this;
    }
    return *this << "(" << pelmo::utils::system::filename(location.file) << ":" << location.line << ":"
                 << location.function << ") ";
}

std::ostream& LineBuilder::stream()
{
    if (!m_line) {
        m_line.emplace();
    }
    return *m_line;
}

void LineBuilder::emit() noexcept
{
    Logger::write(m_level, m_line ? m_line->str() : std::string());
}

LineBuilder fatal() noexcept
{
    return LineBuilder(Level::Fatal);
}

LineBuilder error() noexcept
{
    return LineBuilder(Level::Error);
}

LineBuilder warn() noexcept
{
    return LineBuilder(Level::Warn);
}

LineBuilder info() noexcept
{
    return LineBuilder(Level::Info);
}

LineBuilder debug() noexcept
{
    return LineBuilder(Level::Debug);
}

LineBuilder trace() noexcept
{
    return LineBuilder(Level::Trace);
}

}  // namespace pelmo::utils::log
