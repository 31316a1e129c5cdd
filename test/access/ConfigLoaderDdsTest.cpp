/*
 * Checks how ConfigLoaderDds chooses, validates, reloads and refuses its configuration, and when
 * it installs terminate handlers. Tests that depend on process-wide state, the shared instance and
 * the terminate handler, start a peer process; its role prints prefixed lines, and the test waits
 * for the exit before searching them. The other tests build loaders in the test process. Those
 * that need a file write it into one temporary directory and steer the loader through PELMO_CFG,
 * so the "unused.json" they pass is a name that must not matter.
 */
#include "pelmo/access/ConfigLoaderDds.hpp"

#include "pelmo/base/Config.hpp"
#include "pelmo/utils/system.hpp"

#include "LogQueries.hpp"
#include "PeerProcess.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include <unistd.h>

namespace {

using pelmo::access::ConfigLoaderDds;
using pelmo::utils::log::Level;

// Part of an expected warning, compared to the letter: the order of the keys and the trailing
// spaces count.
const std::string kPelmoKeys =
    "[pelmo.log , pelmo.log.sinks , pelmo.log.sinks.type , pelmo.log.sinks.level , pelmo.log.sinks.file , "
    "pelmo.isCheckMostDerivedClassType , pelmo.timeoutSecsWaitUntilConnected , pelmo.defaultTerminateHandlers ]  ";

// Owns a fresh directory and removes it with its contents. Copying is off because the first copy
// destroyed would delete the files under the other.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the X characters in this buffer, so the string has to be writable and
        // holds the real path afterwards.
        std::string pattern = "/tmp/pelmo-access-config-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_path = pattern;
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }

    std::string write(const std::string& name, const std::string& text) const
    {
        const std::string file = m_path + "/" + name;
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the path is returned.
        std::ofstream(file) << text;
        return file;
    }

private:
    std::string m_path;
};

// The test process's own files; peers make their own.
const TempDir& tempDir()
{
    static const TempDir dir;
    return dir;
}

std::string writeFile(const std::string& name, const std::string& text)
{
    return tempDir().write(name, text);
}

// The loader reads the file PELMO_CFG names in preference to the one it is given.
void useConfigFile(const std::string& path)
{
    setenv("PELMO_CFG", path.c_str(), 1);
}

// ---- peer roles: each runs in a fresh process, where the process-wide objects are new ----

void printLines(const pelmo::test::LogCapture& capture, Level level)
{
    for (const auto& line : messagesAt(capture, level)) {
        // The flush of std::endl matters for the terminate role, whose _exit would drop buffered
        // output.
        std::cout << "log:" << line << std::endl;
    }
}

// args: PELMO_CFG value, or "-" to leave it unset; "default-file" to have the file that the
// process name gives in the working directory.
PELMO_PEER_ROLE(instance_without_file)
{
    // Capturing starts before the first instance() call, as the line about a file that could not
    // be opened is logged during it.
    pelmo::test::LogCapture capture;
    const TempDir workDir;
    if (chdir(workDir.path().c_str()) != 0) {
        return 2;
    }
    if (args.size() > 1 && args[1] == "default-file") {
        workDir.write(pelmo::utils::system::getProcessName() + ".json",
                      R"({"pelmo": {"timeoutSecsWaitUntilConnected": 1}})");
    }
    if (args.at(0) == "-") {
        // A value inherited from the environment would otherwise decide which file is read.
        unsetenv("PELMO_CFG");
    } else {
        setenv("PELMO_CFG", args.at(0).c_str(), 1);
    }
    auto instance = ConfigLoaderDds::instance();
    std::cout << "same:" << (ConfigLoaderDds::instance() == instance) << std::endl;
    std::cout << "hasKey:" << instance->config().hasKey("pelmo.timeoutSecsWaitUntilConnected") << std::endl;
    std::cout << "processName:" << pelmo::utils::system::getProcessName() << std::endl;
    printLines(capture, Level::Debug);
    return 0;
}

