#include "pelmo/base/Config.hpp"

#include "ErrorText.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using pelmo::base::Config;
using Json = nlohmann::json;

using pelmo::test::errorOf;

namespace {

Config fromText(const std::string& text)
{
    return Config(Config::Text(text));
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class ConfigFile : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text)
    {
        std::ofstream(name, std::ios::binary) << text;
        m_files.push_back(name);
        return name;
    }
    void TearDown() override
    {
        for (const auto& f : m_files) {
            std::remove(f.c_str());
        }
    }

private:
    std::vector<std::string> m_files;
};

}  // namespace

TEST(ConfigKeys, DottedAndBracketedKeysAddressTheDocument)
{
    const Config config = fromText(R"({"a":{"b":1},"c":[5,6],"":{"x":7},"a/b":8,"t~":9})");
    struct Case {
        std::string key;
        bool present;
    };
    const std::vector<Case> cases = {
        {"a.b", true},   {"c[1]", true},  {"c[2]", false},  {"c[01]", false}, {"c[-1]", false},
        {"c[-]", false}, {"c[x]", false}, {"c.1", true},    {"c/1", true},    {"a[0]", false},
        {"", true},      {".", true},     {"/", true},      {"a.", true},     {".a", true},
        {"a..b", true},  {"a.b.c", false}, {"a~1b", true},  {"t~0", true},    {"...x", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config.hasKey(c.key), c.present) << "key: " << c.key;
    }
    EXPECT_EQ(config.getIntValue("c[1]"), 6);
    EXPECT_EQ(config.getIntValue("c.1"), 6);
    EXPECT_EQ(config.getIntValue("a~1b"), 8);
    EXPECT_EQ(config.getIntValue("t~0"), 9);
}

TEST(ConfigKeys, ThreeDotsNameTheEmptyMember)
{
    // a...b becomes /a//b: the middle token is the member with the empty name
    const Config config = fromText(R"({"a":{"":{"b":3}}})");
    EXPECT_EQ(config.getIntValue("a...b"), 3);
}

TEST(ConfigKeys, NullDocumentHasOnlyTheEmptyKey)
{
    const Config config;
    EXPECT_TRUE(config.hasKey(""));
    EXPECT_FALSE(config.hasKey("a"));
    EXPECT_EQ(errorOf([&] { config.getSubKeys(""); }), "entry with key  is not object");
}

TEST(ConfigKeys, LoneTildeIsAParseErrorNamingTheKey)
{
    const Config config = fromText(R"({"a":1})");
    for (const std::string key : {"a~b", "a~", "x.y~2"}) {
        try {
            config.hasKey(key);
            FAIL() << "no error for " << key;
        } catch (const Json::parse_error& e) {
            EXPECT_EQ(e.id, 108);
            const std::string text = e.what();
            EXPECT_TRUE(contains(text, "escape character '~' must be followed with '0' or '1'")) << text;
            EXPECT_TRUE(contains(text, "\"" + key + "\"")) << text;
        }
        EXPECT_THROW(config.getIntValue(key), Json::parse_error);
        EXPECT_THROW(config.isBoolValue(key), Json::parse_error);
    }
}

TEST(ConfigKeys, HugeArrayIndexIsOutOfRangeNamingTheKey)
{
    const Config config = fromText(R"({"c":[1]})");
    try {
        config.hasKey("c[99999999999999999999]");
        FAIL();
    } catch (const Json::out_of_range& e) {
        EXPECT_EQ(e.id, 404);
        const std::string text = e.what();
        EXPECT_TRUE(contains(text, "unresolved reference token '99999999999999999999'")) << text;
        EXPECT_TRUE(contains(text, "\"c[99999999999999999999]\"")) << text;
    }
}

