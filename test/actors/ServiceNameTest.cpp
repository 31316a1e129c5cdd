/*
 * Pins down which service names the two name checks refuse, which they only warn about, and the
 * exact wording of the exception and the log line. The parameterised cases feed one name at a time
 * to checkApiServiceName and look at the outcome, while the separate tests compare whole messages
 * built from the shared text constants. A LogCapture has to exist before the check runs, since it
 * is searched afterwards for what the check logged. The last test covers the helpers that build
 * interface and endpoint class names.
 */
#include "pelmo/actors/ServiceName.hpp"

#include "LogText.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using pelmo::actors::checkApiServiceName;
using pelmo::actors::checkServiceNameIntern;

// Starts with the quote that closes the name, so an expected message is the prefix with its
// opening quote, the name, then this text.
const std::string kLengthText = "\" is invalid. Expected: 1 to 64 characters [a-zA-Z0-9_]";
const std::string kAsteriskNote =
    " (asterisk '*' found in serviceName: this is not supported any more. Please contact "
    "pelmo-Team for help. Maybe OO-API, especially MonitorSession helps)";
const std::string kOddCharsWarning = "contains characters not in [a-zA-Z0-9_] -";

// Only std::logic_error is caught, so another exception type escapes and fails the test. The
// marker text equals no expected message, so a check that accepts the name fails the comparison
// readably.
std::string thrownText(void (*check)(const std::string&), const std::string& name)
{
    try {
        check(name);
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "<nothing thrown>";
}

struct ApiNameCase {
    std::string name;
    bool refused;
    bool warned;
};

class ApiServiceName : public ::testing::TestWithParam<ApiNameCase> {};

TEST_P(ApiServiceName, RefusesOrWarnsAsTheNameDeserves)
{
    const ApiNameCase& c = GetParam();
    pelmo::test::LogCapture log;
    if (c.refused) {
        EXPECT_THROW(checkApiServiceName(c.name), std::logic_error);
    } else {
        EXPECT_NO_THROW(checkApiServiceName(c.name));
    }
    // Checked for refused names too: "a*b" has a character outside the set, yet must end in the
    // exception without this warning.
    EXPECT_EQ(log.contains(kOddCharsWarning), c.warned) << pelmo::test::logText(log);
}

// 64 and 65 characters sit on both sides of the length limit. The two bytes after "caf" are one
// UTF-8 letter and count as odd characters, so that name passes with a warning.
INSTANTIATE_TEST_SUITE_P(
    Names, ApiServiceName,
    ::testing::Values(ApiNameCase{"a", false, false},
                      ApiNameCase{std::string(64, 'x'), false, false},
                      ApiNameCase{"front_left", false, false},
                      ApiNameCase{"Cam01", false, false},
                      ApiNameCase{"front-left", false, true},
                      ApiNameCase{"front left", false, true},
                      ApiNameCase{"caf\xc3\xa9", false, true},
                      ApiNameCase{"", true, false},
                      ApiNameCase{std::string(65, 'x'), true, false},
                      ApiNameCase{"a*b", true, false},
                      ApiNameCase{"*", true, false}));

TEST(ApiServiceName, LengthFailureNamesTheRuleWithoutTheAsteriskNote)
{
    pelmo::test::LogCapture log;
    // Parentheses matter: with braces the string would hold two characters, the one with code 65
    // and 'x'.
    const std::string name(65, 'x');
    const std::string expected = "ServiceName \"" + name + kLengthText;
    EXPECT_EQ(thrownText(checkApiServiceName, name), expected);
    EXPECT_EQ(thrownText(checkApiServiceName, ""), "ServiceName \"" + kLengthText);
    // the error line carries the same text
    EXPECT_TRUE(log.contains(expected)) << pelmo::test::logText(log);
}

TEST(ApiServiceName, ZeroByteIsRefusedWithTheRuleAndShown)
{
    // The explicit length keeps the zero byte; built from the literal alone, the name would end
    // after "ab" and be accepted.
    const std::string name("ab\0cd", 5);
    EXPECT_THROW(checkApiServiceName(name), std::logic_error);
    EXPECT_EQ(thrownText(checkApiServiceName, name), "ServiceName \"ab\\0cd" + kLengthText);
}

TEST(ApiServiceName, AsteriskAddsTheNote)
{
    EXPECT_EQ(thrownText(checkApiServiceName, "a*b"), "ServiceName \"a*b" + kLengthText + kAsteriskNote);
}

TEST(ApiServiceName, WarningQuotesTheName)
{
    pelmo::test::LogCapture log;
    checkApiServiceName("front-left");
    EXPECT_TRUE(log.contains("ServiceName \" front-left \" contains characters not in [a-zA-Z0-9_] - "
                             " backward-compatible, interpreted as '_', may result in "
                             "ambiguity/name-clash."))
        << pelmo::test::logText(log);
}

TEST(InternServiceName, RefusesOnlyTheAsterisk)
{
    pelmo::test::LogCapture log;
    EXPECT_EQ(thrownText(checkServiceNameIntern, "a*b"),
              "ServiceName \"a*b\" is invalid. Expected characters [a-zA-Z0-9_]");
    EXPECT_TRUE(log.contains("ServiceName \"a*b\" is invalid. Expected characters [a-zA-Z0-9_]"));
    for (const std::string& accepted : {std::string(), std::string(200, 'x'), std::string("front-left"),
                                        std::string("a b")}) {
        EXPECT_NO_THROW(checkServiceNameIntern(accepted)) << accepted;
    }
    // One capture spans the whole loop, so this single check covers all four accepted names.
    EXPECT_FALSE(log.contains(kOddCharsWarning));
}

TEST(ApiNames, NameTheInterfaceAndTheEndpointClass)
{
    EXPECT_EQ(pelmo::actors::interfaceNameApi(false, "M_Gun"), "M_Gun::IClient");
    EXPECT_EQ(pelmo::actors::interfaceNameApi(true, "M_Camera"), "M_Camera::IService");
    EXPECT_EQ(pelmo::actors::serviceClientNameApi(true, "M_Gun"), "M_Gun::Service");
    EXPECT_EQ(pelmo::actors::serviceClientNameApi(false, "M_Camera"), "M_Camera::Client");
}

}  // namespace
