// The safety unit, alignment, meteorological sensor, aiming mark and Kelm sensor modules
// between two processes on loopback: a peer serves a module, the test program is its client.

#include "AuxCase.hpp"

#include "korvan/api/AimingMark.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

using namespace korvan::test::aux;
using korvan::test::text;
using pelmo::actors::SessionFactory;
using pelmo::test::PeerProcess;

// Serves the module args[0] under the service name args[1] until it is killed.
PELMO_PEER_ROLE(auxService)
{
    // The first argument is the module and the second the service name, the order in which the
    // tests below fill the list for PeerProcess. With at(), a missing argument throws instead of
    // being read past the end.
    auxCase(args.at(0))->serve(SessionFactory::instance().getSession(pelmo::test::testDomain()), args.at(1));
    return 0;
}

namespace {

// Waits up to 30 seconds for the peer's line that starts with "ready " and returns the rest of it,
// so "ready 7-3" gives "7-3". A timeout records a failure with the peer's output but does not stop
// the test: the result is then empty, and a caller that needs the id has to check it.
std::string readyActor(PeerProcess& peer)
{
    std::string actor;
    EXPECT_TRUE(pelmo::test::waitUntil([&] {
        for (const auto& line : peer.lines()) {
            // A search limited to position 0 accepts the word only at the start of the line; "not
            // ready yet" does not match.
            if (line.rfind("ready ", 0) == 0) {
                actor = line.substr(6);
                return true;
            }
        }
        return false;
    }, std::chrono::seconds(30))) << ::testing::PrintToString(peer.lines());
    return actor;
}

class AuxEndToEnd : public ::testing::TestWithParam<std::shared_ptr<AuxCase>> {
protected:
    // Both processes take their session from testDomain(); with different domains they would not
    // discover each other.
    SessionPtr session = SessionFactory::instance().getSession(pelmo::test::testDomain());
};

}  // namespace

TEST_P(AuxEndToEnd, EveryOperationArrivesWithItsValuesAndKeyedReportsAreWithdrawn)
{
    // The name is derived from the module, so M_AimingMark is served as "auxM_AimingMark" and
    // stays apart from "auxRemoval" and "auxKind" of the tests further down.
    const std::string serviceName = "aux" + GetParam()->module();
    PeerProcess peer("auxService", {GetParam()->module(), serviceName});
    const std::string service = readyActor(peer);
    // The expectation inside readyActor is not fatal, so the test has to stop here itself before
    // an empty id is handed to check().
    ASSERT_FALSE(service.empty());
    GetParam()->check(session, serviceName, peer, service);
}

INSTANTIATE_TEST_SUITE_P(Modules, AuxEndToEnd, ::testing::ValuesIn(auxCases()),
                         [](const ::testing::TestParamInfo<std::shared_ptr<AuxCase>>& info) {
                             // GoogleTest accepts only letters, digits and underscores in this
                             // suffix and needs it to be unique, so two cases must not return the
                             // same module name.
                             return info.param->module();
                         });

namespace {

class AimingMarkEndToEnd : public ::testing::Test {
protected:
    SessionPtr session = SessionFactory::instance().getSession(pelmo::test::testDomain());
};

}  // namespace

