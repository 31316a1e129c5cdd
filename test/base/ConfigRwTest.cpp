#include "pelmo/base/ConfigRw.hpp"

#include "ErrorText.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using pelmo::base::Config;
using pelmo::base::ConfigRw;
using Json = nlohmann::json;

using pelmo::test::errorOf;

namespace {

ConfigRw over(const std::string& text)
{
    Config document{Config::Text(text)};
    return ConfigRw(document);
}

}  // namespace

TEST(ConfigRwValues, SetValuesWinAndAreSeenOnlyByTheirOwnType)
{
    ConfigRw config = over(R"({"n":1,"s":"x"})");
    config.setIntValue("a", 5);
    EXPECT_TRUE(config.hasKey("a"));
    EXPECT_EQ(config.getIntValue("a"), 5);
    EXPECT_EQ(errorOf([&] { config.getInt64Value("a"); }), "no entry with key \"a\" found. json_pointer is \"/a\"");
    EXPECT_EQ(errorOf([&] { config.getStringValue("a"); }), "no entry with key \"a\" found. json_pointer is \"/a\"");

    config.setIntValue("n", 2);
    EXPECT_EQ(config.getIntValue("n"), 2);
    EXPECT_EQ(config.getInt64Value("n"), 1);  // the document's value for the other type

    const pelmo::base::IConfig& read = config;
    EXPECT_EQ(read.getIntValue("absent", 9), 9);
    EXPECT_EQ(read.getIntValue("a", 9), 5);
}

TEST(ConfigRwValues, SetThroughTheWriteInterfaceReachesReads)
{
    ConfigRw config = over(R"({})");
    pelmo::base::IConfigWrite& write = config;
    write.setStringValue("s", "v");
    write.setInt64Value("l", 1LL << 40);
    write.setBoolValue("b", true);
    EXPECT_EQ(config.getStringValue("s"), "v");
    EXPECT_EQ(config.getInt64Value("l"), 1LL << 40);
    EXPECT_TRUE(config.getBoolValue("b"));
}

TEST(ConfigRwValues, SetOverAValueOfAnotherTypeFailsAndStoresNothing)
{
    ConfigRw config = over(R"({"s":"text","pelmo":{"x":1}})");
    EXPECT_EQ(errorOf([&] { config.setIntValue("s", 3); }), "entry with key s is not int");
    EXPECT_EQ(errorOf([&] { config.getIntValue("s"); }), "entry with key s is not int");

    // a key set earlier as int, read back as bool for the old value: not in the document
    config.setIntValue("fresh", 1);
    EXPECT_EQ(errorOf([&] { config.setBoolValue("fresh", true); }),
              "no entry with key \"fresh\" found. json_pointer is \"/fresh\"");
    EXPECT_EQ(errorOf([&] { config.getBoolValue("fresh"); }),
              "no entry with key \"fresh\" found. json_pointer is \"/fresh\"");
}

TEST(ConfigRwCheck, TopLevelMustBeAnObject)
{
    ConfigRw empty;
    EXPECT_EQ(errorOf([&] { empty.checkConfig(); }), "entry with key  is not object");
    ConfigRw array = over("[1,2]");
    EXPECT_EQ(errorOf([&] { array.checkConfig(); }), "entry with key  is not object");
    ConfigRw object = over(R"({"a":{"b":[{"c":1}]},"e":{}})");
    object.registerKnownConfigKey("a", "x");
    EXPECT_NO_THROW(object.checkConfig());
}

TEST(ConfigRwCheck, LoneTildeInAMemberNameFailsTheWalk)
{
    ConfigRw config = over(R"({"pelmo":{"a~b":1}})");
    config.registerKnownConfigKey("pelmo", "log");
    EXPECT_THROW(config.checkConfig(), Json::parse_error);
}

TEST(ConfigRwCopy, CopiesCarryValuesAndSectionsButStayIndependent)
{
    ConfigRw original = over(R"({"a":1})");
    original.setIntValue("x", 1);
    original.registerKnownConfigKey("s", "k");
    ConfigRw copy(original);
    copy.setIntValue("x", 2);
    copy.setIntValue("y", 3);
    EXPECT_EQ(original.getIntValue("x"), 1);
    EXPECT_FALSE(original.hasKey("y"));
    EXPECT_EQ(copy.getIntValue("x"), 2);
    EXPECT_EQ(copy.getIntValue("a"), 1);
    ConfigRw assigned;
    assigned = copy;
    EXPECT_EQ(assigned.getIntValue("y"), 3);
}

// ---- what is reported --------------------------------------------------------------------

#include "LogCapture.hpp"

using pelmo::test::LogCapture;

