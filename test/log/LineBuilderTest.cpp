// Runs with the sinks of library load only (the highest used level is warn), so it shows what
// a disabled line costs: nothing is formatted.
#include "LogCapture.hpp"

#include "pelmo/utils/Logger.hpp"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace plog = pelmo::utils::log;
using plog::Level;

namespace {

// Counts how often it is formatted.
struct Probe {
    // Not owned; the counter must outlive the log statement.
    int* formatted;
};

std::ostream& operator<<(std::ostream& os, const Probe& probe)
{
    // Counts through the pointer, which works although the probe itself is const.
    ++*probe.formatted;
    return os << "probe";
}

}  // namespace

TEST(LevelText, ToStringGivesFiveCharacterTexts)
{
    // WARN and INFO are padded with a blank to five characters so that prefixes line up; NONE
    // stays at four.
    const std::vector<std::pair<Level, std::string>> cases = {
        {Level::None, "NONE"},   {Level::Fatal, "FATAL"}, {Level::Error, "ERROR"}, {Level::Warn, "WARN "},
        {Level::Info, "INFO "},  {Level::Debug, "DEBUG"}, {Level::Trace, "TRACE"},
    };
    for (const auto& [level, text] : cases) {
        EXPECT_EQ(plog::toString(level), text);
        // fromString accepts no padding, so the text is cut at its first blank: "WARN " becomes
        // "WARN". Without a blank, find gives npos and the whole text is used.
        EXPECT_EQ(plog::fromString(text.substr(0, text.find(' '))), level) << text;
    }
}

TEST(LevelText, ToStringRejectsValuesWithoutEnumerator)
{
    try {
        // No enumerator has the value 2, so there is no text to return and the message shows the
        // bare number.
        plog::toString(static_cast<Level>(2));
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "2 is not a valid value for pelmo::utils::log::Level!");
    }
}

TEST(LevelText, FromStringIgnoresCaseButNothingElse)
{
    // "Off" is a second word for None; the other words are the level names themselves.
    const std::vector<std::pair<std::string, Level>> accepted = {
        {"INFO", Level::Info}, {"Info", Level::Info}, {"Off", Level::None},   {"none", Level::None},
        {"fatal", Level::Fatal}, {"eRRor", Level::Error}, {"warn", Level::Warn}, {"DEBUG", Level::Debug},
        {"trace", Level::Trace},
    };
    for (const auto& [word, level] : accepted) {
        EXPECT_EQ(plog::fromString(word), level) << word;
    }

    // The message quotes the word in lower case, "WARNING" as "warning", but keeps its blanks,
    // since nothing is trimmed.
    const std::vector<std::pair<std::string, std::string>> rejected = {
        {" info", "\" info\" is not a valid value for pelmo::utils::log::Level!"},
        {"WARNING", "\"warning\" is not a valid value for pelmo::utils::log::Level!"},
        {"", "\"\" is not a valid value for pelmo::utils::log::Level!"},
        {"info ", "\"info \" is not a valid value for pelmo::utils::log::Level!"},
    };
    for (const auto& [word, text] : rejected) {
        try {
            plog::fromString(word);
            ADD_FAILURE() << "accepted " << word;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), text);
        }
    }
}

TEST(ContainerOutput, PrintsVectorsMapsAndPairs)
{
    using pelmo::utils::container::operator<<;
    // The using-declaration above is needed because argument-dependent lookup searches the
    // namespaces of the standard types, not pelmo's container namespace.
    auto text = [](const auto& value) {
        std::ostringstream os;
        os << value;
        return os.str();
    };
    EXPECT_EQ(text(std::vector<std::string>{}), "[]");
    EXPECT_EQ(text(std::vector<std::string>{"a", "b"}), "[a, b]");
    EXPECT_EQ(text(std::map<std::string, int>{}), "{}");
    // std::map iterates in key order, so x comes first although y was given first.
    EXPECT_EQ(text(std::map<std::string, int>{{"y", 2}, {"x", 1}}), "{x:1, y:2}");
    EXPECT_EQ(text(std::make_pair(std::string("k"), 3)), "k:3");
    EXPECT_EQ(text(std::map<int, std::vector<std::string>>{{1, {"a"}}, {2, {}}}), "{1:[a], 2:[]}");
}

