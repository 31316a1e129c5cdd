/*
 * Checks a file log sink against real files in a temporary directory made for each test. A test
 * seeds files with put(), builds a sink from JSON put together by the fixture, writes lines
 * through it, then reads back the current file and its numbered history. Those reads happen while
 * the sink is still alive, so the tests also need a written line to show up on disk without
 * closing the sink. Line counts and byte sizes are worked out from the fixed prefix.
 */
#include "JsonConfig.hpp"

#include "pelmo/utils/log/sinks/FileSink.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using pelmo::utils::log::Level;
using pelmo::utils::log::sinks::FileSink;

namespace {

// 35 characters long. The size tests calculate with this length, and messages() cuts it off again.
const std::string kPrefix = "[INFO ][2026-01-02 03:04:05.006](t)";

class FileSinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "pelmo-filesink-XXXXXX").string();
        // mkdtemp replaces the X's in place, so afterwards pattern holds the name of the new
        // directory.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = (dir / "app.log").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<FileSink> sink(const std::string& settings)
    {
        // The settings are spliced in right before the closing brace, so a non-empty string has to
        // start with a comma. The path goes in unescaped and must hold no quote or backslash.
        return std::make_unique<FileSink>(
            pelmo::test::jsonConfig(R"({"type":"file","level":"info","file":")" + file + "\"" + settings + "}"));
    }

    std::string history(int n) const { return file + "." + std::to_string(n); }

    static std::vector<std::string> lines(const std::string& path)
    {
        // A missing file gives an empty result just like an empty one; tests that care about the
        // difference also look at present() or fs::exists.
        std::ifstream in(path);
        std::vector<std::string> result;
        for (std::string line; std::getline(in, line);) {
            result.push_back(line);
        }
        return result;
    }

    static std::vector<std::string> messages(const std::string& path)
    {
        std::vector<std::string> result;
        for (const std::string& line : lines(path)) {
            // The extra character is the blank between prefix and message. A line shorter than the
            // prefix, such as the "old" of put(), makes substr throw, so this suits only files
            // filled by the sink.
            result.push_back(line.substr(kPrefix.size() + 1));
        }
        return result;
    }

    static void put(const std::string& path, int lineCount, const std::string& text = "old")
    {
        // Opening truncates what was there, and the stream is closed on return, so a sink created
        // afterwards finds the complete file.
        std::ofstream out(path);
        for (int i = 0; i < lineCount; ++i) {
            out << text << "\n";
        }
    }

    // The files that exist: 0 for the current one, n for ".n".
    std::vector<int> present(int upTo = 20) const
    {
        // Numbers come out in ascending order, gaps included. History above upTo goes unnoticed,
        // so tests with long histories pass a larger bound.
        std::vector<int> result;
        if (fs::exists(file)) {
            result.push_back(0);
        }
        for (int n = 1; n <= upTo; ++n) {
            if (fs::exists(history(n))) {
                result.push_back(n);
            }
        }
        return result;
    }

    static void write(FileSink& s, const std::string& message) { s.write(Level::Info, kPrefix, message); }

    fs::path dir;
    std::string file;
};

}  // namespace

TEST_F(FileSinkTest, ConfigurationErrors)
{
    // The exact text matters here, hence the catch instead of EXPECT_THROW. std::invalid_argument
    // is no std::runtime_error and would not be caught.
    try {
        FileSink sink(pelmo::test::jsonConfig(R"({"type":"file","level":"info"})"));
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid Config: file not specified for log.sinks[<file>]");
    }
    // The level is checked before the file.
    EXPECT_THROW(FileSink(pelmo::test::jsonConfig(R"({"type":"file","level":"loud"})")), std::invalid_argument);
    EXPECT_THROW(FileSink(pelmo::test::jsonConfig(R"({"type":"file","level":"info","file":3})")), std::invalid_argument);
    EXPECT_THROW(sink(R"(,"rotate":{"onStartup":"yes"})"), std::invalid_argument);
    EXPECT_THROW(sink(R"(,"rotate":{"limitLineCount":"3"})"), std::invalid_argument);
    // The two rotate cases named a usable path, so this shows that a rejected configuration does
    // not create the log file either.
    EXPECT_TRUE(present().empty());
}

