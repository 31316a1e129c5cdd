/*
 * Exercises the process-wide logger: which sinks get a line, how the prefix is built, how sinks
 * are created from configuration and what remains after a failure. Recording sinks append what
 * they receive to a journal shared with the fixture, so a test installs sinks, logs through the
 * level functions and compares the journal. The sink list belongs to the process, not to a test,
 * so it is emptied before and after each one. Registered sink types are not reset that way.
 */
#include "JsonConfig.hpp"
#include "LogCapture.hpp"
#include "RecordingSink.hpp"

#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/system.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace plog = pelmo::utils::log;
using plog::Level;
using pelmo::test::Journal;
using pelmo::test::RecordingSink;
using pelmo::test::recordingSink;

namespace {

// Every test starts from an empty sink list, as after a log configuration without sinks.
class LoggerTest : public testing::Test {
protected:
    void SetUp() override { plog::Logger::uninstallAllSinks(); }
    void TearDown() override { plog::Logger::uninstallAllSinks(); }

    // Each test has a fixture object and so a journal of its own; the sinks share ownership of it.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

}  // namespace

TEST_F(LoggerTest, SinksReceiveLinesInInstallationOrderAndFilterByOwnLevel)
{
    plog::Logger::installSink(recordingSink("info", "a", journal));
    plog::Logger::installSink(recordingSink("error", "b", journal));
    // A sink at level none is installed but receives not even the error line.
    plog::Logger::installSink(recordingSink("none", "c", journal));

    plog::warn() << "w";
    plog::error() << "e";

    std::lock_guard<std::mutex> lock(journal->mutex);
    // The warning reaches only "a", the error "a" and then "b", which makes three entries. The
    // assertion also guards the indexing below.
    ASSERT_EQ(journal->lines.size(), 3u);
    EXPECT_EQ(journal->lines[0].sink + journal->lines[0].line, "aw ");
    EXPECT_EQ(journal->lines[1].sink + journal->lines[1].line, "ae ");
    EXPECT_EQ(journal->lines[2].sink + journal->lines[2].line, "be ");
    // One prefix per line, shared by all sinks.
    EXPECT_EQ(journal->lines[1].prefix, journal->lines[2].prefix);
}

// Identity decides, not equality: installing the same object twice has no further effect, while
// two objects with the same name and level each receive the line.
TEST_F(LoggerTest, SameSinkObjectIsInstalledOnceButEqualSinksBoth)
{
    const auto sink = recordingSink("info", "same", journal);
    plog::Logger::installSink(sink);
    plog::Logger::installSink(sink);
    plog::Logger::installSink(recordingSink("info", "twin", journal));
    plog::Logger::installSink(recordingSink("info", "twin", journal));

    plog::warn() << "once";
    EXPECT_EQ(journal->of("same"), std::vector<std::string>{"once "});
    EXPECT_EQ(journal->of("twin"), (std::vector<std::string>{"once ", "once "}));
}

TEST_F(LoggerTest, PrefixHasLevelTimeStampAndThreadNameAtFixedPositions)
{
    plog::Logger::installSink(recordingSink("trace", "p", journal));
    // Joining before the next line is logged fixes the order: entry 0 comes from the named thread,
    // entry 1 from the main thread.
    std::thread([] {
        // 13 characters, within the 15 that Linux allows for a thread name.
        pelmo::utils::system::setNativeThreadName("prefix.thread");
        plog::warn() << "named";
    }).join();
    plog::fatal() << "main";

    std::lock_guard<std::mutex> lock(journal->mutex);
    ASSERT_EQ(journal->lines.size(), 2u);
    const std::regex form(R"(\[WARN \]\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\]\(prefix\.thread\))");
    EXPECT_TRUE(std::regex_match(journal->lines[0].prefix, form)) << journal->lines[0].prefix;
    const std::string& prefix = journal->lines[1].prefix;
    // The level takes positions 0 to 6 and the bracketed time stamp 7 to 31, of which 23
    // characters are the time itself, so the thread name starts at 32.
    EXPECT_EQ(prefix.substr(0, 7), "[FATAL]");
    EXPECT_EQ(prefix[7], '[');
    EXPECT_EQ(prefix[31], ']');
    // The main thread's name depends on the running program, so it is asked for and not written
    // out.
    EXPECT_EQ(prefix.substr(32), "(" + pelmo::utils::system::getNativeThreadName() + ")");
}

TEST_F(LoggerTest, InstallationFromConfigurationReportsBadInputAndInstallsNothing)
{
    plog::Logger::installSink(recordingSink("info", "kept", journal));
    struct Case {
        std::string type;
        std::string config;
        std::string text;
    };
    // In order: an unknown type, a missing level, an unknown level word, and a file sink without
    // its file.
    const std::vector<Case> cases = {
        {"nosuch", R"({"level":"info"})", "Invalid Config: unknown sink type \"nosuch\""},
        {"cout", R"({"colorize":"never"})", "Invalid Config: sink does not have value for \"level\""},
        {"cout", R"({"level":"warning"})", "\"warning\" is not a valid value for pelmo::utils::log::Level!"},
        {"file", R"({"level":"info"})", "Invalid Config: file not specified for log.sinks[<file>]"},
    };
    for (const Case& c : cases) {
        try {
            plog::Logger::installSink(c.type, pelmo::test::jsonConfig(c.config));
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << "accepted " << c.config;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
    // The loop catches std::exception and compares only texts; these two pin down the types, which
    // differ between a bad value and an unknown sink type.
    EXPECT_THROW(plog::Logger::installSink("cout", pelmo::test::jsonConfig(R"({"level":"bad"})")), std::invalid_argument);
    EXPECT_THROW(plog::Logger::installSink("nosuch", pelmo::test::jsonConfig(R"({"level":"info"})")), std::runtime_error);

    plog::warn() << "after";
    // The sink installed before the failures is still the only one.
    EXPECT_EQ(journal->of("kept"), std::vector<std::string>{"after "});
}

TEST_F(LoggerTest, RegisteringATypeAgainReplacesItsFactory)
{
    // The factory captures this, so it may be called only while this test's fixture exists. Tests
    // that use "probe" register it themselves first.
    plog::Logger::registerSinkType("probe", [this](const pelmo::base::IConfig& c) -> plog::SinkPtr {
        return std::make_shared<RecordingSink>(c, "first", journal);
    });
    plog::Logger::registerSinkType("probe", [this](const pelmo::base::IConfig& c) -> plog::SinkPtr {
        return std::make_shared<RecordingSink>(c, "second", journal);
    });
    plog::Logger::installSink("probe", pelmo::test::jsonConfig(R"({"level":"warn"})"));
    plog::error() << "x";
    // The sink was created after the second registration, so nothing may come from the first
    // factory.
    EXPECT_TRUE(journal->of("first").empty());
    EXPECT_EQ(journal->of("second"), std::vector<std::string>{"x "});
}

TEST_F(LoggerTest, TraceLocationLineNamesFileLineAndFunction)
{
    pelmo::test::LogCapture capture;
    // The macro call must stay on the line directly below, with nothing in between, or the
    // expected number is wrong.
    const int line = __LINE__ + 1;
    PELMO_TRACE() << "serviceName" << "==" << std::string("svc") << ", " << "isService" << "==" << true;

    ASSERT_EQ(capture.entries().size(), 1u);
    EXPECT_EQ(capture.entries()[0].level, Level::Trace);
    const std::string message = capture.lines()[0];
    // The location shows the file name without directory and extension.
    const std::string start = "( LoggerTest : " + std::to_string(line) + " : ";
    EXPECT_EQ(message.substr(0, start.size()), start) << message;
    // How the function name is spelled depends on the compiler, so only TestBody, the method that
    // TEST_F defines, is looked for.
    EXPECT_NE(message.find("TestBody"), std::string::npos) << message;
    // ", " is an element like the others: with the blank after "svc" and its own separator it
    // gives " ,  ".
    const std::string end = " )  serviceName == svc ,  isService == true ";
    // Keeps the unsigned subtraction below from wrapping around on a short message.
    ASSERT_GT(message.size(), end.size());
    EXPECT_EQ(message.substr(message.size() - end.size()), end) << message;
}

TEST_F(LoggerTest, LinesOfManyThreadsStayWholeWhileSinksChange)
{
    pelmo::test::LogCapture capture(Level::Info);
    constexpr int threads = 8;
    constexpr int perThread = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i) {
                plog::info() << "thread" << t << "line" << i;
            }
        });
    }
    // Sinks come and go while lines are written; the capture sink is put back each time.
    for (int i = 0; i < 50; ++i) {
        plog::Logger::installSink(recordingSink("info", "churn", journal));
        // Can fall at any point of a writer's work. Lines logged while no capture is installed are
        // lost, which is why the number of lines is not checked below.
        plog::Logger::uninstallAllSinks();
        pelmo::test::LogCapture again(Level::Info);
    }
    for (auto& writer : writers) {
        writer.join();
    }
    // regex_match needs the whole message to fit, so mixed or cut lines fail. The digit range
    // belongs to the 8 threads and has to change with them.
    const std::regex whole(R"(thread [0-7] line \d+ )");
    for (const std::string& message : capture.lines()) {
        EXPECT_TRUE(std::regex_match(message, whole)) << message;
    }
    for (const std::string& message : journal->of("churn")) {
        EXPECT_TRUE(std::regex_match(message, whole)) << message;
    }
}

