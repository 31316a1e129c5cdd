#pragma once

// A value's text form on both sides: as it is, and after its conversion to the topic twin, so
// that a member lost or moved by the conversion shows. Include it after the conversion headers
// of the modules whose values it prints: the conversion is found where this is included.

#include "TextOf.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace korvan::test {

struct TextCase {
    const char* what;
    std::string interfaceText;
    std::string topicText;
    std::string expected;
};

template <typename T>
TextCase both(const char* what, const T& value, std::string expected)
{
    return {what, text(value), text(pelmo_intern_writer::rmodel2vendor(value)), std::move(expected)};
}

inline void expectTextForms(const std::vector<TextCase>& cases)
{
    for (const auto& c : cases) {
        EXPECT_EQ(c.interfaceText, c.expected) << c.what;
        EXPECT_EQ(c.topicText, c.expected) << c.what;
    }
}

}  // namespace korvan::test
