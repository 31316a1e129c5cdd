/*
 * Checks what an output stream sink writes: when colour escapes appear, where they stand in a
 * line, which levels pass and whether each line is flushed. The tests build a sink from JSON
 * settings over a stream they can read back and feed it prefixes made here. Those that depend on
 * the terminal first set the environment through a guard object, which has to live until the sink
 * has written.
 */
#include "JsonConfig.hpp"

#include "pelmo/utils/log/sinks/OStreamSink.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using pelmo::utils::log::Level;
using pelmo::utils::log::sinks::OStreamSink;

namespace {

const std::string kStamp = "2026-01-02 03:04:05.006";

std::string prefixOf(const std::string& levelText)
{
    return "[" + levelText + "][" + kStamp + "](worker)";
}

// Sets COLORTERM and TERM for one test and puts the caller's values back afterwards.
class Terminal {
public:
    // The initialiser list saves the old values before the body overwrites them. nullopt stands
    // for an unset variable, which is put back as unset rather than as empty.
    Terminal(std::optional<std::string> colorTerm, std::optional<std::string> term)
        : m_colorTerm(get("COLORTERM")), m_term(get("TERM"))
    {
        put("COLORTERM", colorTerm);
        put("TERM", term);
    }
    ~Terminal()
    {
        put("COLORTERM", m_colorTerm);
        put("TERM", m_term);
    }

private:
    static std::optional<std::string> get(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void put(const char* name, const std::optional<std::string>& value)
    {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::optional<std::string> m_colorTerm;
    std::optional<std::string> m_term;
};

// Builds a new sink on every call, so the environment at that moment counts. One escape character
// anywhere in the line makes it coloured.
bool colors(const std::string& settings)
{
    std::ostringstream out;
    OStreamSink sink(pelmo::test::jsonConfig(settings), out);
    sink.write(Level::Warn, prefixOf("WARN "), "m");
    return out.str().find('\033') != std::string::npos;
}

// Counts flushes, to see that every line is pushed out before write returns.
class CountingBuffer : public std::stringbuf {
public:
    int syncs = 0;

protected:
    // Flushing an ostream reaches its buffer through this virtual call, so text that is only
    // buffered does not count.
    int sync() override
    {
        ++syncs;
        return std::stringbuf::sync();
    }
};

}  // namespace

TEST(OStreamSink, AutoColoursByColortermThenTerm)
{
    struct Case {
        std::optional<std::string> colorTerm;
        std::optional<std::string> term;
        bool colored;
    };
    // An empty COLORTERM falls through to TERM, as the "screen.xterm" row shows, while "truecolor"
    // wins even over "dumb". Case matters in TERM: "Xterm" stays plain.
    const std::vector<Case> cases = {
        {"truecolor", "dumb", true},
        {std::nullopt, "xterm-256color", true},
        {std::nullopt, "rxvt-unicode", false},
        {std::nullopt, "rsvt", true},
        {std::nullopt, "vt220", false},
        {std::nullopt, "vt100", true},
        {std::nullopt, std::nullopt, false},
        {"", "screen.xterm", true},
        {"", "dumb", false},
        {"", "", false},
        {std::nullopt, "Xterm", false},
    };
    for (const Case& c : cases) {
        Terminal terminal(c.colorTerm, c.term);
        EXPECT_EQ(colors(R"({"level":"info"})"), c.colored)
            << "COLORTERM=" << c.colorTerm.value_or("<unset>") << " TERM=" << c.term.value_or("<unset>");
        // Writing out "auto" has to give the same answer as leaving the key away.
        EXPECT_EQ(colors(R"({"level":"info","colorize":"auto"})"), c.colored);
    }
}

TEST(OStreamSink, ExplicitColorizeOverridesTheTerminal)
{
    {
        Terminal terminal(std::nullopt, std::nullopt);
        EXPECT_TRUE(colors(R"({"level":"info","colorize":"always"})"));
        EXPECT_FALSE(colors(R"({"level":"info","colorize":"Always"})"));
    }
    Terminal terminal("truecolor", "xterm");
    EXPECT_FALSE(colors(R"({"level":"info","colorize":"never"})"));
    // Another spelling means no colour rather than automatic: "AUTO" stays plain even on this
    // terminal, which "auto" would colour.
    EXPECT_FALSE(colors(R"({"level":"info","colorize":"AUTO"})"));
    EXPECT_THROW(colors(R"({"level":"info","colorize":true})"), std::invalid_argument);
}

TEST(OStreamSink, ColoursLevelAndTimeStampOnly)
{
    struct Case {
        Level level;
        std::string text;
        std::string sequence;
    };
    const std::vector<Case> cases = {
        {Level::Fatal, "FATAL", "\033[1;37;41m"}, {Level::Error, "ERROR", "\033[1;31m"},
        {Level::Warn, "WARN ", "\033[1;33m"},     {Level::Info, "INFO ", "\033[1;34m"},
        {Level::Debug, "DEBUG", "\033[1;87m"},    {Level::Trace, "TRACE", ""},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        OStreamSink sink(pelmo::test::jsonConfig(R"({"level":"trace","colorize":"always"})"), out);
        sink.write(c.level, prefixOf(c.text), "the message");
        // Trace has no sequence, so its text must stand bare, without even a reset, while its time
        // stamp is still wrapped.
        const std::string level = c.sequence.empty() ? c.text : c.sequence + c.text + "\033[0m";
        EXPECT_EQ(out.str(), "[" + level + "][\033[90m" + kStamp + "\033[0m](worker) the message\n") << c.text;
    }
}

TEST(OStreamSink, WritesPlainLinesUpToItsLevelAndFlushesEach)
{
    CountingBuffer buffer;
    std::ostream out(&buffer);
    OStreamSink sink(pelmo::test::jsonConfig(R"({"level":"error","colorize":"never"})"), out);
    const std::vector<std::pair<Level, std::string>> levels = {
        {Level::Trace, "TRACE"}, {Level::Debug, "DEBUG"}, {Level::Info, "INFO "},
        {Level::Warn, "WARN "},  {Level::Error, "ERROR"}, {Level::Fatal, "FATAL"},
    };
    for (const auto& [level, text] : levels) {
        sink.write(level, prefixOf(text), text);
    }
    // Of the six writes only Error and Fatal pass the level "error", which makes two lines and two
    // flushes; a dropped line must not flush either.
    EXPECT_EQ(buffer.str(), prefixOf("ERROR") + " ERROR\n" + prefixOf("FATAL") + " FATAL\n");
    EXPECT_EQ(buffer.syncs, 2);

    // None shuts out even Fatal, so the flush count stays at 2.
    sink.setLevel(Level::None);
    sink.write(Level::Fatal, prefixOf("FATAL"), "dropped");
    EXPECT_EQ(buffer.syncs, 2);
}