TEST(ConfigValues, IntegersWrapAndOtherTypesAreRejected)
{
    const Config config = fromText(
        R"({"big":4294967297,"half":2147483648,"f":1.0,"e":1e3,"max":18446744073709551615,"one":1,)"
        R"("neg":-5,"s":"x","t":true,"arr":[1],"obj":{}})");
    EXPECT_EQ(config.getIntValue("big"), 1);
    EXPECT_EQ(config.getIntValue("half"), -2147483648);
    EXPECT_EQ(config.getInt64Value("max"), -1);
    EXPECT_EQ(config.getIntValue("neg"), -5);
    EXPECT_EQ(config.getInt64Value("neg"), -5);
    EXPECT_EQ(config.getStringValue("s"), "x");
    EXPECT_TRUE(config.getBoolValue("t"));

    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {errorOf([&] { config.getIntValue("f"); }), "entry with key f is not int"},
        {errorOf([&] { config.getInt64Value("e"); }), "entry with key e is not int"},
        {errorOf([&] { config.getBoolValue("one"); }), "entry with key one is not boolean"},
        {errorOf([&] { config.getStringValue("one"); }), "entry with key one is not string"},
        {errorOf([&] { config.getArraySize("obj"); }), "entry with key obj is not array"},
        {errorOf([&] { config.getSubKeys("arr"); }), "entry with key arr is not object"},
        {errorOf([&] { config.getSubConfig("s"); }), "entry with key s is not object"},
        {errorOf([&] { config.getIntValue("a.b[1]"); }),
         "no entry with key \"a.b[1]\" found. json_pointer is \"/a/b/1\""},
        {errorOf([&] { config.isInt64Value("zz~1z"); }),
         "no entry with key \"zz~1z\" found. json_pointer is \"/zz~1z\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(ConfigValues, TypeTestsAndStructure)
{
    const Config config = fromText(R"({"o":{"b":1,"a":2,"B":3},"arr":[1,2,3],"n":7,"s":"x","t":false})");
    EXPECT_EQ(config.getSubKeys("o"), (std::vector<std::string>{"B", "a", "b"}));
    EXPECT_EQ(config.getArraySize("arr"), 3);
    EXPECT_TRUE(config.isListValue("o"));
    EXPECT_FALSE(config.isListValue("arr"));
    EXPECT_TRUE(config.isArrayValue("arr"));
    EXPECT_TRUE(config.isInt64Value("n"));
    EXPECT_TRUE(config.isStringValue("s"));
    EXPECT_TRUE(config.isBoolValue("t"));
    EXPECT_FALSE(config.isBoolValue("n"));
    EXPECT_THROW(config.isInt64Value("absent"), std::invalid_argument);

    const Config sub = config.getSubConfig("o");
    EXPECT_EQ(sub.getIntValue("B"), 3);
    EXPECT_EQ(static_cast<std::string>(sub), R"({"B":3,"a":2,"b":1})");
}

TEST(ConfigValues, DefaultsStandInOnlyForAbsentKeys)
{
    const Config config = fromText(R"({"n":1})");
    const pelmo::base::IConfig& read = config;
    EXPECT_EQ(read.getStringValue("absent", "dflt"), "dflt");
    EXPECT_EQ(read.getIntValue("absent", 4), 4);
    EXPECT_EQ(read.getInt64Value("n", 4), 1);
    EXPECT_TRUE(read.getBoolValue("absent", true));
    EXPECT_EQ(errorOf([&] { read.getStringValue("n", "dflt"); }), "entry with key n is not string");
}

TEST(ConfigText, MembersAreWrittenInNameOrder)
{
    EXPECT_EQ(static_cast<std::string>(fromText(R"({"z":1, "a":2})")), R"({"a":2,"z":1})");
    EXPECT_EQ(static_cast<std::string>(fromText("{\"u\":\"\xc3\xa4\"}")), "{\"u\":\"\xc3\xa4\"}");
    EXPECT_THROW(static_cast<std::string>(Config(Json("\xff"))), Json::type_error);
}

TEST(ConfigParse, CommentsAllowedButNothingElseAfterTheValue)
{
    const Config config = fromText("// head\n{ /* inline */ \"a\": 1 // tail\n}\n/* end */ ");
    EXPECT_EQ(config.getIntValue("a"), 1);
    for (const std::string bad : {"", "   ", R"({"a":1,})", R"({"a":1} {"b":2})", R"({"a":1} x)", "{\"a\":1 /* open"}) {
        EXPECT_THROW(fromText(bad), Json::parse_error) << bad;
    }
}

TEST(ConfigCopy, CopiesAreIndependentAndSelfAssignmentIsHarmless)
{
    Config a = fromText(R"({"a":1})");
    Config b = fromText(R"({"b":2})");
    Config copy(a);
    a = b;
    EXPECT_TRUE(a.hasKey("b"));
    EXPECT_FALSE(a.hasKey("a"));
    EXPECT_TRUE(copy.hasKey("a"));
    Config& self = a;
    a = self;
    EXPECT_EQ(a.getIntValue("b"), 2);
}

TEST_F(ConfigFile, FileIsParsedLikeText)
{
    const std::string name = write("config-test-ok.json", "{\n  // comment\n  \"a\": {\"b\": [1, 2]}\n}\n");
    const Config config(Config::Filename{name});
    EXPECT_EQ(config.getIntValue("a.b[1]"), 2);
}

TEST_F(ConfigFile, MissingFileThrowsFileNotFoundWithItsName)
{
    EXPECT_EQ(errorOf([] { Config(Config::Filename("does-not-exist.json")); }),
              "could not open file \"does-not-exist.json\"");
    EXPECT_EQ(errorOf([] { Config(Config::Filename("")); }), "could not open file \"\"");
    EXPECT_THROW(Config(Config::Filename("does-not-exist.json")), Config::FileNotFound);
}

TEST_F(ConfigFile, SyntaxErrorNamesTheFileAndItsLine)
{
    const std::string name = write("config-test-bad.json", "{\n  \"a\": 1,\n}\n");
    try {
        Config config(Config::Filename{name});
        FAIL() << "parsed";
    } catch (const Json::parse_error& e) {
        const std::string text = e.what();
        EXPECT_EQ(e.id, 101);
        EXPECT_TRUE(contains(text, "configuration file \"config-test-bad.json\"")) << text;
        EXPECT_TRUE(contains(text, "at line 3, column 1")) << text;
        EXPECT_TRUE(contains(text, "syntax error")) << text;
    }
    const std::string empty = write("config-test-empty.json", "");
    EXPECT_THROW(Config(Config::Filename{empty}), Json::parse_error);
}
