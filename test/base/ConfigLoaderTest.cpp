/*
 * Checks how ConfigLoader picks its file, reports unusable ones and applies the pelmo.log section
 * to the running logger. A test typically writes a small document, constructs a loader from it and
 * then compares the exception text or the lines that reached the capture sink. The environment
 * variable PELMO_CFG, the logger's sinks and the files in the working directory are shared by the
 * whole process, so the fixture resets the variable and deletes what was written through it.
 */
#include "pelmo/base/ConfigLoader.hpp"
#include "pelmo/utils/Logger.hpp"

#include "ErrorText.hpp"
#include "LogCapture.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using pelmo::base::Config;
using pelmo::base::ConfigLoader;
using pelmo::test::LogCapture;
using Json = nlohmann::json;

using pelmo::test::errorOf;

namespace {

// Each test starts with PELMO_CFG unset and the capture sink installed, and removes the
// files it wrote.
class ConfigLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ::unsetenv("PELMO_CFG"); }
    void TearDown() override
    {
        ::unsetenv("PELMO_CFG");
        // A name written several times in one test is listed several times; the later removals
        // just fail, and their result is ignored.
        for (const auto& f : m_files) {
            std::remove(f.c_str());
        }
    }

    // Writes the file, notes it for TearDown and returns the name, so the call can stand directly
    // where a loader expects a path. Binary mode keeps the bytes exactly as given.
    std::string write(const std::string& name, const std::string& text)
    {
        std::ofstream(name, std::ios::binary) << text;
        m_files.push_back(name);
        return name;
    }

    // A log section that keeps the test's capture sink, with `more` sinks after it.
    static std::string logSection(const std::string& more = "")
    {
        // Text in `more` has to begin with a comma, because it lands right behind the first array
        // element. With the default empty string the list holds just the capture sink.
        return R"({"pelmo":{"log":{"sinks":[{"type":"capture","level":"trace"})" + more + "]}}}";
    }

    LogCapture m_log{pelmo::utils::log::Level::Info};

private:
    std::vector<std::string> m_files;
};

}  // namespace

TEST_F(ConfigLoaderTest, MissingFileThrowsFileNotFoundNamingItAndLogsNothing)
{
    EXPECT_EQ(errorOf([] { ConfigLoader loader("./no-such-config.json"); }),
              "could not open file \"./no-such-config.json\"");
    EXPECT_THROW(ConfigLoader("./no-such-config.json"), Config::FileNotFound);
    // The set-up line begins with this text, so a count of zero shows that the failed constructor
    // never got as far as logging it.
    EXPECT_EQ(m_log.count("ConfigLoader("), 0u);
}

TEST_F(ConfigLoaderTest, EmptyPelmoCfgNamesTheEmptyFileEvenWhenTheDefaultExists)
{
    // The default file exists and is valid, so the error can only come from the variable: set but
    // empty still counts as a choice, and there is no fallback.
    const std::string file = write("loader-default.json", "{}");
    ::setenv("PELMO_CFG", "", 1);
    EXPECT_EQ(errorOf([&] { ConfigLoader loader(file); }), "could not open file \"\"");
}

TEST_F(ConfigLoaderTest, PelmoCfgChoosesTheFileAndBothInfoLinesFollow)
{
    write("loader-default.json", R"({"which":"default"})");
    // Comments around the document must be accepted. The section lists a capture sink because
    // applying it replaces the installed sinks, and the info lines below still have to be seen.
    const std::string chosen = write("loader-chosen.json", "// chosen\n" + logSection() + "\n/* end */");
    ::setenv("PELMO_CFG", chosen.c_str(), 1);
    ConfigLoader loader("loader-default.json");
    EXPECT_FALSE(loader.config().hasKey("which"));
    EXPECT_TRUE(loader.config().hasKey("pelmo.log.sinks[0]"));
    // This line names the constructor argument, although the content came from the file named in
    // PELMO_CFG. The logger puts a blank after each streamed piece, hence the one at the end.
    EXPECT_TRUE(m_log.hasLine("ConfigLoader( loader-default.json ) is set up. "));
    EXPECT_TRUE(m_log.hasLine("PELMO_CFG is set to: loader-chosen.json "));
}

