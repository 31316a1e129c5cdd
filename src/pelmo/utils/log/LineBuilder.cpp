#include "pelmo/utils/log/LineBuilder.hpp"

#include "pelmo/utils/system.hpp"

namespace pelmo::utils::log {

LineBuilder::LineBuilder(LineBuilder&& other) noexcept
    : m_level(other.m_level), m_enabled(other.m_enabled), m_emits(other.m_emits), m_line(std::move(other.m_line))
{
    other.m_emits = false;
    other.m_line.reset();
}

void LineBuilder::appendLocation(const TraceLocation& location)
{
    *this << "(" << pelmo::utils::system::filename(location.file) << ":" << location.line << ":" << location.function
          << ") ";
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

}  // namespace pelmo::utils::log
