// The fire control between two processes on loopback: the computer's reports reach a user
// that joins later, every input of a user reaches the computer with its values, and inputs
// removed again, or left behind by a user that ends, reach it as key, defaults and IsRemoved.

#include "FireCtrlCase.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

using namespace korvan::test::firectrl;
using pelmo::test::PeerProcess;

namespace {

std::string lineAfter(PeerProcess& peer, const std::string& start)
{
    std::string rest;
    EXPECT_TRUE(pelmo::test::waitUntil([&] {
        for (const auto& line : peer.lines()) {
            if (line.rfind(start, 0) == 0) {
                rest = line.substr(start.size());
                return true;
            }
        }
        return false;
    }, std::chrono::seconds(30))) << ::testing::PrintToString(peer.lines());
    return rest;
}

}  // namespace

// The computer on the service name args[0]: reports everything, then serves until killed.
PELMO_PEER_ROLE(fireCtrlComputer)
{
    ModuleCase<FireCtrl>().serve(testSession(), args.at(0));
    return 0;
}

// A user on the service name args[0]: sets muzzle velocities of two ammunitions and the wind,
// waits until the computer reports a status, and ends, leaving its inputs behind.
PELMO_PEER_ROLE(fireCtrlUser)
{
    struct StatusSeen : M_FireCtrl::IClient {
        void ReportFireCtrlStatus(const M_FireCtrl::FireCtrlStatusType&, bool IsRemoved) override
        {
            seen = !IsRemoved;
        }
        std::atomic<bool> seen{false};
    } status;
    auto session = testSession();
    auto client = M_FireCtrl::Client::createCustom(session, args.at(0), status);
    client->ConfigSetMuzzleVelocity("A", {1650.0}, false);
    client->ConfigSetMuzzleVelocity("B", {1700.0}, false);
    client->ConfigFireCtrlWind(FireCtrl::wind("north"), false);
    std::cout << "user " << actorOf(session, args.at(0), false, "M_FireCtrl")->actorId() << std::endl;
    return pelmo::test::waitUntil([&] { return status.seen.load(); }, std::chrono::seconds(30)) ? 0 : 1;
}

namespace {

// A user of a computer running in a peer process: sends only, and tells its own lines apart.
class FireCtrlUser : public ::testing::Test {
protected:
    void join(const std::string& serviceName)
    {
        peer = std::make_unique<PeerProcess>("fireCtrlComputer", std::vector<std::string>{serviceName});
        lineAfter(*peer, "ready ");
        client = std::make_unique<M_FireCtrl::Client>(M_FireCtrl::Client::createWriteOnly(session, serviceName));
        const auto actor = actorOf(session, serviceName, false, "M_FireCtrl");
        ASSERT_TRUE(actor);
        by = " from " + actor->actorId() + " op ";
    }
    // The line the computer prints for `local` as sent by this user.
    std::string arrived(const std::string& local) const { return local + by + local.substr(0, local.find(' ')); }

    std::unique_ptr<PeerProcess> peer;
    SessionPtr session = testSession();
    std::unique_ptr<M_FireCtrl::Client> client;
    std::string by;
};

}  // namespace

TEST(FireCtrlEndToEnd, ReportsReachALateUserAndEveryInputReachesTheComputer)
{
    PeerProcess peer("fireCtrlComputer", {"fcAll"});
    const std::string computer = lineAfter(peer, "ready ");
    ASSERT_FALSE(computer.empty());
    ModuleCase<FireCtrl>().check(testSession(), "fcAll", peer, computer);
}