// args: a file that is not usable at first and made usable after the first call.
PELMO_PEER_ROLE(instance_retry)
{
    setenv("PELMO_CFG", args.at(0).c_str(), 1);
    std::ofstream(args.at(0)) << "[1, 2]";
    try {
        ConfigLoaderDds::instance();
        std::cout << "created" << std::endl;
    } catch (const std::invalid_argument& e) {
        std::cout << "threw:" << e.what() << std::endl;
    }
    std::ofstream(args.at(0)) << R"({"pelmo": {"timeoutSecsWaitUntilConnected": 7}})";
    std::cout << "value:" << ConfigLoaderDds::instance()->config().getIntValue("pelmo.timeoutSecsWaitUntilConnected")
              << std::endl;
    return 0;
}

// A terminate handler takes no arguments, so it finds the capture through this pointer, set before
// the handler is registered.
pelmo::test::LogCapture* g_terminateCapture = nullptr;

// Stands for the handler a program had before the kit's chain: the chain hands over to it.
[[noreturn]] void previousTerminateHandler()
{
    printLines(*g_terminateCapture, Level::Error);
    std::cout << "previous handler" << std::endl;
    // A terminate handler may not return. Status 0 tells the test that the chain came this far;
    // _exit skips static destructors, among them that of the capture.
    _exit(0);
}

// args: the configuration file, or "-" for none.
PELMO_PEER_ROLE(terminate)
{
    static pelmo::test::LogCapture capture;
    g_terminateCapture = &capture;
    // Set before the loader is built, so that the loader's handler finds this one in place and can
    // hand over to it.
    std::set_terminate(previousTerminateHandler);
    if (args.at(0) == "-") {
        // The loader is gone at the closing brace, so the handlers have to work without it.
        ConfigLoaderDds loader;
    } else {
        setenv("PELMO_CFG", args.at(0).c_str(), 1);
        ConfigLoaderDds loader("unused.json");
    }
    // An exception escaping a thread is uncaught: std::terminate runs with it in flight.
    std::thread([] { throw std::runtime_error("boom"); }).join();
    // Reached only if the exception did not end the process; the test then sees a status other
    // than 0.
    return 1;
}

// ---- tests ----

std::vector<std::string> logLines(const pelmo::test::PeerProcess& peer)
{
    std::vector<std::string> result;
    for (const auto& line : peer.lines()) {
        if (line.rfind("log:", 0) == 0) {
            result.push_back(line.substr(4));
        }
    }
    return result;
}

bool hasLine(const pelmo::test::PeerProcess& peer, const std::string& line)
{
    const auto lines = peer.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ConfigLoaderDdsInstance, MissingFileNamedByPelmoCfgGivesDefaults)
{
    // The default file exists in the working directory and must not be read instead.
    const std::string missing = tempDir().path() + "/missing.json";
    pelmo::test::PeerProcess peer("instance_without_file", {missing, "default-file"});
    ASSERT_EQ(peer.waitForExit(), 0);
    EXPECT_TRUE(hasLine(peer, "same:1"));
    // The default file does set this key, so 0 proves that it was not read.
    EXPECT_TRUE(hasLine(peer, "hasKey:0"));
    EXPECT_TRUE(hasLine(peer, "log:could not open file \"" + missing + "\" ")) << ::testing::PrintToString(peer.lines());
}

TEST(ConfigLoaderDdsInstance, WithoutPelmoCfgTheProcessNamedFileIsTried)
{
    pelmo::test::PeerProcess peer("instance_without_file", {"-"});
    ASSERT_EQ(peer.waitForExit(), 0);
    std::string processName;
    for (const auto& line : peer.lines()) {
        if (line.rfind("processName:", 0) == 0) {
            // 12 is the length of the prefix. The peer reports its own name because that name
            // decides the default file.
            processName = line.substr(12);
        }
    }
    ASSERT_FALSE(processName.empty());
    EXPECT_TRUE(hasLine(peer, "log:could not open file \"./" + processName + ".json\" "))
        << ::testing::PrintToString(peer.lines());
    EXPECT_TRUE(hasLine(peer, "hasKey:0"));
}

