// The effector and gun modules between two processes on loopback: a gun service in a peer
// process meets gun and plain effector clients of its service name in the test program.

#include "EndpointPeer.hpp"

#include "korvan/api/Effector.hpp"
#include "korvan/api/Gun.hpp"
#include "korvan/dds/vendor/EffectorTraits.hpp"
#include "korvan/dds/vendor/GunTraits.hpp"
#include "korvan/impl/Gun.hpp"

#include "pelmo/actors/CallbackInfo.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/dds/topic/Topic.hpp"
#include "pelmo/utils/callback/Wrapper.hpp"
#include "pelmo/utils/system.hpp"

#include <ErrorText.hpp>
#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using korvan::test::actorOf;
using korvan::test::Lines;
using korvan::test::lineAfter;
using korvan::test::origin;
using korvan::test::recordRemovable;
using korvan::test::text;
using korvan::test::waitForReader;
using pelmo::actors::SessionFactory;
using pelmo::test::PeerProcess;
using pelmo::test::waitUntil;
namespace effector = VendorData::M_Effector;
namespace gun = VendorData::M_Gun;

namespace {

M_Effector::EffectorStatusType statusOf(M_Effector::EffectorReadiness::Type readiness)
{
    M_Effector::EffectorStatusType status;
    status.Readiness = readiness;
    status.IsSafetyEnabled = {true};
    return status;
}

M_Effector::EffectorSettingsType gunSettings()
{
    M_Effector::EffectorSettingsType settings;
    settings.TypeOfEffector.EnumeratedValue = {M_Effector::EffectorCategoryKind::Machine_Gun};
    settings.EffectorName = "mg";
    settings.IsArmSupported = true;
    settings.IsFireSupported = true;
    return settings;
}

const std::vector<std::pair<std::string, std::string>> tubes = {{"r1", "c1"}, {"r1", "c2"}, {"r2", "c1"}};

// The gun in the peer: prints every command with its value and who sent it, and answers with
// reports. CmdSetSelectedAmmunition("row/column") withdraws that tube's status.
class GunProvider : public M_Gun::IService {
public:
    void CmdArm(bool Enable) override
    {
        std::cout << "CmdArm " << Enable << origin() << std::endl;
        reports()->ReportEffectorStatus(statusOf(Enable ? M_Effector::EffectorReadiness::Armed
                                                        : M_Effector::EffectorReadiness::Not_Ready_To_Fire),
                                        false);
    }
    void CmdFire(bool IsFiring) override
    {
        std::cout << "CmdFire " << IsFiring << origin() << std::endl;
        reports()->ReportEffectorStatus(statusOf(M_Effector::EffectorReadiness::Firing), false);
    }
    void CmdSetSelectedAmmunition(const std::string& Ammunition) override
    {
        std::cout << "CmdSetSelectedAmmunition " << Ammunition << origin() << std::endl;
        const auto slash = Ammunition.find('/');
        reports()->ReportEffectorTubeStatus(Ammunition.substr(0, slash), Ammunition.substr(slash + 1),
                                            M_Effector::EffectorTubeStatusType(9, "AP", {}), true);
    }
    void CmdSetFireMode(M_Gun::FireMode::Type Mode) override
    {
        std::cout << "CmdSetFireMode " << Mode << origin() << std::endl;
        reports()->ReportGunStatus(M_Gun::GunStatusType(M_Gun::FiringMechanismPosition::Cocked, Mode, 0.5, {12u}, false),
                                   false);
    }
    void CmdEndOfBeltOverride(bool IsEnabled) override
    {
        std::cout << "CmdEndOfBeltOverride " << IsEnabled << origin() << std::endl;
    }

    M_Gun::IClientPtr reports() { return service->operator->(); }
    M_Gun::Service* service = nullptr;
};

}  // namespace

