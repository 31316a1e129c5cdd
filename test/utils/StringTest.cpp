/*
 * Fixes the edge cases of the string helpers: empty text, empty patterns, absent affixes, bytes
 * outside ASCII and numbers out of range. Most tests compare literal inputs with literal results;
 * the affix removals edit one string in place, so there each step starts from what the last one
 * left.
 */
#include "pelmo/utils/string.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace str = pelmo::utils::string;
using Pieces = std::vector<std::string>;

TEST(StringSplit, EmptyPiecesOnlyBetweenOrBeforeDelimiters)
{
    struct Case {
        std::string text;
        Pieces pieces;
    };
    // A piece ends at each delimiter, and a rest is added only when it is not empty: "a,b," gives
    // no third piece, yet "," gives one empty piece.
    const std::vector<Case> cases = {
        {"a,b,", {"a", "b"}},
        {",a", {"", "a"}},
        {"a,,b", {"a", "", "b"}},
        {"", {}},
        {",", {""}},
        {"abc", {"abc"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(str::split(c.text, ','), c.pieces) << "text: " << c.text;
    }
}

TEST(StringJoin, LeadingEmptyElementsAddNoDelimiter)
{
    EXPECT_EQ(str::join({"a", "", "b"}, ","), "a,,b");
    // Joining does not undo splitting here: ",a" splits into an empty piece and "a", which join
    // back to just "a".
    EXPECT_EQ(str::join({"", "a"}, ","), "a");
    EXPECT_EQ(str::join({"a", ""}, ","), "a,");
    EXPECT_EQ(str::join({}, ","), "");
    EXPECT_EQ(str::join({"x", "y", "z"}, ", "), "x, y, z");
}

TEST(StringReplace, InsertedTextIsNotScannedAgain)
{
    // The first two letters match and become "b"; the search goes on behind them, where a single
    // "a" is too short to match.
    EXPECT_EQ(str::replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(str::replace("abc", "b", "bb"), "abbc");
    // The result still holds the pattern, because the inserted slash is not matched together with
    // the one left over.
    EXPECT_EQ(str::replace("///", "//", "/"), "//");
    EXPECT_EQ(str::replace("abc", "x", "y"), "abc");
    // an empty pattern would match forever; the text stays as it is
    EXPECT_EQ(str::replace("abc", "", "y"), "abc");
}

TEST(StringAffixes, TestsAndRemovalLeaveTextWhenAbsent)
{
    EXPECT_TRUE(str::beginsWith("abc", ""));
    EXPECT_TRUE(str::beginsWith("abc", "ab"));
    EXPECT_FALSE(str::beginsWith("ab", "abc"));
    EXPECT_FALSE(str::endsWith("ab", "abc"));
    EXPECT_TRUE(str::endsWith("abc", "bc"));
    EXPECT_TRUE(str::endsWith("abc", ""));
    EXPECT_TRUE(str::contains("abc", ""));
    EXPECT_FALSE(str::contains("abc", "ac"));

    std::string text = "abc";
    str::removePrefix(text, "x");
    str::removePrefix(text, "");
    // A suffix longer than the text must count as absent, not lead to a negative position.
    str::removeSuffix(text, "abcd");
    EXPECT_EQ(text, "abc");
    str::removePrefixIf(text, "a");
    EXPECT_EQ(text, "bc");
    str::removeSuffixIf(text, "c");
    EXPECT_EQ(text, "b");
    str::removeSuffix(text, "b");
    EXPECT_EQ(text, "");
}

TEST(StringCase, ByteWiseConversions)
{
    EXPECT_EQ(str::toFirstUpper("hELLO"), "Hello");
    EXPECT_EQ(str::toFirstUpper(""), "");
    // The last byte lies outside ASCII and must come through unchanged; where char is signed it is
    // negative, a value std::toupper may only be given after a cast to unsigned char.
    EXPECT_EQ(str::toUpper("aB1\xe4"), "AB1\xe4");
    EXPECT_EQ(str::toLower("WaRn"), "warn");
}

TEST(StringTrim, OnlyTheEndsLoseWhiteSpace)
{
    EXPECT_EQ(str::trim("\t a b \t"), "a b");
    EXPECT_EQ(str::trimLeft(" \n\v\f\ra "), "a ");
    EXPECT_EQ(str::trimRight(" a \n\v\f\r"), " a");
    EXPECT_EQ(str::trim("   "), "");
    EXPECT_EQ(str::trim(""), "");
}

TEST(StringIntegers, IsIntNeedsTheWholeTextWithoutPadding)
{
    struct Case {
        std::string text;
        bool isInt;
        bool isInt64;
    };
    // 4294967296 is 2 to the power of 32, too large for a 32-bit int but fine for 64 bits; the
    // twenty nines exceed 64 bits as well.
    const std::vector<Case> cases = {
        {"42", true, true},
        {"-7", true, true},
        {"+5", true, true},
        {"", false, false},
        {" 42", false, false},
        {"42 ", false, false},
        {"42abc", false, false},
        {"0x10", false, false},
        {"4294967296", false, true},
        {"99999999999999999999", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(str::isInt(c.text), c.isInt) << "text: \"" << c.text << "\"";
        EXPECT_EQ(str::isInt64(c.text), c.isInt64) << "text: \"" << c.text << "\"";
    }
}

TEST(StringIntegers, ToIntStopsAtTheFirstNonDigit)
{
    EXPECT_EQ(str::toInt("12abc"), 12);
    // Leading white space is skipped here, though isInt rejects it, so a false isInt does not mean
    // that toInt throws.
    EXPECT_EQ(str::toInt(" -3"), -3);
    EXPECT_THROW(str::toInt("abc"), std::invalid_argument);
    EXPECT_THROW(str::toInt("4294967296"), std::out_of_range);
    EXPECT_EQ(str::toInt64("4294967296"), 4294967296LL);
    EXPECT_THROW(str::toInt64("99999999999999999999"), std::out_of_range);
}
