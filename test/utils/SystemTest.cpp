/*
 * Exercises the system helpers against the real process: its environment, name, threads, files,
 * clock and signals. The path tests run tables of inputs through one function each, while the
 * others change real state, so thread names and signal masks are altered only on short-lived
 * threads, and the file test works in the current directory.
 */
#include "pelmo/utils/system.hpp"
#include "pelmo/utils/time.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <unistd.h>

namespace sys = pelmo::utils::system;

namespace {

struct PathCase {
    std::string path;
    std::string expected;
};

}  // namespace

TEST(SystemPaths, FilenamePrefersSlashAndCutsCppOnly)
{
    // A backslash separates only where the path has no slash, so "a/b\c.cpp" keeps "b\c". The name
    // ".cpp" stays whole, as cutting the extension would leave nothing.
    const std::vector<PathCase> cases = {
        {"src/pelmo/utils/system.cpp", "system"},
        {"x.hpp", "x.hpp"},
        {".cpp", ".cpp"},
        {"a.cpp", "a"},
        {"a/b/", ""},
        {"a\\b/c.cpp", "c"},
        {"a/b\\c.cpp", "b\\c"},
        {"a\\b\\c.cpp", "c"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sys::filename(c.path), c.expected) << "path: " << c.path;
    }
}

TEST(SystemPaths, FilenameBaseCutsAtFirstDot)
{
    // The directory goes first, so the dot in "./bin/my.tool" that counts is the one after "my"; a
    // leading dot leaves an empty base.
    const std::vector<PathCase> cases = {
        {"/usr/bin/tool.beta.bin", "tool"},
        {".hidden", ""},
        {"dir/x.cpp", "x"},
        {"./bin/my.tool", "my"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sys::filenameBase(c.path), c.expected) << "path: " << c.path;
    }
}

TEST(SystemPaths, DirnameIsEverythingBeforeTheLastSeparator)
{
    // A path without a separator gives ".", but "/a" gives an empty text, not "/".
    const std::vector<PathCase> cases = {
        {"/a/b", "/a"},
        {"/a", ""},
        {"a", "."},
        {"a/b/", "a/b"},
        {"a\\b", "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sys::dirname(c.path), c.expected) << "path: " << c.path;
    }
}

TEST(SystemEnvironment, EmptyValueIsNotTheDefault)
{
    // A variable set to an empty value still counts as set, so the default must not replace it.
    ASSERT_TRUE(sys::setEnv("PELMO_TEST_EMPTY_VAR", ""));
    EXPECT_EQ(sys::getEnv("PELMO_TEST_EMPTY_VAR", "default"), "");
    ::unsetenv("PELMO_TEST_UNSET_VAR");
    EXPECT_EQ(sys::getEnv("PELMO_TEST_UNSET_VAR", "default"), "default");
    EXPECT_EQ(sys::getEnv("PELMO_TEST_UNSET_VAR"), "");
    ASSERT_TRUE(sys::setEnv("PELMO_TEST_EMPTY_VAR", "v2"));
    EXPECT_EQ(sys::getEnv("PELMO_TEST_EMPTY_VAR"), "v2");
}

TEST(SystemIdentity, ProcessNameHasNoDirectoryOrExtension)
{
    // Tied to the name of the test executable: renaming that target breaks this line.
    EXPECT_EQ(sys::getProcessName(), "test-utils-system");
    EXPECT_EQ(sys::filenameBase(sys::getProcessNameWithPath()), sys::getProcessName());
    EXPECT_EQ(sys::getProcessId(), static_cast<int>(::getpid()));
    EXPECT_FALSE(sys::getHostname().empty());
}

TEST(SystemThreads, OverLongNameIsRejectedAndOldNameStays)
{
    std::string before;
    std::string after;
    std::thread worker([&] {
        // Linux allows 16 bytes for a thread name including the closing zero, so 15 characters
        // just fit.
        sys::setNativeThreadName("worker-15-chars");
        before = sys::getNativeThreadName();
        // One character too many: the name must be refused, not cut to 15.
        sys::setNativeThreadName("sixteen-chars-xx");
        after = sys::getNativeThreadName();
    });
    worker.join();
    EXPECT_EQ(before, "worker-15-chars");
    EXPECT_EQ(after, "worker-15-chars");
}

TEST(SystemThreads, ThreadIdIsTheDecimalHandle)
{
    const std::string id = sys::threadIdCurrent();
    EXPECT_EQ(id, std::to_string(static_cast<unsigned long>(pthread_self())));
}

TEST(SystemFiles, RenameReplacesAndDeleteRemoves)
{
    const std::string a = "system-test-a.txt";
    const std::string b = "system-test-b.txt";
    // The temporary stream closes at the end of the statement, so the content is in the file
    // before the rename.
    std::ofstream(a) << "a";
    std::ofstream(b) << "b";
    EXPECT_TRUE(sys::isFileReadable(a));
    EXPECT_TRUE(sys::renameFile(a, b));
    EXPECT_FALSE(sys::isFileReadable(a));
    std::ifstream in(b);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "a");
    EXPECT_TRUE(sys::deleteFile(b));
    EXPECT_FALSE(sys::deleteFile(b));
    // Neither file is left by now: the first was renamed away and the second deleted.
    EXPECT_FALSE(sys::renameFile(a, b));
}

TEST(SystemSleep, NonPositiveDurationsReturnAtOnce)
{
    const int64_t start = pelmo::utils::time::getCurrentUnixTimestamp();
    sys::sleep(0);
    sys::sleep(-3);
    sys::msSleep(-5);
    sys::msSleep(0);
    // The wide bound tolerates a busy machine, but still catches a negative duration that turned
    // into a huge unsigned one.
    EXPECT_LT(pelmo::utils::time::getCurrentUnixTimestamp() - start, 1000);
}

TEST(SystemSleep, SleepsAtLeastTheTimeGiven)
{
    const int64_t start = pelmo::utils::time::getCurrentUnixTimestamp();
    sys::msSleep(20);
    EXPECT_GE(pelmo::utils::time::getCurrentUnixTimestamp() - start, 20);
}

TEST(SystemSignals, WaitTakesABlockedStopSignal)
{
    // in a thread of its own, so the main thread's mask is left alone
    bool returned = false;
    std::thread waiter([&returned] {
        sys::blockSignals();
        // Blocked beforehand, the signal stays pending on this thread until waitForSignal takes
        // it; unblocked, SIGTERM would by default end the whole test program.
        pthread_kill(pthread_self(), SIGTERM);
        sys::waitForSignal();
        returned = true;
    });
    // Joining also makes the plain bool written by the thread visible here, so it needs no atomic.
    waiter.join();
    EXPECT_TRUE(returned);
}