TEST_F(FileSinkTest, ADirectoryInPlaceOfTheFileIsReportedAndLeftAlone)
{
    fs::create_directory(file);
    // Covers no rotation settings, rotation at startup and appending. With onStartup true a plain
    // rename would carry the directory off to ".1", which the last check of the loop rules out.
    for (const std::string settings : {"", R"(,"rotate":{"onStartup":true})", R"(,"rotate":{"onStartup":false})"}) {
        try {
            sink(settings);
            ADD_FAILURE() << "took a directory" << settings;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + file + "\""), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("is a directory"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(fs::is_directory(file));
        EXPECT_FALSE(fs::exists(history(1)));
    }
}

TEST_F(FileSinkTest, WritesPrefixedLinesAppendedToAnExistingFile)
{
    put(file, 2);
    auto s = sink("");
    write(*s, "new ");
    s->write(Level::Debug, kPrefix, "too verbose");
    // The Debug line is missing because it is more verbose than the sink's info level. The message
    // keeps its own trailing blank.
    EXPECT_EQ(lines(file), (std::vector<std::string>{"old", "old", kPrefix + " new "}));
    EXPECT_EQ(present(), std::vector<int>{0});
}

TEST_F(FileSinkTest, WithoutRotateSettingsCountsExistingLinesAgainstTheDefaultLimit)
{
    // One line short of the default limit: opening the sink leaves the file alone, and the next
    // line is number 10000 and triggers the rotation.
    put(file, 9999);
    auto s = sink("");
    EXPECT_EQ(present(), std::vector<int>{0});
    write(*s, "10000th");
    EXPECT_EQ(lines(history(1)).size(), 10000u);
    EXPECT_EQ(lines(history(1)).back(), kPrefix + " 10000th");
    write(*s, "fresh");
    EXPECT_EQ(messages(file), std::vector<std::string>{"fresh"});
}

TEST_F(FileSinkTest, EmptyRotateObjectRotatesAtStartup)
{
    put(file, 1, "previous run");
    // An empty rotate object differs from none at all: it turns rotation at startup on. The new
    // current file exists at once, still empty.
    auto s = sink(R"(,"rotate":{})");
    EXPECT_EQ(lines(history(1)), std::vector<std::string>{"previous run"});
    EXPECT_TRUE(lines(file).empty());
    EXPECT_EQ(present(), (std::vector<int>{0, 1}));
}

TEST_F(FileSinkTest, LineLimitEndsTheFileAtTheLimitingLine)
{
    // The line already in the file counts.
    put(file, 1, "previous run");
    // A limitFileSize of 0 switches the size limit off. The old line and "a" make two, so "b" is
    // the third and ends the file.
    auto s = sink(R"(,"rotate":{"onStartup":false,"limitLineCount":3,"limitFileSize":0})");
    write(*s, "a");
    EXPECT_EQ(present(), std::vector<int>{0});
    write(*s, "b");
    EXPECT_EQ(lines(history(1)).size(), 3u);
    EXPECT_TRUE(lines(file).empty());
    for (const char* m : {"c", "d", "e"}) {
        write(*s, m);
    }
    EXPECT_EQ(messages(history(1)), (std::vector<std::string>{"c", "d", "e"}));
    // The second rotation moved the earlier ".1" up to ".2" before the current file took its
    // place.
    EXPECT_EQ(lines(history(2)).front(), "previous run");
    EXPECT_TRUE(lines(file).empty());
}

TEST_F(FileSinkTest, SizeLimitIsExceededByAtMostOneLine)
{
    // 40 - 35 - 2 leaves three x's. With a limit of 100, lines end at 40, 80 and 120 bytes, so
    // each third line rotates; ten lines give three files of 120 bytes and one of 40.
    const std::string message(40 - kPrefix.size() - 2, 'x');  // 40 bytes with space and newline
    auto s = sink(R"(,"rotate":{"onStartup":false,"limitLineCount":0,"limitFileSize":100,"limitKeptFiles":0})");
    for (int i = 0; i < 10; ++i) {
        write(*s, message);
    }
    EXPECT_EQ(present(), (std::vector<int>{0, 1, 2, 3}));
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(fs::file_size(history(n)), 120u) << n;
    }
    EXPECT_EQ(fs::file_size(file), 40u);
}

TEST_F(FileSinkTest, SizeOfAnExistingFileCountsFromTheFirstLine)
{
    // 95 characters and the newline make 96 bytes, still below the limit. The next line adds 44,
    // so the very first write rotates and both lines end up in ".1".
    put(file, 1, std::string(95, 'o'));
    auto s = sink(R"(,"rotate":{"onStartup":false,"limitLineCount":0,"limitFileSize":100})");
    write(*s, "crosses");
    EXPECT_EQ(present(), (std::vector<int>{0, 1}));
    EXPECT_EQ(lines(history(1)).size(), 2u);
}