// A gun service (args: service name) that reports settings, status and three tubes at once,
// prints "ready <actor id>" and serves until it is killed.
PELMO_PEER_ROLE(gunService)
{
    auto session = SessionFactory::instance().getSession(pelmo::test::testDomain());
    GunProvider provider;
    M_Gun::Service service = M_Gun::Service::createCustom(session, args.at(0), provider);
    provider.service = &service;
    auto reports = service.operator->();
    reports->ReportEffectorSettings(gunSettings());
    reports->ReportEffectorStatus(statusOf(M_Effector::EffectorReadiness::Loaded), false);
    reports->ReportGunSettings(M_Gun::GunSettingsType(true, true, false));
    reports->ReportGunStatus(M_Gun::GunStatusType(), false);
    for (const auto& tube : tubes) {
        reports->ReportEffectorTubeStatus(tube.first, tube.second, M_Effector::EffectorTubeStatusType(-1, "HE", {}),
                                          false);
    }
    std::cout << "ready " << actorOf(session, args.at(0), true, "M_Gun")->actorId() << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

// A gun client (args: service name) that arms the gun and sets its fire mode once the
// service reads both, prints "sent" and waits to be killed.
PELMO_PEER_ROLE(gunClient)
{
    auto session = SessionFactory::instance().getSession(pelmo::test::testDomain());
    M_Gun::Client client = M_Gun::Client::createWriteOnly(session, args.at(0));
    const auto actor = actorOf(session, args.at(0), false, "M_Gun");
    if (!waitForReader<effector::IService::CmdArm>(actor) || !waitForReader<gun::IService::CmdSetFireMode>(actor)) {
        std::cout << "no service" << std::endl;
        return 1;
    }
    client->CmdArm(true);
    client->CmdSetFireMode(M_Gun::FireMode::Burst_Fire);
    std::cout << "sent " << actor->actorId() << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

namespace {

// What an effector client program sees of a weapon.
class EffectorRecorder : public M_Effector::IClient {
public:
    void ReportEffectorSettings(const M_Effector::EffectorSettingsType& Settings) override
    {
        lines.add("ReportEffectorSettings " + text(Settings) + origin());
    }
    void ReportEffectorStatus(const M_Effector::EffectorStatusType& Status, bool IsRemoved) override
    {
        recordRemovable(lines, "ReportEffectorStatus " + text(Status.Readiness), IsRemoved);
    }
    void ReportEffectorTubeStatus(const std::string& KeyTubeRowId, const std::string& KeyTubeColumnId,
                                  const M_Effector::EffectorTubeStatusType& Status, bool IsRemoved) override
    {
        recordRemovable(lines, "ReportEffectorTubeStatus " + KeyTubeRowId + "/" + KeyTubeColumnId + " " + text(Status),
                        IsRemoved);
    }

    Lines lines;
};

class GunRecorder : public M_Gun::IClient {
public:
    void ReportEffectorStatus(const M_Effector::EffectorStatusType& Status, bool IsRemoved) override
    {
        recordRemovable(lines, "ReportEffectorStatus " + text(Status.Readiness), IsRemoved);
    }
    void ReportEffectorTubeStatus(const std::string& KeyTubeRowId, const std::string& KeyTubeColumnId,
                                  const M_Effector::EffectorTubeStatusType& Status, bool IsRemoved) override
    {
        recordRemovable(lines, "ReportEffectorTubeStatus " + KeyTubeRowId + "/" + KeyTubeColumnId + " " + text(Status),
                        IsRemoved);
    }
    void ReportGunSettings(const M_Gun::GunSettingsType& Settings) override
    {
        lines.add("ReportGunSettings " + text(Settings) + origin());
    }
    void ReportGunStatus(const M_Gun::GunStatusType& Status, bool IsRemoved) override
    {
        recordRemovable(lines, "ReportGunStatus " + text(Status), IsRemoved);
    }

    Lines lines;
};

class GunEndToEnd : public ::testing::Test {
protected:
    std::shared_ptr<pelmo::actors::Session> session = SessionFactory::instance().getSession(pelmo::test::testDomain());
};

const std::string defaultGunStatus = "[MechanismPosition: Type::Unknown, FiringMode: Type::Unknown, FiringDuration: 0, "
                                     "BarrelUsageCountTotal: [], IsEndOfBeltOverrideEnabled: 0]";

}  // namespace

// Inherited commands on the effector topics and own ones on the gun topics; the service's
// answers come back the same ways. When the service goes, its keyed reports are removed.
TEST_F(GunEndToEnd, GunClientArmsAndFiresThroughInheritedAndOwnOperations)
{
    PeerProcess peer("gunService", {"gunArm"});
    const std::string from = " from " + lineAfter(peer, "ready ");
    GunRecorder recorder;
    M_Gun::Client client = M_Gun::Client::createCustom(session, "gunArm", recorder);
    EXPECT_TRUE(recorder.lines.waitFor("ReportEffectorStatus Type::Loaded kept" + from + " op ReportEffectorStatus"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportGunSettings [IsCmdSetFiringMechanismPositionSupported: 1, "
                                       "IsCmdSetFireModeSupported: 1, IsCmdEndOfBeltOverrideSupported: 0]" + from +
                                       " op ReportGunSettings"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportGunStatus " + defaultGunStatus + " kept" + from + " op ReportGunStatus"));

    const auto actor = actorOf(session, "gunArm", false, "M_Gun");
    ASSERT_TRUE(waitForReader<effector::IService::CmdArm>(actor));
    ASSERT_TRUE(waitForReader<effector::IService::CmdFire>(actor));
    ASSERT_TRUE(waitForReader<gun::IService::CmdSetFireMode>(actor));
    ASSERT_TRUE(waitForReader<gun::IService::CmdEndOfBeltOverride>(actor));
    const std::string by = " from " + actor->actorId();

    client->CmdArm(true);
    EXPECT_TRUE(peer.waitForLine("CmdArm 1" + by + " op CmdArm"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportEffectorStatus Type::Armed kept" + from + " op ReportEffectorStatus"));
    client->CmdFire(true);
    EXPECT_TRUE(peer.waitForLine("CmdFire 1" + by + " op CmdFire"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportEffectorStatus Type::Firing kept" + from + " op ReportEffectorStatus"));
    client->CmdSetFireMode(M_Gun::FireMode::Continuous_Shot);
    EXPECT_TRUE(peer.waitForLine("CmdSetFireMode Type::Continuous_Shot" + by + " op CmdSetFireMode"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportGunStatus [MechanismPosition: Type::Cocked, FiringMode: "
                                       "Type::Continuous_Shot, FiringDuration: 0.5, BarrelUsageCountTotal: [12], "
                                       "IsEndOfBeltOverrideEnabled: 0] kept" + from + " op ReportGunStatus"));
    client->CmdEndOfBeltOverride(true);
    EXPECT_TRUE(peer.waitForLine("CmdEndOfBeltOverride 1" + by + " op CmdEndOfBeltOverride"));

    // The writers go with the service: keyed reports arrive removed with default values,
    // the keyless settings not at all.
    peer.kill();
    EXPECT_TRUE(recorder.lines.waitFor("ReportGunStatus " + defaultGunStatus + " removed" + from +
                                       " op ReportGunStatus"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportEffectorStatus Type::Undefined removed" + from +
                                       " op ReportEffectorStatus"));
    for (const auto& line : recorder.lines.all()) {
        EXPECT_EQ(line.find("ReportGunSettings [IsCmdSetFiringMechanismPositionSupported: 0"), std::string::npos);
    }
}

// A plain effector client and a gun client of the gun's service name: both get the inherited
// reports and both reach the gun service with inherited commands.
TEST_F(GunEndToEnd, EffectorAndGunClientsOfOneNameReachTheGunService)
{
    PeerProcess peer("gunService", {"gunShared"});
    const std::string from = " from " + lineAfter(peer, "ready ");
    EffectorRecorder effectorRecorder;
    GunRecorder gunRecorder;
    M_Effector::Client effectorClient = M_Effector::Client::createCustom(session, "gunShared", effectorRecorder);
    M_Gun::Client gunClient = M_Gun::Client::createCustom(session, "gunShared", gunRecorder);

    EXPECT_TRUE(effectorRecorder.lines.waitFor("ReportEffectorSettings " + text(gunSettings()) + from +
                                               " op ReportEffectorSettings"));
    EXPECT_TRUE(effectorRecorder.lines.waitFor("ReportEffectorStatus Type::Loaded kept" + from +
                                               " op ReportEffectorStatus"));
    EXPECT_TRUE(gunRecorder.lines.waitFor("ReportEffectorStatus Type::Loaded kept" + from + " op ReportEffectorStatus"));
    // The gun client overrides no settings report: the effector's default body takes it.

    const auto effectorActor = actorOf(session, "gunShared", false, "M_Effector");
    const auto gunActor = actorOf(session, "gunShared", false, "M_Gun");
    ASSERT_TRUE(waitForReader<effector::IService::CmdArm>(effectorActor));
    ASSERT_TRUE(waitForReader<effector::IService::CmdArm>(gunActor));
    effectorClient->CmdArm(true);
    gunClient->CmdArm(false);
    EXPECT_TRUE(peer.waitForLine("CmdArm 1 from " + effectorActor->actorId() + " op CmdArm"));
    EXPECT_TRUE(peer.waitForLine("CmdArm 0 from " + gunActor->actorId() + " op CmdArm"));
    EXPECT_TRUE(effectorRecorder.lines.waitFor("ReportEffectorStatus Type::Armed kept" + from +
                                               " op ReportEffectorStatus"));
    EXPECT_TRUE(effectorRecorder.lines.waitFor("ReportEffectorStatus Type::Not_Ready_To_Fire kept" + from +
                                               " op ReportEffectorStatus"));
}

// Tube status instances are keyed by row and column: each removal takes exactly one.
TEST_F(GunEndToEnd, TubeStatusInstancesAreRemovedOneByOne)
{
    PeerProcess peer("gunService", {"gunTubes"});
    const std::string from = " from " + lineAfter(peer, "ready ") + " op ReportEffectorTubeStatus";
    GunRecorder recorder;
    M_Gun::Client client = M_Gun::Client::createCustom(session, "gunTubes", recorder);
    const std::string kept = " [StatusCode: -1, Ammunition: HE, AdditionalInfo: []] kept" + from;
    const std::string removed = " [StatusCode: 0, Ammunition: , AdditionalInfo: []] removed" + from;
    for (const auto& tube : tubes) {
        EXPECT_TRUE(recorder.lines.waitFor("ReportEffectorTubeStatus " + tube.first + "/" + tube.second + kept));
    }
    const auto actor = actorOf(session, "gunTubes", false, "M_Gun");
    ASSERT_TRUE(waitForReader<effector::IService::CmdSetSelectedAmmunition>(actor));

    client->CmdSetSelectedAmmunition("r1/c2");
    EXPECT_TRUE(recorder.lines.waitFor("ReportEffectorTubeStatus r1/c2" + removed));
    client->CmdSetSelectedAmmunition("r2/c1");
    EXPECT_TRUE(recorder.lines.waitFor("ReportEffectorTubeStatus r2/c1" + removed));
    // Commands are handled in order: after the second removal the first tube was never touched.
    EXPECT_FALSE(recorder.lines.has("ReportEffectorTubeStatus r1/c1" + removed));
    peer.kill();
    EXPECT_TRUE(recorder.lines.waitFor("ReportEffectorTubeStatus r1/c1" + removed));
}

namespace {

// Counts its destruction, so that the test sees each callback object deleted once.
template <typename Wrapper>
class Counted : public Wrapper {
public:
    Counted(typename Wrapper::Function function, std::atomic<int>& deleted)
        : Wrapper(std::move(function)), m_deleted(deleted)
    {
    }
    ~Counted() override { ++m_deleted; }

private:
    std::atomic<int>& m_deleted;
};

// An inherited operation's wrapper names the interface that declares it.
using ArmCallback = pelmo::utils::callback::Wrapper<M_Effector::IService, bool>;
using FireModeCallback = pelmo::utils::callback::Wrapper<M_Gun::IService, M_Gun::FireMode::Type>;

}  // namespace

TEST_F(GunEndToEnd, CallbackMapServiceTakesEffectorWrappersForInheritedOperations)
{
    Lines lines;
    // The last reader lets go of the callback objects in the session's clean-up, which may
    // come after the endpoint's end: the count must outlive this test's frame.
    static std::atomic<int> deleted;
    deleted = 0;
    pelmo::actors::CallbackMap callbacks;
    callbacks["CmdArm"] = {new Counted<ArmCallback>([&](bool enable) {
        lines.add("arm " + std::to_string(enable) + origin());
    }, deleted)};
    callbacks["CmdSetFireMode"] = {
        new Counted<FireModeCallback>([&](M_Gun::FireMode::Type mode) { lines.add("first " + text(mode)); }, deleted),
        new Counted<FireModeCallback>([&](M_Gun::FireMode::Type mode) { lines.add("second " + text(mode)); }, deleted)};
    {
        M_Gun::Service service =
            M_Gun::Service::createCustom(session, "gunMap", callbacks, M_Gun::getMethodsAllIService());
        PeerProcess peer("gunClient", {"gunMap"});
        const std::string by = " from " + lineAfter(peer, "sent ");
        EXPECT_TRUE(lines.waitFor("arm 1" + by + " op CmdArm")) << ::testing::PrintToString(lines.all());
        EXPECT_TRUE(lines.waitFor("second Type::Burst_Fire"));
        const auto all = lines.all();
        const auto first = std::find(all.begin(), all.end(), "first Type::Burst_Fire");
        const auto second = std::find(all.begin(), all.end(), "second Type::Burst_Fire");
        EXPECT_LT(first, second);
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_TRUE(pelmo::test::waitUntil([&] { return deleted == 3; })) << deleted;
    EXPECT_EQ(deleted, 3);
}

namespace {

// Counts the calls it takes; an observer that failed must never reach it.
class CountingGun : public M_Gun::IService {
public:
    void CmdArm(bool) override { ++arms; }
    std::atomic<int> arms{0};
};

}  // namespace

// A reader that cannot be made (here: its topic name is taken by another type) fails the
// creation; the readers made before it go too, so no sample reaches the program's object,
// and the callback objects of a callback map are freed.
TEST_F(GunEndToEnd, ObserverFailingHalfwayLeavesNoReaderBehind)
{
    auto& participant = pelmo::actors::SessionImpl::getSessionImpl(*session)->participant();
    const dds::topic::Topic<gun::IService::CmdSetFiringDuration> blocker(participant.domainParticipant(),
                                                                         "M_Gun_IService_CmdSetFireMode");
    CountingGun program;
    EXPECT_NE(pelmo::test::errorOf([&] { M_Gun::Service::createCustom(session, "gunHalf", program); }), "no error");

    std::atomic<int> deleted{0};
    pelmo::actors::CallbackMap callbacks;
    callbacks["CmdArm"] = {new Counted<ArmCallback>([](bool) {}, deleted)};
    EXPECT_NE(pelmo::test::errorOf([&] {
        M_Gun::Service::createCustom(session, "gunHalfMap", callbacks, M_Gun::getMethodsAllIService());
    }), "no error");
    EXPECT_EQ(deleted, 1);

    // A command sent now finds no reader of the failed service.
    M_Effector::Client client = M_Effector::Client::createWriteOnly(session, "gunHalf");
    const auto actor = actorOf(session, "gunHalf", false, "M_Effector");
    EXPECT_FALSE(waitForReader<effector::IService::CmdArm>(actor, std::chrono::milliseconds(500)));
    client->CmdArm(true);
    EXPECT_EQ(program.arms, 0);
}
