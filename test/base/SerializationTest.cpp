#include "pelmo/base/Serialization.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using pelmo::base::Serialization;
using pelmo::base::SerializationError;

namespace {

// Runs `read` on a reader over `text` and returns the error text, or "no error".
template <typename Read>
std::string errorOf(const std::string& text, Read read)
{
    Serialization in(text);
    try {
        read(in);
    } catch (const SerializationError& e) {
        return e.what();
    }
    return "no error";
}

uint64_t bitsOf(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

TEST(SerializationFormat, ItemsAreCommaTerminatedAndLengthPrefixed)
{
    Serialization out;
    out << true << uint16_t{7} << std::string("ab");
    EXPECT_EQ(out.str(), "1,7,2,ab,");

    Serialization d;
    d << 1.5;
    EXPECT_EQ(d.str(), "8,0x1.8p+0,");

    Serialization e;
    e << std::string();
    EXPECT_EQ(e.str(), "0,,");

    Serialization bytes;
    bytes << uint8_t{65} << int8_t{-1} << 'z' << int16_t{-3} << uint64_t{18446744073709551615ULL};
    EXPECT_EQ(bytes.str(), std::string("A,\xff,z,-3,18446744073709551615,"));
}

TEST(SerializationRoundTrip, EveryTypeComesBackInOrder)
{
    Serialization out;
    out << false << uint8_t{200} << uint16_t{65535} << uint32_t{4294967295U}
        << uint64_t{18446744073709551615ULL} << int8_t{-128} << int16_t{-32768}
        << int32_t{std::numeric_limits<int32_t>::min()} << int64_t{std::numeric_limits<int64_t>::min()}
        << 'q' << -0.0 << 0.1f << std::string("a,b\n\0c", 6);

    Serialization in(out.str());
    bool b = true;
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    int8_t i8 = 0;
    int16_t i16 = 0;
    int32_t i32 = 0;
    int64_t i64 = 0;
    char c = 0;
    double d = 1.0;
    float f = 0.0f;
    std::string s;
    EXPECT_FALSE(in.isEnd());
    in >> b >> u8 >> u16 >> u32 >> u64 >> i8 >> i16 >> i32 >> i64 >> c >> d >> f >> s;
    EXPECT_FALSE(b);
    EXPECT_EQ(u8, 200);
    EXPECT_EQ(u16, 65535);
    EXPECT_EQ(u32, 4294967295U);
    EXPECT_EQ(u64, 18446744073709551615ULL);
    EXPECT_EQ(i8, -128);
    EXPECT_EQ(i16, -32768);
    EXPECT_EQ(i32, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(i64, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(c, 'q');
    EXPECT_EQ(bitsOf(d), bitsOf(-0.0));
    EXPECT_EQ(f, 0.1f);
    EXPECT_EQ(s, std::string("a,b\n\0c", 6));
    EXPECT_TRUE(in.isEnd());
}

TEST(SerializationRoundTrip, DoublesComeBackBitForBit)
{
    const std::vector<double> values = {0.1, -1e-310, 1.7976931348623157e308, std::nan(""),
                                        -std::numeric_limits<double>::infinity(), 123456.789};
    for (double value : values) {
        Serialization out;
        out << value;
        Serialization in(out.str());
        double back = 0.0;
        in >> back;
        EXPECT_EQ(bitsOf(back) == bitsOf(value) || (std::isnan(value) && std::isnan(back)), true)
            << out.str();
    }
}

TEST(SerializationStrings, ThousandBytesIsTheLimit)
{
    Serialization out;
    out << std::string(1000, 'x') << std::string(1001, 'y');
    Serialization in(out.str());
    std::string s;
    in >> s;
    EXPECT_EQ(s, std::string(1000, 'x'));
    try {
        in >> s;
        FAIL() << "1001 bytes were read";
    } catch (const SerializationError& e) {
        EXPECT_STREQ(e.what(), "can't read more than 1000 bytes and once, but expected to read \"1001\" bytes");
    }
}

TEST(SerializationErrors, EachMismatchGivesItsMessage)
{
    struct Case {
        const char* name;
        std::string text;
        std::string (*read)(const std::string&);
        std::string message;
    };
    auto readInt = [](const std::string& t) { return errorOf(t, [](Serialization& s) { int32_t v; s >> v; }); };
    auto readString = [](const std::string& t) { return errorOf(t, [](Serialization& s) { std::string v; s >> v; }); };
    auto readDouble = [](const std::string& t) { return errorOf(t, [](Serialization& s) { double v; s >> v; }); };
    auto readChar = [](const std::string& t) { return errorOf(t, [](Serialization& s) { char a, b; s >> a >> b; }); };
    auto readBool = [](const std::string& t) { return errorOf(t, [](Serialization& s) { bool v; s >> v; }); };
    auto readU8 = [](const std::string& t) { return errorOf(t, [](Serialization& s) { uint8_t v; s >> v; }); };
    const std::vector<Case> cases = {
        {"empty int", "", readInt, "expected comma but stream ended before"},
        {"empty string", "", readString, "expected comma but stream ended before"},
        {"empty byte", "", readU8, "expected comma but stream ended before"},
        {"letters for int", "abc,", readInt, "expected comma but stream ended before"},
        {"semicolon after int", "12;", readInt, "expected comma but saw chr(59)"},
        {"high byte after int", "12\xe9", readInt, "expected comma but saw chr(-23)"},
        {"int without comma", "12", readInt, "expected comma but stream ended while reading"},
        {"int out of range", "2147483648,", readInt, "expected comma but stream ended before"},
        {"bool not 0 or 1", "2,", readBool, "expected comma but stream ended before"},
        {"string truncated", "5,ab", readString, "data stream exhausted after read operation"},
        {"string negative length", "-1,", readString, "data stream exhausted after read operation"},
        {"string without final comma", "2,ab", readString, "expected comma but stream ended while reading"},
        {"string longer than length", "2,abc,", readString, "expected comma but saw chr(99)"},
        {"string blank before bytes", "2, ab,", readString, "expected comma but saw chr(98)"},
        {"string huge length", "999999999999,", readString, "expected comma but stream ended before"},
        {"double trailing junk", "5,1.0xy,", readDouble,
         "Reported length (\"5 \") differs from parsed length (\"3\") for value \"1.0xy\""},
        {"double truncated", "8,0x1.8p", readDouble, "data stream exhausted after read operation"},
        {"double over long", "1001,", readDouble,
         "can't read more than 1000 bytes and once, but expected to read \"1001\" bytes"},
        {"whitespace char is skipped", " ,x,", readChar, "expected comma but saw chr(120)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.read(c.text), c.message) << c.name;
    }
}

TEST(SerializationErrors, FailedDoubleKeepsParsedValueAndFloatStaysUnchanged)
{
    Serialization in("5,1.0xy,");
    double d = 0.0;
    EXPECT_THROW(in >> d, SerializationError);
    EXPECT_EQ(d, 1.0);

    Serialization inFloat("5,1.0xy,");
    float f = 7.0f;
    EXPECT_THROW(inFloat >> f, SerializationError);
    EXPECT_EQ(f, 7.0f);
}

TEST(SerializationErrors, AfterAFailureLaterReadsFailToo)
{
    Serialization in("x,1,");
    int32_t v = 0;
    EXPECT_THROW(in >> v, SerializationError);
    try {
        std::string s;
        in >> s;
        FAIL() << "read went on after a failure";
    } catch (const SerializationError& e) {
        EXPECT_STREQ(e.what(), "expected string value but stream ended before");
    }
}

TEST(SerializationWhitespace, BlanksBeforeNumbersAndCommasAreSkipped)
{
    Serialization in(" 12 , -3 ,\t2,ab ,");
    int32_t a = 0;
    int16_t b = 0;
    std::string s;
    in >> a >> b >> s;
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -3);
    EXPECT_EQ(s, "ab");
    EXPECT_TRUE(in.isEnd());
}

TEST(SerializationEnd, IsEndBeforeAndAfterItems)
{
    Serialization empty("");
    EXPECT_TRUE(empty.isEnd());
    Serialization blanks("  \n");
    EXPECT_TRUE(blanks.isEnd());
    Serialization one("1,");
    EXPECT_FALSE(one.isEnd());
    EXPECT_FALSE(one.isEnd());
    bool b = false;
    one >> b;
    EXPECT_TRUE(b);
    EXPECT_TRUE(one.isEnd());
}

TEST(SerializationSides, WritingDoesNotFeedTheReader)
{
    Serialization both("3,");
    both << int32_t{9};
    int32_t v = 0;
    both >> v;
    EXPECT_EQ(v, 3);
    EXPECT_TRUE(both.isEnd());
    EXPECT_EQ(both.str(), "9,");
}