TEST_F(ConfigLoaderTest, WithoutPelmoCfgTheDefaultIsReadAndTheVariableShowsEmpty)
{
    const std::string file = write("loader-plain.json", R"({"a":{"b":2}})");
    ConfigLoader loader(file);
    EXPECT_EQ(loader.config().getIntValue("a.b"), 2);
    EXPECT_TRUE(m_log.hasLine("PELMO_CFG is set to:  "));  // the empty value, then its blank
}

TEST_F(ConfigLoaderTest, InvalidJsonNamesTheFileAndLeavesTheSinks)
{
    const std::string file = write("loader-bad.json", "{\"pelmo\": {\"log\": {\"sinks\": []}}\n,}");
    try {
        ConfigLoader loader(file);
        FAIL() << "loaded";
    } catch (const Json::parse_error& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("configuration file \"loader-bad.json\""), std::string::npos) << text;
        EXPECT_NE(text.find("line 2"), std::string::npos) << text;
    }
    // the empty sink list was never applied: the capture sink still receives lines
    pelmo::utils::log::warn() << "still here";
    EXPECT_TRUE(m_log.hasLine("still here "));
}

TEST_F(ConfigLoaderTest, RefusedContentNamesTheFile)
{
    struct Case {
        std::string name;
        std::string text;
        std::string says;
    };
    const char zeroByte[] = "{\"pelmo\": {}}\0{\"ignored\": 1}";
    // The explicit length keeps the embedded zero byte; built from the bare pointer, the string
    // would end at it and leave a valid document. One is subtracted for the literal's own
    // terminator.
    const std::string zeroByteText(zeroByte, sizeof zeroByte - 1);
    const std::vector<Case> cases = {
        {"loader-deep-arrays.json", std::string(100000, '[') + std::string(100000, ']'), "nesting deeper than 512"},
        {"loader-deep-objects.json", [] {
             // Builds 20000 nested objects around a 1, well formed apart from the depth, so
             // nothing but the nesting limit can refuse it.
             std::string text;
             for (int i = 0; i < 20000; ++i) {
                 text += "{\"a\":";
             }
             return text + "1" + std::string(20000, '}');
         }(), "nesting deeper than 512"},
        {"loader-zero-byte.json", zeroByteText, "a zero byte"},
    };
    for (const Case& c : cases) {
        const std::string file = write(c.name, c.text);
        try {
            ConfigLoader loader(file);
            ADD_FAILURE() << "loaded " << c.name;
        } catch (const Json::parse_error& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("configuration file \"" + c.name + "\""), std::string::npos) << text;
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
        }
    }
    // 512 levels are still taken
    EXPECT_NO_THROW(ConfigLoader(write("loader-512.json", std::string(512, '[') + std::string(512, ']'))));
}

TEST_F(ConfigLoaderTest, ADirectoryNamedByPelmoCfgIsRefusedNamingIt)
{
    const std::string dir = "./loader-dir.json";
    // Fails if the directory is still there from an aborted run; the fixture does not know about
    // it, so the test removes it itself.
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    ::setenv("PELMO_CFG", dir.c_str(), 1);
    EXPECT_EQ(errorOf([] { ConfigLoader loader("unused.json"); }),
              "could not read configuration file \"./loader-dir.json\": it is a directory");
    ::rmdir(dir.c_str());
}