TEST_F(FileSinkTest, KeptFilesBoundTheHistoryAndNewestIsFirst)
{
    auto s = sink(R"(,"rotate":{"limitLineCount":1,"limitKeptFiles":3})");
    for (int i = 1; i <= 10; ++i) {
        write(*s, std::to_string(i));
    }
    // The current file counts towards the bound of 3, which leaves ".1" and ".2". Every line
    // rotates, so they hold the last two lines and the current file is empty.
    EXPECT_EQ(present(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(messages(history(1)), std::vector<std::string>{"10"});
    EXPECT_EQ(messages(history(2)), std::vector<std::string>{"9"});
}

TEST_F(FileSinkTest, BoundOfOneKeepsOneHistoryFileAndZeroKeepsAll)
{
    {
        auto s = sink(R"(,"rotate":{"limitLineCount":1,"limitKeptFiles":1})");
        for (int i = 1; i <= 4; ++i) {
            write(*s, std::to_string(i));
        }
        // A bound of 1 still keeps one history file beside the current one.
        EXPECT_EQ(present(), (std::vector<int>{0, 1}));
        EXPECT_EQ(messages(history(1)), std::vector<std::string>{"4"});
    }
    // The first sink is gone by now. Without its leftover, the 60 lines below account for exactly
    // 60 history files.
    fs::remove(history(1));
    auto s = sink(R"(,"rotate":{"onStartup":false,"limitLineCount":1,"limitKeptFiles":0})");
    for (int i = 1; i <= 60; ++i) {
        write(*s, std::to_string(i));
    }
    // 60 history files and the current one. The default bound of present() would stop at 20.
    EXPECT_EQ(present(70).size(), 61u);
    EXPECT_EQ(messages(history(60)), std::vector<std::string>{"1"});
}

TEST_F(FileSinkTest, LeftoversAboveTheBoundStayUntouched)
{
    put(history(3), 1, "three");
    put(history(4), 1, "four");
    // A bound of 3 uses only ".1" and ".2", so the shift must drop the old ".2" instead of moving
    // it onto ".3".
    auto s = sink(R"(,"rotate":{"limitLineCount":1,"limitKeptFiles":3})");
    for (int i = 1; i <= 5; ++i) {
        write(*s, std::to_string(i));
    }
    EXPECT_EQ(lines(history(3)), std::vector<std::string>{"three"});
    EXPECT_EQ(lines(history(4)), std::vector<std::string>{"four"});
}

TEST_F(FileSinkTest, AGapStopsTheShift)
{
    // ".2" is free, so the shift has room after moving ".1" there and need not touch ".3".
    put(history(1), 1, "one");
    put(history(3), 1, "three");
    auto s = sink(R"(,"rotate":{"onStartup":false,"limitLineCount":1})");
    write(*s, "current");
    EXPECT_EQ(lines(history(2)), std::vector<std::string>{"one"});
    EXPECT_EQ(messages(history(1)), std::vector<std::string>{"current"});
    EXPECT_EQ(lines(history(3)), std::vector<std::string>{"three"});
    EXPECT_FALSE(fs::exists(history(4)));

    // A missing ".1" (a first start-up rotation without a current file) moves nothing above it.
    fs::remove_all(dir);
    fs::create_directory(dir);
    put(history(2), 1, "two");
    auto fresh = sink(R"(,"rotate":{})");
    EXPECT_EQ(lines(history(2)), std::vector<std::string>{"two"});
    EXPECT_EQ(present(), (std::vector<int>{0, 2}));
}

TEST_F(FileSinkTest, ConcurrentWritersLoseNoLineAndHistoryStaysInOrder)
{
    constexpr int threads = 6;
    constexpr int perThread = 150;
    auto s = sink(R"(,"rotate":{"onStartup":false,"limitLineCount":30,"limitFileSize":0,"limitKeptFiles":0})");
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([&s, t] {
            for (int i = 0; i < perThread; ++i) {
                write(*s, std::to_string(t) + " " + std::to_string(i));
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }

    // Even one line per file would give no more than 900 history files, so this bound misses none.
    const std::vector<int> files = present(threads * perThread);
    std::vector<int> next(threads, 0);
    size_t total = 0;
    // Oldest file first: the highest number, down to ".1", then the current file.
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        const std::string path = *it == 0 ? file : history(*it);
        const std::vector<std::string> found = messages(path);
        // Lines written while another thread decides may pass the limit, one per writer.
        EXPECT_LE(found.size(), 30u + threads - 1) << path;
        for (const std::string& message : found) {
            const int t = std::stoi(message.substr(0, message.find(' ')));
            const int i = std::stoi(message.substr(message.find(' ') + 1));
            // Each thread numbers its lines from 0, so reading from oldest to newest must give
            // every thread's numbers without gap, repeat or swap, also across file borders.
            EXPECT_EQ(i, next[t]) << "thread " << t << " in " << path;
            // Continues from the number found, so that one lost line is reported once and not for
            // all that follow.
            next[t] = i + 1;
            ++total;
        }
    }
    // Lines missing at the end of a thread's sequence leave no gap above; only the total reveals
    // them.
    EXPECT_EQ(total, static_cast<size_t>(threads * perThread));
}