// If the first call succeeded, the peer would print "created" and the "threw:" line would be
// missing. The 7 shows that the failure left no half-made instance behind.
TEST(ConfigLoaderDdsInstance, FailedLoadIsRetriedOnTheNextCall)
{
    pelmo::test::PeerProcess peer("instance_retry", {tempDir().path() + "/retry.json"});
    ASSERT_EQ(peer.waitForExit(), 0);
    EXPECT_TRUE(hasLine(peer, "threw:entry with key  is not object")) << ::testing::PrintToString(peer.lines());
    EXPECT_TRUE(hasLine(peer, "value:7"));
}

struct TerminateCase {
    std::string what;
    std::string file;  // contents, or "-" for no file
    bool installed;
};

std::ostream& operator<<(std::ostream& os, const TerminateCase& c)
{
    return os << c.what;
}

class DefaultTerminateHandlers : public ::testing::TestWithParam<TerminateCase> {};

TEST_P(DefaultTerminateHandlers, AreInstalledWithoutFileOrWhenTheFileSaysTrue)
{
    const TerminateCase& c = GetParam();
    const std::string arg = c.file == "-" ? "-" : writeFile("terminate-" + c.what + ".json", c.file);
    pelmo::test::PeerProcess peer("terminate", {arg});
    ASSERT_EQ(peer.waitForExit(), 0);
    ASSERT_TRUE(hasLine(peer, "previous handler"));
    const auto lines = logLines(peer);
    // Reaching the previous handler is required either way; without the kit's handlers it must
    // find no error lines.
    if (!c.installed) {
        EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
        return;
    }
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "std::terminate triggered, uncaught exception occured! ");
    // The name from typeid is mangled in a way the compiler chooses, so it is computed here and
    // not written out.
    EXPECT_EQ(lines[1], std::string("Uncaught exception ") + typeid(std::runtime_error).name() +
                            " derived from std::exception: boom ");
}

// No file means the handlers are installed, but a file that lacks the key means they are not. The
// text "yes" does not count as true. The last argument names each test after its case, so those
// names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, DefaultTerminateHandlers,
    ::testing::Values(TerminateCase{"nofile", "-", true},
                      TerminateCase{"true", R"({"pelmo": {"defaultTerminateHandlers": true}})", true},
                      TerminateCase{"false", R"({"pelmo": {"defaultTerminateHandlers": false}})", false},
                      TerminateCase{"text", R"({"pelmo": {"defaultTerminateHandlers": "yes"}})", false},
                      TerminateCase{"absent", R"({"pelmo": {}})", false}),
    [](const auto& info) { return info.param.what; });

class ConfigLoaderDdsFile : public ::testing::Test {
protected:
    // Other tests in this process must not inherit a path set here.
    void TearDown() override { useConfigFile(m_pelmoCfg); }

    const std::string m_pelmoCfg = pelmo::utils::system::getEnv("PELMO_CFG");
};

// foo and bar each warn once. colour sits inside an array and other is a section without
// registered keys, so neither is reported.
TEST_F(ConfigLoaderDdsFile, ReportsUnknownKitKeysButNotArrayMembers)
{
    useConfigFile(writeFile("unknown.json", R"({
        // comments are allowed
        "pelmo": {"foo": 1, "timeoutSecsWaitUntilConnected": 5, "bar": [{"colour": 1}]},
        "other": {"x": 1}
    })"));
    pelmo::test::LogCapture capture;
    ConfigLoaderDds loader("unused.json");
    EXPECT_EQ(countAt(capture, Level::Warn, "Config key pelmo.foo is unknown. Keys in section pelmo can be " + kPelmoKeys),
              1);
    EXPECT_EQ(countAt(capture, Level::Warn, "Config key pelmo.bar is unknown."), 1);
    EXPECT_EQ(countAt(capture, Level::Warn, "colour"), 0);
    EXPECT_EQ(countAt(capture, Level::Warn, "timeoutSecsWaitUntilConnected is unknown"), 0);
    EXPECT_EQ(countAt(capture, Level::Warn, "other.x"), 0);
    EXPECT_EQ(loader.config().getIntValue("pelmo.timeoutSecsWaitUntilConnected"), 5);
}