TEST(LineBuilder, DisabledLevelFormatsNothing)
{
    // The level can rise but not fall, so a more verbose sink installed earlier in this process
    // would spoil the test. The capture below stays at Warn for the same reason.
    ASSERT_EQ(plog::Logger::getHighestUsedLevel(), Level::Warn);
    pelmo::test::LogCapture capture(Level::Warn);
    int formatted = 0;

    // The Probe objects are still constructed here, as function arguments are evaluated in any
    // case; only their formatting is skipped.
    plog::info() << Probe{&formatted} << "text";
    plog::debug() << Probe{&formatted};
    plog::trace() << Probe{&formatted};
    PELMO_TRACE() << Probe{&formatted};
    EXPECT_EQ(formatted, 0);
    EXPECT_TRUE(capture.lines().empty());

    plog::warn() << Probe{&formatted};
    EXPECT_EQ(formatted, 1);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"probe "});
}

// A trace line is a statement that, while no sink takes trace, does not evaluate its arguments.
TEST(LineBuilder, DisabledTraceLineEvaluatesNoArgument)
{
    ASSERT_FALSE(plog::isEnabled(Level::Trace));
    int evaluated = 0;
    const auto argument = [&evaluated] { return ++evaluated; };
    // Unlike plog::trace(), the macro skips the whole statement: had either call run, evaluated
    // would no longer be 0.
    PELMO_TRACE() << argument() << "and" << argument();
    EXPECT_EQ(evaluated, 0);
}

TEST(LineBuilder, EveryElementIsFollowedByOneSpace)
{
    pelmo::test::LogCapture capture(Level::Warn);
    const char* literal = "C string";
    // The text ends in a blank of its own and then gets the separator, hence two blanks before 15.
    // Booleans come out as words, and the last element is followed by a blank too.
    plog::error() << "Process terminated with signal " << 15 << std::string("text") << literal << true << false
                 << 'c' << -1.5;
    EXPECT_EQ(capture.lines(),
              std::vector<std::string>{"Process terminated with signal  15 text C string true false c -1.5 "});
    EXPECT_EQ(capture.entries().at(0).level, Level::Error);
}

// A vector is a sequence of elements; inside a line's other values it keeps the container form.
TEST(LineBuilder, VectorIsWrittenElementByElement)
{
    pelmo::test::LogCapture capture(Level::Warn);
    // At the top level each element gets its own blank, so {"a", "b"} gives "[a , b ]" and two
    // blanks follow the bracket. The inner vector {1, 2} and the one in the map are printed whole,
    // as "[1, 2]" and "[2]".
    plog::error() << std::vector<std::string>{"a", "b"} << "|" << std::vector<double>{288.15} << "|"
                  << std::vector<int>{} << "|" << std::vector<std::vector<int>>{{1, 2}, {}}
                  << std::map<int, std::vector<int>>{{1, {2}}};
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"[a , b ]  | [288.15 ]  | []  | [[1, 2] , [] ]  {1:[2]} "});
    EXPECT_EQ(capture.entries().at(0).level, Level::Error);
}

TEST(LineBuilder, LineWithoutElementsIsEmitted)
{
    pelmo::test::LogCapture capture(Level::Warn);
    // The temporary builder is destroyed at the end of the statement, and that emits the line,
    // here with an empty message and no trailing blank.
    plog::error();
    plog::fatal();
    ASSERT_EQ(capture.entries().size(), 2u);
    EXPECT_EQ(capture.entries()[0].message, "");
    EXPECT_EQ(capture.entries()[1].level, Level::Fatal);
}

TEST(LineBuilder, NullCStringStopsTheLineButKeepsWhatCameBefore)
{
    pelmo::test::LogCapture capture(Level::Warn);
    const char* null = nullptr;
    // The null pointer leaves no marker in the line. Everything streamed after it is dropped, even
    // the 7, yet the line itself is still emitted.
    plog::warn() << "before" << null << "after" << 7;
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"before "});
}

TEST(LineBuilder, MovedBuilderEmitsOnceWithAllElements)
{
    pelmo::test::LogCapture capture(Level::Warn);
    {
        // The inner block makes both builders end before the check. The moved-from one must stay
        // silent, or a second line would be captured.
        plog::LineBuilder first = plog::warn();
        first << "one";
        plog::LineBuilder second(std::move(first));
        second << "two";
    }
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"one two "});
}

TEST(DefaultSink, PrintsWarningsOnStandardOutputFromLibraryLoad)
{
    // No sink is installed here, so the test relies on those from library load still being in
    // place; other tests of this program must not remove them for good.
    testing::internal::CaptureStdout();
    plog::warn() << "visible";
    plog::info() << "hidden";
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WARN "), std::string::npos) << out;
    // The leading blank separates prefix and message, the trailing one follows the element, and
    // the newline comes from the sink.
    EXPECT_NE(out.find(" visible \n"), std::string::npos) << out;
    EXPECT_EQ(out.find("hidden"), std::string::npos) << out;
}
