/*
 * Feeds random texts and keys to the configuration classes and checks that bad input surfaces as
 * the expected exceptions. The generators share one engine passed by reference, so the order of
 * draws decides the data, and the fixed seeds let a failing round be repeated with the same
 * standard library. One test parses from memory, queries the result and lets ConfigRw check a
 * copy; the other reads a file and looks at the wording of parse errors.
 */
#include "pelmo/base/Config.hpp"
#include "pelmo/base/ConfigRw.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>

using pelmo::base::Config;
using pelmo::base::ConfigRw;
using Json = nlohmann::json;

namespace {

std::string randomText(std::mt19937& rng, const std::string& alphabet, int maxLength)
{
    std::uniform_int_distribution<int> length(0, maxLength);
    // The alphabet must not be empty: size() - 1 would wrap around and the index would run past
    // its end.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (int i = length(rng); i > 0; --i) {
        text += alphabet[pick(rng)];
    }
    return text;
}

// Mostly valid documents with odd member names, so that lookups get deep; some broken ones.
std::string randomDocument(std::mt19937& rng)
{
    static const std::vector<std::string> names = {"a", "b", "", "a.b", "x~y", "~0", "/", "[0]", "0", "01"};
    static const std::vector<std::string> leaves = {"1", "-2", "1.5", "true", "null", "\"s\"", "[]", "{}",
                                                   "[1,{\"a\":2}]", "18446744073709551615"};
    std::uniform_int_distribution<std::size_t> name(0, names.size() - 1);
    std::uniform_int_distribution<std::size_t> leaf(0, leaves.size() - 1);
    std::uniform_int_distribution<int> shape(0, 9);
    std::function<std::string(int)> value = [&](int depth) -> std::string {
        // One draw picks the kind: 0 to 3 a leaf, 4 to 6 an object, 7 to 9 an array. From depth 4
        // on it is a leaf regardless, which ends the recursion.
        const int s = shape(rng);
        if (depth > 3 || s < 4) {
            return leaves[leaf(rng)];
        }
        std::string text = s < 7 ? "{" : "[";
        // The remainder gives 0 to 3 members, so empty containers occur, and an object may repeat
        // a name.
        const int members = shape(rng) % 4;
        for (int i = 0; i < members; ++i) {
            if (i > 0) {
                text += ",";
            }
            if (s < 7) {
                text += "\"" + names[name(rng)] + "\":";
            }
            text += value(depth + 1);
        }
        return text + (s < 7 ? "}" : "]");
    };
    std::string text = value(0);
    if (shape(rng) == 0) {
        // Cutting in half usually breaks the syntax, but a long number stays valid when cut.
        text = text.substr(0, text.size() / 2) + randomText(rng, "{}[],:\"/*\n", 4);
    } else if (shape(rng) == 1) {
        text = "// c\n" + text + "/* c */";
    }
    return text;
}

std::string randomKey(std::mt19937& rng)
{
    return randomText(rng, "ab01.[]~/-x", 8);
}

// Every lookup either answers or throws what the document gives for a key: its own
// invalid_argument, or the JSON library's error for a key no pointer can spell.
void lookUpEverything(const Config& config, const std::string& key)
{
    try {
        config.hasKey(key);
        config.getIntValue(key);
    } catch (const std::invalid_argument&) {
    } catch (const Json::exception&) {
    }
    try {
        // A separate try block, so this part runs even when the lookups above threw.
        for (const auto& member : config.getSubKeys(key)) {
            config.hasKey(key + "." + member);
        }
    } catch (const std::invalid_argument&) {
    } catch (const Json::exception&) {
    }
}

}  // namespace

TEST(ConfigFuzz, ArbitraryTextAndKeysOnlyThrowTheDocumentsErrors)
{
    std::mt19937 rng(4711);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = round % 3 == 0 ? randomText(rng, "{}[]\":,1a/*\n \\~", 24) : randomDocument(rng);
        try {
            const Config config{Config::Text(text)};
            for (int k = 0; k < 6; ++k) {
                lookUpEverything(config, randomKey(rng));
            }
            // ConfigRw gets a mutable copy because config itself is const.
            Config copy = config;
            ConfigRw rw(copy);
            rw.registerKnownConfigKey("zz", "y");
            try {
                rw.checkConfig();
            } catch (const std::invalid_argument&) {
            } catch (const Json::parse_error& e) {
                // Id 108 is the library's error for a "~" in a JSON pointer not followed by 0 or
                // 1, which a member name like "x~y" can provoke.
                EXPECT_EQ(e.id, 108) << text;
            }
        } catch (const Json::parse_error&) {
        } catch (const std::exception& e) {
            FAIL() << "unexpected " << e.what() << " for text " << text;
        }
    }
}

TEST(ConfigFuzz, BrokenFilesAreReportedWithTheirNameAndAPosition)
{
    std::mt19937 rng(815);
    const std::string name = "config-fuzz.json";
    for (int round = 0; round < 300; ++round) {
        const std::string text = randomText(rng, "{}[]\":,1a\n \t/*", 30);
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and closed before Config opens the file.
        std::ofstream(name, std::ios::binary) << text;
        try {
            Config config{Config::Filename(name)};
        } catch (const Json::parse_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("configuration file \"config-fuzz.json\": "), std::string::npos) << what;
            EXPECT_NE(what.find(" at line "), std::string::npos) << what;
        }
    }
    std::remove(name.c_str());
}
