#include "pelmo/utils/log/LineBuilder.hpp"

#include "pelmo/utils/system.hpp"

#include <new>

namespace pelmo::utils::log {

LineBuilder::LineBuilder(LineBuilder&& other) noexcept
    : m_level(other.m_level), m_enabled(other.m_enabled), m_emits(other.m_emits)
{
    other.m_emits = false;
    if (other.m_line != nullptr) {
        m_line = new (m_storage) std::ostringstream(std::move(*other.m_line));
        other.m_line->~basic_ostringstream();
        other.m_line = nullptr;
    }
}

void traceLocation(const TraceLocation& location)
{
    trace() << location;
}

void LineBuilder::appendLocation(const TraceLocation& location)
{
    *this << "(" << pelmo::utils::system::filename(location.file) << ":" << location.line << ":" << location.function
          << ") ";
}

std::ostream& LineBuilder::stream()
{
    if (m_line == nullptr) {
        m_line = new (m_storage) std::ostringstream;
    }
    return *m_line;
}

void LineBuilder::finish() noexcept
{
    if (m_emits) {
        Logger::write(m_level, m_line != nullptr ? m_line->str() : std::string());
    }
    if (m_line != nullptr) {
        m_line->~basic_ostringstream();
        m_line = nullptr;
    }
}

}  // namespace pelmo::utils::log