// The payload of a removal is not looked at: only the key travels, and everything else
// arrives as its default, also where a member names a scenario without being a key.
TEST_F(FireCtrlUser, RemovedInputsReachTheComputerAsKeyAndDefaults)
{
    join("fcRemove");
    const M_Common::LinearVelocityOptionalType wind = FireCtrl::wind("n");
    using M_FireCtrl::TargetScenarioKind::Airburst_Ammunition_Fire;

    (*client)->ConfigSetMuzzleVelocity("A", {1650.0}, false);
    (*client)->ConfigSetMuzzleVelocity("B", {1700.0}, false);
    (*client)->ConfigSetTargetScenario(Airburst_Ammunition_Fire, "burst-3", false);
    (*client)->ConfigFireCtrlWind(wind, false);
    (*client)->ConfigSetCoincidenceWindowSize("main-gun", window(), false);
    for (const std::string& line : {say("ConfigSetMuzzleVelocity", "A", std::vector<double>{1650.0}, false),
                                    say("ConfigSetMuzzleVelocity", "B", std::vector<double>{1700.0}, false),
                                    say("ConfigSetTargetScenario", Airburst_Ammunition_Fire, "burst-3", false),
                                    say("ConfigFireCtrlWind", wind, false),
                                    say("ConfigSetCoincidenceWindowSize", "main-gun", window(), false)}) {
        EXPECT_TRUE(peer->waitForLine(arrived(line))) << arrived(line);
    }

    const std::vector<std::pair<std::function<void()>, std::string>> removals = {
        {[&] { (*client)->ConfigSetMuzzleVelocity("A", {1650.0}, true); },
         say("ConfigSetMuzzleVelocity", "A", std::vector<double>{}, true)},
        {[&] { (*client)->ConfigSetTargetScenario(Airburst_Ammunition_Fire, "burst-3", true); },
         say("ConfigSetTargetScenario", M_FireCtrl::TargetScenarioKind::Single_Fire, "", true)},
        {[&] { (*client)->ConfigFireCtrlWind(wind, true); },
         say("ConfigFireCtrlWind", M_Common::LinearVelocityOptionalType{}, true)},
        {[&] { (*client)->ConfigSetCoincidenceWindowSize("main-gun", window(), true); },
         say("ConfigSetCoincidenceWindowSize", "main-gun", M_FireCtrl::CoincidenceWindowType(), true)},
    };
    for (const auto& removal : removals) {
        removal.first();
        EXPECT_TRUE(peer->waitForLine(arrived(removal.second)))
            << arrived(removal.second) << "\n" << ::testing::PrintToString(peer->lines());
    }
    // Ammunition B is another instance and stays.
    const std::string removedB = say("ConfigSetMuzzleVelocity", "B", std::vector<double>{}, true);
    for (const auto& line : peer->lines()) {
        EXPECT_NE(line.rfind(removedB, 0), 0u) << line;
    }
}

// A number without an enumerator is written as the enumerator of value 0.
TEST_F(FireCtrlUser, ModeWithoutEnumeratorArrivesAsTheFirstEnumerator)
{
    join("fcEnum");
    (*client)->ConfigSetBallisticMode(static_cast<M_FireCtrl::BallisticModeKind::Type>(7), false);
    const std::string line = arrived(say("ConfigSetBallisticMode", M_FireCtrl::BallisticModeKind::Ignore_Ballistic, false));
    EXPECT_TRUE(peer->waitForLine(line)) << line << "\n" << ::testing::PrintToString(peer->lines());
}

// A user that ends leaves its inputs behind: the computer receives each instance again as a
// removal, with its key, from that user.
TEST(FireCtrlEndToEnd, InputsOfAUserThatEndsReachTheComputerAsRemovals)
{
    Out received(Out::Kind::Delivered);
    FireCtrl::Provider computer(received);
    auto session = testSession();
    auto service = M_FireCtrl::Service::createCustom(session, "fcLeave", computer);
    PeerProcess peer("fireCtrlUser", {"fcLeave"});
    const std::string user = lineAfter(peer, "user ");
    ASSERT_FALSE(user.empty());
    const std::string by = " from " + user + " op ";
    const M_Common::LinearVelocityOptionalType wind = FireCtrl::wind("north");
    EXPECT_TRUE(received.lines.waitFor(say("ConfigSetMuzzleVelocity", "A", std::vector<double>{1650.0}, false) + by +
                                       "ConfigSetMuzzleVelocity"));
    EXPECT_TRUE(received.lines.waitFor(say("ConfigSetMuzzleVelocity", "B", std::vector<double>{1700.0}, false) + by +
                                       "ConfigSetMuzzleVelocity"));
    EXPECT_TRUE(received.lines.waitFor(say("ConfigFireCtrlWind", wind, false) + by + "ConfigFireCtrlWind"));

    service->ReportFireCtrlStatus(fullStatus(), false);
    EXPECT_EQ(peer.waitForExit(), 0);
    for (const std::string& line : {say("ConfigSetMuzzleVelocity", "A", std::vector<double>{}, true),
                                    say("ConfigSetMuzzleVelocity", "B", std::vector<double>{}, true),
                                    say("ConfigFireCtrlWind", M_Common::LinearVelocityOptionalType{}, true)}) {
        const std::string from = line + by + line.substr(0, line.find(' '));
        EXPECT_TRUE(received.lines.waitFor(from)) << from << "\n" << ::testing::PrintToString(received.lines.all());
    }
}
