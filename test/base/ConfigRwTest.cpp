#include "pelmo/base/ConfigRw.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using pelmo::base::Config;
using pelmo::base::ConfigRw;
using Json = nlohmann::json;

namespace {

ConfigRw over(const std::string& text)
{
    Config document{Config::Text(text)};
    return ConfigRw(document);
}

template <typename Action>
std::string errorOf(Action action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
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
