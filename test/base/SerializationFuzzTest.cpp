#include "pelmo/base/Serialization.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

using pelmo::base::Serialization;
using pelmo::base::SerializationError;

namespace {

// Text made mostly of the characters the format gives meaning to, so that random inputs get
// past the first item often enough to reach the length and byte readers.
std::string randomText(std::mt19937& rng)
{
    static const std::string alphabet = "0123456789,,,,--+. \t\nxpabe\xff\x80";
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    const int n = length(rng);
    for (int i = 0; i < n; ++i) {
        text += alphabet[pick(rng)];
    }
    return text;
}

void readOneItem(Serialization& in, int kind)
{
    switch (kind) {
    case 0: { bool v; in >> v; break; }
    case 1: { uint8_t v; in >> v; break; }
    case 2: { uint16_t v; in >> v; break; }
    case 3: { uint64_t v; in >> v; break; }
    case 4: { int32_t v; in >> v; break; }
    case 5: { int64_t v; in >> v; break; }
    case 6: { char v; in >> v; break; }
    case 7: { double v; in >> v; break; }
    case 8: { float v; in >> v; break; }
    default: { std::string v; in >> v; break; }
    }
}

}  // namespace

// A reader given arbitrary text either reads items or throws SerializationError; nothing
// else escapes and (under the sanitizers) nothing is read past the end of the input.
TEST(SerializationFuzz, RandomTextOnlyEverThrowsSerializationError)
{
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> kind(0, 9);
    for (int round = 0; round < 20000; ++round) {
        const std::string text = randomText(rng);
        Serialization in(text);
        try {
            for (int item = 0; item < 8 && !in.isEnd(); ++item) {
                readOneItem(in, kind(rng));
            }
        } catch (const SerializationError&) {
        } catch (const std::exception& e) {
            FAIL() << "unexpected " << e.what() << " for text \"" << text << "\"";
        }
    }
}

TEST(SerializationFuzz, RandomValuesRoundTrip)
{
    std::mt19937_64 rng(77);
    for (int round = 0; round < 2000; ++round) {
        const uint64_t bits = rng();
        double d = 0.0;
        static_assert(sizeof d == sizeof bits);
        std::memcpy(&d, &bits, sizeof d);
        const auto i64 = static_cast<int64_t>(rng());
        std::string s(static_cast<std::size_t>(rng() % 60), '\0');
        for (char& c : s) {
            c = static_cast<char>(rng());
        }
        const auto u8 = static_cast<uint8_t>(rng() % 256);

        Serialization out;
        out << d << i64 << s << u8;
        Serialization in(out.str());
        double d2 = 0.0;
        int64_t i2 = 0;
        std::string s2;
        uint8_t u2 = 0;
        in >> d2;
        in >> i2 >> s2;
        if (d == d2 || (d != d && d2 != d2)) {
            SUCCEED();
        } else {
            ADD_FAILURE() << "double " << out.str();
        }
        EXPECT_EQ(i2, i64);
        EXPECT_EQ(s2, s);
        // a whitespace byte does not survive the reader, which skips it
        if (!std::isspace(u8)) {
            in >> u2;
            EXPECT_EQ(u2, u8);
            EXPECT_TRUE(in.isEnd());
        }
    }
}