TEST_F(LoggerTest, FailingLogSectionKeepsTheSinksBeforeTheFailureAndWhatWasLogged)
{
    // A writable array, because mkdtemp fills in the X's in place.
    char pattern[] = "/tmp/pelmo-logsection-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string file = std::string(pattern) + "/app.log";
    plog::Logger::registerSinkType("probe", [this](const pelmo::base::IConfig& c) -> plog::SinkPtr {
        return std::make_shared<RecordingSink>(c, "probe", journal);
    });
    plog::Logger::installSink(recordingSink("info", "before", journal));

    const std::string fileSink = R"({"type":"file","level":"warn","file":")" + file + R"("})";
    // Loading a log section replaces the installed sinks, so "before" is gone from here on and the
    // file sink is the only one.
    plog::Logger::loadConfig(pelmo::test::jsonConfig(R"({"sinks":[)" + fileSink + "]}"));
    plog::warn() << "kept in the file";

    struct Case {
        std::string sinks;
        std::string text;
    };
    // The first entry is valid in each case and the second fails for a different reason, so the
    // failure comes after one sink has been accepted.
    const std::vector<Case> cases = {
        {R"({"type":"probe","level":"warn"},{"type":"nosuch","level":"warn"})",
         "Invalid Config: unknown sink type \"nosuch\""},
        {R"({"type":"probe","level":"warn"},{"type":"cout","level":"loud"})",
         "\"loud\" is not a valid value for pelmo::utils::log::Level!"},
        {R"({"type":"probe","level":"warn"},{"type":"file","level":"warn"})",
         "Invalid Config: file not specified for log.sinks[<file>]"},
    };
    for (const Case& c : cases) {
        // Empties the journal so that the single "after" expected below belongs to this case
        // alone.
        journal->lines.clear();
        try {
            plog::Logger::loadConfig(pelmo::test::jsonConfig(R"({"sinks":[)" + c.sinks + "]}"));
            ADD_FAILURE() << "accepted " << c.sinks;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
        plog::warn() << "after";
        // Only the sink before the failing entry is installed; the earlier ones are gone.
        EXPECT_EQ(journal->of("probe"), std::vector<std::string>{"after "}) << c.sinks;
        EXPECT_TRUE(journal->of("before").empty());
    }

    std::ifstream in(file);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const std::string message = ") kept in the file ";
    ASSERT_GT(line.size(), message.size());
    EXPECT_EQ(line.substr(line.size() - message.size()), message);
    // Just one line in the file: the "after" lines did not reach it, so the failed loads had
    // already removed the file sink without losing what it had written.
    EXPECT_FALSE(std::getline(in, line)) << line;
    std::filesystem::remove_all(pattern);
}
