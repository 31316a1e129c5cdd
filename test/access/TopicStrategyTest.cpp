/*
 * Checks how the topic strategies turn a scoped type name into a topic name. Each case in the
 * first table carries a factory, so one parameterised test builds a fresh strategy and compares
 * its result. Further tests chain a strategy with the character map, or capture the log while a
 * strategy runs. A name outside a strategy's convention still yields a result, and a log entry
 * reports it, so the tests for such names check both.
 */
#include "pelmo/access/TopicStrategies.hpp"

#include "LogQueries.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace pelmo::access;

// Holds a factory instead of a finished strategy. The function type hides the concrete class and
// its constructor arguments, which lets one table mix strategies.
struct NamingCase {
    const char* what;
    std::function<ITopicStrategyPtr()> make;
    std::string typeName;
    std::string topicName;
};

// GoogleTest prints the parameter of a failing case with this operator. Argument-dependent lookup
// finds it because it shares the namespace of NamingCase.
std::ostream& operator<<(std::ostream& os, const NamingCase& c)
{
    return os << c.what << " \"" << c.typeName << "\"";
}

// The arguments are captured by copy, since the factory runs long after this function has returned
// and references to its parameters would dangle. A literal such as "svc" is captured as a pointer,
// which stays valid for the whole run.
template <typename S, typename... Args>
std::function<ITopicStrategyPtr()> make(Args... args)
{
    return [=] { return std::make_shared<S>(args...); };
}

class TopicNaming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(TopicNaming, MapsTypeNameToTopicName)
{
    const NamingCase& c = GetParam();
    EXPECT_EQ(c.make()->get(c.typeName), c.topicName);
}

// Colons are replaced in pairs from the left: "a:::b" holds one pair and a leftover colon,
// "a::::b" two pairs. The rmodel strategy drops "VendorData::" and leaves its constructor argument
// out of the result, whereas the prefix strategy puts its argument in front, with the underscore
// even when it is empty. The character map works on bytes, so the two bytes C3 A4 become two
// underscores. In the first std pattern the underscore of "onWrite_actorInfo" is doubled as well;
// in the second, the one in "pelmo_intern" stays single.
INSTANTIATE_TEST_SUITE_P(
    Strategies, TopicNaming,
    ::testing::Values(
        NamingCase{"rmodel", make<TopicStrategyRmodel>("svc"),
                   "VendorData::M_WideAreaScanCtrl::IService::CmdEnableWideAreaScan",
                   "M_WideAreaScanCtrl_IService_CmdEnableWideAreaScan"},
        NamingCase{"rmodel", make<TopicStrategyRmodel>("svc"), "VendorData::M_Auth::IClient::ReportAuthStatus",
                   "M_Auth_IClient_ReportAuthStatus"},
        NamingCase{"simple", make<TopicStrategySimple>(), "pelmo_intern::ActorInfo", "pelmo_intern_ActorInfo"},
        NamingCase{"replace colons, three", make<TopicStrategyReplaceColons>(), "a:::b", "a_:b"},
        NamingCase{"replace colons, four", make<TopicStrategyReplaceColons>(), "a::::b", "a__b"},
        NamingCase{"replace colons, single", make<TopicStrategyReplaceColons>(), "a:b", "a:b"},
        NamingCase{"remove namespaces", make<TopicStrategyRemoveNamespaces>(), "M_Common::TimeType", "TimeType"},
        NamingCase{"remove namespaces, trailing", make<TopicStrategyRemoveNamespaces>(), "M_Common::", ""},
        NamingCase{"remove namespaces, none", make<TopicStrategyRemoveNamespaces>(), "TimeType", "TimeType"},
        NamingCase{"remove namespaces, short", make<TopicStrategyRemoveNamespaces>(), ":", ":"},
        NamingCase{"prefix", make<TopicStrategyPrefix>("svc"), "Type", "svc_Type"},
        NamingCase{"prefix, empty", make<TopicStrategyPrefix>(""), "Type", "_Type"},
        NamingCase{"map chars, kept", make<TopicStrategyMapChars>(), "Ab_09_z", "Ab_09_z"},
        NamingCase{"map chars, mapped", make<TopicStrategyMapChars>(), "a:b.c-d e", "a_b_c_d_e"},
        NamingCase{"map chars, two-byte character", make<TopicStrategyMapChars>(), "a\xc3\xa4z", "a__z"},
        NamingCase{"map chars, empty", make<TopicStrategyMapChars>(), "", ""},
        NamingCase{"std, second pattern", make<TopicStrategyStd>(), "pelmo_intern::ActorInfo",
                   "pelmo_intern__ActorInfo"},
        NamingCase{"std, upper prefix dropped", make<TopicStrategyStd>(), "M_Common::TimeType", "Common__TimeType"},
        NamingCase{"std, first pattern", make<TopicStrategyStd>(), "ActorInfoDbCaretaker::onWrite_actorInfo",
                   "ActorInfoDbCaretaker__onWrite__actorInfo"}));