// Each keyed configuration instance is removed on its own: the service gets its key, default
// values and IsRemoved, while the instances not yet removed stay.
TEST_F(AimingMarkEndToEnd, KeyedConfigurationsAreRemovedOneByOneOnTheServiceSide)
{
    PeerProcess peer("auxService", {"M_AimingMark", "auxRemoval"});
    // Only the waiting matters here; the id of the service is not used in this test.
    readyActor(peer);
    M_AimingMark::Client client = M_AimingMark::Client::createWriteOnly(session, "auxRemoval");
    // The expected lines name the sender, so the client's actor must be found before they can be
    // put together. The assertion protects the dereference that follows.
    const auto actor = actorOf(session, "auxRemoval", false, "M_AimingMark");
    ASSERT_TRUE(actor);
    // For a client with the id 7-3 this is " from 7-3 op ", to which each expectation adds the
    // operation name.
    const std::string by = " from " + actor->actorId() + " op ";
    const M_Common::ColourStyleType style({M_Common::ColourScheme::HSV}, {7u}, {}, {50.0}, {});

    client->ConfigVisibility("cross", true, false);
    client->ConfigColourStyle("cross", style, false);
    client->ConfigAllowExternalControl("cross", true, false);
    // The "nato" instance is never removed. It shares its operation with the first removal of
    // "cross" and differs from it in the key alone.
    client->ConfigVisibility("nato", true, false);
    // Waiting for all four lines before the first removal ensures that each removal meets an
    // instance the service has already received.
    EXPECT_TRUE(peer.waitForLine(say("ConfigVisibility", "cross", true, false) + by + "ConfigVisibility"));
    EXPECT_TRUE(peer.waitForLine(say("ConfigColourStyle", "cross", style, false) + by + "ConfigColourStyle"));
    EXPECT_TRUE(peer.waitForLine(say("ConfigAllowExternalControl", "cross", true, false) + by +
                                 "ConfigAllowExternalControl"));
    EXPECT_TRUE(peer.waitForLine(say("ConfigVisibility", "nato", true, false) + by + "ConfigVisibility"));

    // Each entry pairs a removal with the line it must cause. The client still passes true or the
    // HSV style along with IsRemoved, yet the expected lines hold false and a default style: the
    // value given with a removal does not reach the service.
    const std::vector<std::pair<std::function<void()>, std::string>> removals = {
        {[&] { client->ConfigVisibility("cross", true, true); },
         say("ConfigVisibility", "cross", false, true) + by + "ConfigVisibility"},
        {[&] { client->ConfigColourStyle("cross", style, true); },
         say("ConfigColourStyle", "cross", M_Common::ColourStyleType(), true) + by + "ConfigColourStyle"},
        {[&] { client->ConfigAllowExternalControl("cross", true, true); },
         say("ConfigAllowExternalControl", "cross", false, true) + by + "ConfigAllowExternalControl"}};
    for (std::size_t i = 0; i < removals.size(); ++i) {
        removals[i].first();
        EXPECT_TRUE(peer.waitForLine(removals[i].second)) << ::testing::PrintToString(peer.lines());
        // After removal i, the lines of the later removals must still be absent: with i = 0
        // entries 1 and 2 are checked, with i = 2 none is left. A removal that took the other
        // "cross" instances with it would fail here.
        for (std::size_t later = i + 1; later < removals.size(); ++later) {
            const auto lines = peer.lines();
            EXPECT_EQ(std::find(lines.begin(), lines.end(), removals[later].second), lines.end());
        }
    }
    const auto lines = peer.lines();
    // IsRemoved is the last value before the sender, so " 1 from " marks a removal. Exactly three
    // such lines rule out both a repeated removal and one for "nato".
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find(" 1 from ") != std::string::npos; }),
              3);
}

// A kind without a name travels as its number and prints as it, never as "no such enum".
TEST_F(AimingMarkEndToEnd, KindWithoutNameTravelsAndPrintsAsItsNumber)
{
    PeerProcess peer("auxService", {"M_AimingMark", "auxKind"});
    readyActor(peer);
    // Only the settings report is overridden; ReportAimingMark keeps the behaviour of the base
    // class.
    class Settings : public M_AimingMark::IClient {
    public:
        void ReportAimingMarkSettings(const M_AimingMark::AimingMarkSettingsType& Settings) override
        {
            lines.add(text(Settings));
        }
        korvan::test::Lines lines;
    } settings;
    // Locals are destroyed in reverse order, so the client declared after settings goes first and
    // does not outlive the object it was given.
    M_AimingMark::Client client = M_AimingMark::Client::createCustom(session, "auxKind", settings);
    // The test sends no command, so the report has to come from the served module by itself. The
    // kind 1 of "cross" has a name while the 9 of "odd" has none, and both must print as plain
    // numbers.
    EXPECT_TRUE(settings.lines.waitFor("[SupportedAimingMarkList: [[AimingMarkName: cross, TypeOfAimingMark: 1], "
                                       "[AimingMarkName: odd, TypeOfAimingMark: 9]], IsSetVisibilitySupported: 1, "
                                       "IsAllowExternalControlSupported: 0]"))
        << ::testing::PrintToString(settings.lines.all());
}
