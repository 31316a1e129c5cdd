#pragma once

#include "pelmo/utils/containerOutput.hpp"
#include "pelmo/utils/log/Level.hpp"
#include "pelmo/utils/log/Logger.hpp"

#include <sstream>
#include <string>
#include <vector>

namespace pelmo::utils::log {

// Whether a line at `level` could reach any sink; the first and only work of a line that
// cannot.
inline bool isEnabled(Level level) noexcept
{
    return Logger::getHighestUsedLevel() >= level;
}

// Where a trace-location line comes from; cheap to build, formatted only when traced.
struct TraceLocation {
    const char* file;
    int line;
    const char* function;
};

// One log line under construction; handed to the logger whole when it ends. Every element
// is followed by one space.
class LineBuilder {
public:
    // The level test is made once, here: a line that no sink takes then costs one load and one
    // compare, whatever it appends.
    explicit LineBuilder(Level level) noexcept : m_level(level), m_enabled(isEnabled(level)) {}
    // The builder moved from emits nothing.
    LineBuilder(LineBuilder&& other) noexcept;
    LineBuilder(const LineBuilder&) = delete;
    LineBuilder& operator=(const LineBuilder&) = delete;
    LineBuilder& operator=(LineBuilder&&) = delete;

    ~LineBuilder()
    {
        if (m_enabled) {
            finish();
        }
    }

    template <typename T>
    LineBuilder& operator<<(const T& value)
    {
        if (m_enabled) {
            using pelmo::utils::container::operator<<;
            stream() << value << ' ';
        }
        return *this;
    }

    // A vector is written element by element: "[", each element followed by one space with
    // ", " between two, then the element "] ", so that [a , b ] ends in two spaces.
    template <typename T, typename Allocator>
    LineBuilder& operator<<(const std::vector<T, Allocator>& values)
    {
        if (m_enabled) {
            using pelmo::utils::container::operator<<;
            std::ostream& os = stream();
            os << '[';
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (i > 0) {
                    os << ", ";
                }
                os << values[i] << ' ';
            }
            os << "]  ";
        }
        return *this;
    }

    LineBuilder& operator<<(const std::string& element)
    {
        if (m_enabled) {
            stream() << element << ' ';
        }
        return *this;
    }

    LineBuilder& operator<<(bool value)
    {
        if (m_enabled) {
            stream() << (value ? "true" : "false") << ' ';
        }
        return *this;
    }

    // The elements "(", file name, ":", line, ":", signature, ") ".
    LineBuilder& operator<<(const TraceLocation& location)
    {
        if (m_enabled) {
            appendLocation(location);
        }
        return *this;
    }

private:
    void appendLocation(const TraceLocation& location);
    // Made in place on the first element that passes the level test, so that a disabled line
    // never constructs a stream.
    std::ostream& stream();
    // Hands an enabled line to the logger, unless it was moved from, and destroys its stream:
    // the only destruction there is, so that a disabled line ends in one test.
    void finish() noexcept;

    Level m_level;
    bool m_enabled;
    bool m_emits = true;
    std::ostringstream* m_line = nullptr;
    alignas(std::ostringstream) unsigned char m_storage[sizeof(std::ostringstream)];
};

// Writes the trace-location line alone. Out of line, so that a function that writes only
// that line besides a little work stays small enough to be inlined where it is called.
void traceLocation(const TraceLocation& location);

// Inline, so that starting a line that is not logged costs no call.
inline LineBuilder fatal() noexcept
{
    return LineBuilder(Level::Fatal);
}
inline LineBuilder error() noexcept
{
    return LineBuilder(Level::Error);
}
inline LineBuilder warn() noexcept
{
    return LineBuilder(Level::Warn);
}
inline LineBuilder info() noexcept
{
    return LineBuilder(Level::Info);
}
inline LineBuilder debug() noexcept
{
    return LineBuilder(Level::Debug);
}
inline LineBuilder trace() noexcept
{
    return LineBuilder(Level::Trace);
}

}  // namespace pelmo::utils::log

// What follows runs only while a sink takes trace; otherwise one load and one compare.
#define PELMO_DETAIL_WHILE_TRACED                                                              \
    if (__builtin_expect(!::pelmo::utils::log::isEnabled(::pelmo::utils::log::Level::Trace), 1)) { \
    } else
#define PELMO_DETAIL_HERE ::pelmo::utils::log::TraceLocation{__FILE__, __LINE__, __PRETTY_FUNCTION__}

// Starts the trace-location line of the enclosing function; append its arguments with <<. A
// statement: while no sink takes trace, neither the line nor its arguments are evaluated.
#define PELMO_TRACE() PELMO_DETAIL_WHILE_TRACED ::pelmo::utils::log::trace() << PELMO_DETAIL_HERE

// The same line with nothing appended, written by one call: for the small accessors that a
// message's path asks.
#define PELMO_TRACE_HERE() PELMO_DETAIL_WHILE_TRACED ::pelmo::utils::log::traceLocation(PELMO_DETAIL_HERE)