TEST_F(ConfigLoaderTest, BadLogSectionsThrowTheirTextsAndKeepWhatTheySay)
{
    struct Case {
        std::string text;
        std::string error;
        // Whether the capture sink still receives lines after the failed load. It does when the
        // section is refused before its list is applied, or when the capture entry precedes the
        // bad one. In the last case the bad entry stands alone, and the earlier sinks are gone
        // although the load threw.
        bool captureKept;
    };
    const std::vector<Case> cases = {
        {R"({"pelmo":{"log":[1]}})", "entry with key pelmo.log is not object", true},
        {R"({"pelmo":{"log":{"level":"info"}}})",
         "Invalid Log-Config: has no value \"sinks\" or is not array type!", true},
        {R"({"pelmo":{"log":{"sinks":{"type":"cout"}}}})",
         "Invalid Log-Config: has no value \"sinks\" or is not array type!", true},
        {logSection(R"(,{"type":"nosuch","level":"info"})"), "Invalid Config: unknown sink type \"nosuch\"", true},
        {logSection(R"(,{"level":"info"})"), "Invalid Config: sink[1] has no value \"type\"", true},
        {logSection(R"(,{"type":"cout"})"), "Invalid Config: sink does not have value for \"level\"", true},
        {logSection(R"(,{"type":"cout","level":"loud"})"),
         "\"loud\" is not a valid value for pelmo::utils::log::Level!", true},
        {logSection(R"(,{"type":"cout","level":5})"), "entry with key level is not string", true},
        {logSection(R"(,{"type":"file","level":"info"})"),
         "Invalid Config: file not specified for log.sinks[<file>]", true},
        {R"({"pelmo":{"log":{"sinks":[{"type":"nosuch","level":"info"}]}}})",
         "Invalid Config: unknown sink type \"nosuch\"", false},
    };
    for (const auto& c : cases) {
        LogCapture::registerSinkType();
        // Set up anew in each round, since the previous case may have changed the sinks.
        LogCapture log(pelmo::utils::log::Level::Info);
        const std::string file = write("loader-log.json", c.text);
        EXPECT_EQ(errorOf([&] { ConfigLoader loader(file); }), c.error) << c.text;
        // Drops what the load itself logged, so that the check below concerns the "after" line
        // alone.
        log.clear();
        pelmo::utils::log::warn() << "after";
        EXPECT_EQ(log.hasLine("after "), c.captureKept) << c.text;
    }
}

TEST_F(ConfigLoaderTest, EmptySinkListRemovesEverySink)
{
    const std::string file = write("loader-none.json", R"({"pelmo":{"log":{"sinks":[]}}})");
    const auto levelBefore = pelmo::utils::log::Logger::getHighestUsedLevel();
    {
        // The loader is already destroyed when the checks run, so they also show that its end does
        // not bring the old sinks back.
        ConfigLoader loader(file);
    }
    pelmo::utils::log::warn() << "nobody hears this";
    EXPECT_FALSE(m_log.contains("nobody hears this"));
    // Removing the sinks leaves the highest used level as it was, even with nobody listening.
    EXPECT_EQ(pelmo::utils::log::Logger::getHighestUsedLevel(), levelBefore);
}

TEST_F(ConfigLoaderTest, DocumentWithoutLogSectionLeavesTheSinks)
{
    // Covers a missing pelmo member, a pelmo member without log, and a top level that is an array;
    // none of them is an error.
    for (const std::string text : {"{}", R"({"pelmo":{"other":1}})", "[1,2]"}) {
        const std::string file = write("loader-nolog.json", text);
        ConfigLoader loader(file);
        pelmo::utils::log::warn() << "kept";
        EXPECT_TRUE(m_log.hasLine("kept ")) << text;
        // Without this, the line from the first round would satisfy the check in the later ones.
        m_log.clear();
    }
}

TEST_F(ConfigLoaderTest, DestructionSaysSo)
{
    // An empty document leaves the capture sink installed, so it can receive the line logged when
    // the block ends.
    const std::string file = write("loader-stop.json", "{}");
    {
        ConfigLoader loader(file);
    }
    EXPECT_TRUE(m_log.hasLine("ConfigLoader stopping. "));
}