TEST(ConfigRwKnownKeys, UnknownKeyUnderARegisteredSectionIsWarnedWithTheKnownKeys)
{
    ConfigRw config = over(R"({"pelmo":{"log":{}}})");
    config.registerKnownConfigKey("pelmo", "log");
    LogCapture log;
    EXPECT_FALSE(config.hasKey("pelmo.logx"));
    EXPECT_TRUE(log.hasLine("Config key pelmo.logx is unknown. Keys in section pelmo can be [pelmo.log ]  "));

    log.clear();
    EXPECT_TRUE(config.hasKey("pelmo.log"));
    EXPECT_TRUE(config.hasKey("pelmo"));
    EXPECT_FALSE(config.hasKey("pelmox.y"));
    EXPECT_EQ(log.count("is unknown"), 0u);

    config.registerKnownConfigKey("pelmo", "a");
    config.registerKnownConfigKey("pelmo", "b");
    log.clear();
    config.hasKey("pelmo.c");
    EXPECT_TRUE(log.hasLine("Config key pelmo.c is unknown. Keys in section pelmo can be [pelmo.log , pelmo.a , pelmo.b ]  "));
}

TEST(ConfigRwKnownKeys, NestedSectionsAreEachTested)
{
    ConfigRw config = over("{}");
    config.registerKnownConfigKey("a", "b.c");
    config.registerKnownConfigKey("a.b", "d");
    LogCapture log;
    config.hasKey("a.b.c");  // known in a, unknown in a.b
    EXPECT_EQ(log.count("is unknown"), 1u);
    EXPECT_TRUE(log.contains("Config key a.b.c is unknown. Keys in section a.b can be [a.b.d ]"));
}

TEST(ConfigRwKnownKeys, SetOnAnUnknownKeyWarnsOncePerLookUp)
{
    ConfigRw config = over(R"({"pelmo":{"x":1}})");
    config.registerKnownConfigKey("pelmo", "log");
    LogCapture log;
    config.setIntValue("pelmo.x", 2);  // the set, hasKey and the getter of the old value
    EXPECT_EQ(log.count("Config key pelmo.x is unknown"), 3u);
    log.clear();
    config.setIntValue("pelmo.y", 2);  // absent: no getter
    EXPECT_EQ(log.count("Config key pelmo.y is unknown"), 2u);
}

TEST(ConfigRwKnownKeys, SetLogsTheOldAndTheNewValue)
{
    ConfigRw config = over(R"({"n":1,"s":"x","b":false})");
    LogCapture log;
    config.setIntValue("a", 5);
    config.setIntValue("n", 7);
    config.setStringValue("s", "y");
    config.setStringValue("s", "z");
    config.setBoolValue("b", true);
    config.setInt64Value("l", -4);
    const std::vector<std::string> expected = {
        "changing config: key \" a \" ( <not-defined> ) set to  5 ",
        "changing config: key \" n \" ( configured value: 1 ) set to  7 ",
        "changing config: key \" s \" ( configured value: \"x\" ) set to \" y \" ",
        "changing config: key \" s \" ( configured value: \"y\" ) set to \" z \" ",
        "changing config: key \" b \" ( configured value: false ) set to  true ",
        "changing config: key \" l \" ( <not-defined> ) set to  -4 ",
    };
    for (const auto& line : expected) {
        EXPECT_TRUE(log.hasLine(line)) << line;
    }
}

TEST(ConfigRwCheck, OnlyUnknownLeavesOfRegisteredSectionsAreReported)
{
    ConfigRw config = over(
        R"({"pelmo":{"log":{"sinks":[{"type":"cout","colour":1}]},"foo":{},"bar":2,"a/b":1,"n":null},)"
        R"("other":1})");
    config.registerKnownConfigKey("pelmo", "log");
    config.registerKnownConfigKey("pelmo", "log.sinks");
    LogCapture log;
    config.checkConfig();
    EXPECT_EQ(log.count("is unknown"), 3u);
    EXPECT_TRUE(log.contains("Config key pelmo.bar is unknown."));
    EXPECT_TRUE(log.contains("Config key pelmo.a/b is unknown."));
    EXPECT_TRUE(log.contains("Config key pelmo.n is unknown."));
}

TEST(ConfigRwCheck, SetKeysAreTestedOncePerSet)
{
    ConfigRw config = over("{}");
    config.registerKnownConfigKey("pelmo", "log");
    config.setStringValue("pelmo.z", "1");
    config.setStringValue("pelmo.z", "2");
    LogCapture log;
    config.checkConfig();
    EXPECT_EQ(log.count("Config key pelmo.z is unknown"), 2u);
}