TEST_F(ConfigLoaderDdsFile, KeysOfOtherSectionsAreCheckedOnceTheSectionIsRegistered)
{
    useConfigFile(writeFile("other.json", R"({"other": {"x": 1}})"));
    ConfigLoaderDds loader("unused.json");
    // Capturing starts after construction, so both counts cover registrations only. The second
    // count is still 1 because registering x makes the key known and adds no warning to the first.
    pelmo::test::LogCapture capture;
    loader.registerKnownConfigKey("other", "y");
    EXPECT_EQ(countAt(capture, Level::Warn, "Config key other.x is unknown. Keys in section other can be [other.y ]  "), 1);
    loader.registerKnownConfigKey("other", "x");
    EXPECT_EQ(countAt(capture, Level::Warn, "Config key other.x is unknown."), 1);
}

// The file says 30, memory then 5; the reload drops the 5 and reads 30 again.
TEST_F(ConfigLoaderDdsFile, ValuesSetInMemoryLastUntilTheNextReload)
{
    const std::string file = writeFile("reload.json", R"({"pelmo": {"timeoutSecsWaitUntilConnected": 30}})");
    useConfigFile(file);
    ConfigLoaderDds loader("unused.json");
    const std::string key = "pelmo.timeoutSecsWaitUntilConnected";
    loader.configWrite().setIntValue(key, 5);
    EXPECT_EQ(loader.config().getIntValue(key), 5);
    loader.registerKnownConfigKey("other", "y");

    pelmo::test::LogCapture capture;
    loader.reloadConfig("unused.json");
    EXPECT_EQ(loader.config().getIntValue(key), 30);
    // The section registered before the reload is gone with it.
    loader.config().hasKey("other.z");
    EXPECT_EQ(countAt(capture, Level::Warn, "other.z"), 0);
}

TEST_F(ConfigLoaderDdsFile, FailedReloadKeepsTheConfigurationInForce)
{
    useConfigFile(writeFile("kept.json", R"({"pelmo": {"timeoutSecsWaitUntilConnected": 30}})"));
    ConfigLoaderDds loader("unused.json");
    const std::string key = "pelmo.timeoutSecsWaitUntilConnected";
    // 5 differs from the 30 in the file, so finding 5 at the end proves that neither failed reload
    // touched the values or went back to the earlier file.
    loader.configWrite().setIntValue(key, 5);

    useConfigFile(tempDir().path() + "/missing.json");
    EXPECT_THROW(loader.reloadConfig("unused.json"), pelmo::base::Config::FileNotFound);
    useConfigFile(writeFile("broken.json", "{"));
    EXPECT_ANY_THROW(loader.reloadConfig("unused.json"));
    EXPECT_EQ(loader.config().getIntValue(key), 5);
}

TEST_F(ConfigLoaderDdsFile, DocumentThatIsNotAnObjectIsRefused)
{
    useConfigFile(writeFile("array.json", "[1, 2]"));
    try {
        ConfigLoaderDds loader("unused.json");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "entry with key  is not object");
    }
}

// Without a file even the kit's own keys are absent, so defaults do not appear as entries.
TEST(ConfigLoaderDdsWithoutFile, RunsOnDefaultsAndTakesKeyRegistrationWithNothingToCheck)
{
    ConfigLoaderDds loader;
    EXPECT_FALSE(loader.config().hasKey("pelmo.timeoutSecsWaitUntilConnected"));
    EXPECT_FALSE(loader.config().hasKey("pelmo.isCheckMostDerivedClassType"));
    EXPECT_NO_THROW(loader.registerKnownConfigKey("other", "y"));
    EXPECT_NO_THROW(loader.registerKnownConfigKey("pelmo", "z"));
}

}  // namespace