// The pool's two stages: a strategy's result passes through the character map.
TEST(TopicNamingPipeline, CharacterMapMakesRemainingColonsSafe)
{
    TopicStrategyReplaceColons replaceColons;
    TopicStrategyMapChars mapChars;
    // The first stage gives "a_:b"; the map then replaces the leftover colon, giving "a__b".
    EXPECT_EQ(mapChars.get(replaceColons.get("a:::b")), "a__b");

    TopicStrategyRmodel rmodel("svc");
    const std::string name = rmodel.get("VendorData::M_WideAreaScanCtrl::IService::CmdEnableWideAreaScan");
    // The rmodel result already consists of letters, digits and underscores, so the second stage
    // must not alter it.
    EXPECT_EQ(mapChars.get(name), name);
}

TEST(TopicStrategyRmodel, GeneratedTypeNameLogsNothing)
{
    pelmo::test::LogCapture capture;
    TopicStrategyRmodel rmodel("svc");
    rmodel.get("VendorData::M_Auth::IClient::ReportAuthStatus");
    // This text begins both error messages defined below, so its absence rules out either of them.
    EXPECT_FALSE(containsAt(capture, pelmo::utils::log::Level::Error, "TopicStrategyRmodel::get"));
}

struct RmodelErrorCase {
    std::string typeName;
    std::string topicName;
    std::string message;
};

class RmodelOutsideConvention : public ::testing::TestWithParam<RmodelErrorCase> {};

// The error does not stop the conversion: the caller gets the whole name with its colons replaced,
// and "VendorData" is not cut off.
TEST_P(RmodelOutsideConvention, LogsErrorAndReturnsColonReplacedName)
{
    const RmodelErrorCase& c = GetParam();
    pelmo::test::LogCapture capture;
    TopicStrategyRmodel rmodel("svc");
    EXPECT_EQ(rmodel.get(c.typeName), c.topicName);
    EXPECT_TRUE(containsAt(capture, pelmo::utils::log::Level::Error, c.message)) << allLines(capture);
}

const std::string kNotVendor = "TopicStrategyRmodel::get:  typeName does not start with \" VendorData_ \" ";
const std::string kUnderscores =
    "TopicStrategyRmodel::get:  typeName contains to many underscores after \" VendorData_ \" ";

// A bare "VendorData" fails the prefix check because no separator follows it. In the last case the
// replaced separator and the underscore of "_M_X" meet, so two underscores follow "VendorData".
INSTANTIATE_TEST_SUITE_P(Names, RmodelOutsideConvention,
                         ::testing::Values(RmodelErrorCase{"pelmo_intern::ActorInfo", "pelmo_intern_ActorInfo", kNotVendor},
                                           RmodelErrorCase{"VendorData", "VendorData", kNotVendor},
                                           RmodelErrorCase{"VendorData::_M_X::IService::CmdA", "VendorData__M_X_IService_CmdA",
                                                           kUnderscores}));

TEST(TopicStrategyStd, UnmatchedNameIsReturnedUnchangedWithWarning)
{
    pelmo::test::LogCapture capture;
    // The variable hides the namespace only for plain uses of the name. Before "::" the lookup
    // ignores variables, so std::string below still compiles.
    TopicStrategyStd std;
    const std::string name = "VendorData::M_Auth::IClient::ReportAuthStatus";
    // The name has three separators and fits neither pattern. It comes back with its colons, so a
    // caller needing a plain identifier still has to map it.
    EXPECT_EQ(std.get(name), name);
    EXPECT_TRUE(containsAt(capture, pelmo::utils::log::Level::Warn,
                                   "TopicStrategyStd::get: could not match typeName\" " + name + " \" to regexes. "))
        << allLines(capture);
}

}  // namespace
