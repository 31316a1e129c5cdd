// The missile launcher and teleoperation modules between two processes on loopback: a
// launcher service in a peer process meets launcher, effector and teleoperation clients of its
// service name in the test program, each on the topics of the module that declares an operation.

#include "EndpointPeer.hpp"

#include "korvan/api/Effector.hpp"
#include "korvan/api/MissileLauncher.hpp"
#include "korvan/api/Teleoperation.hpp"
#include "korvan/dds/vendor/EffectorTraits.hpp"
#include "korvan/dds/vendor/MissileLauncherTraits.hpp"
#include "korvan/dds/vendor/TeleoperationTraits.hpp"

#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/utils/system.hpp"

#include <LogCapture.hpp>
#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

#include <iostream>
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
using M_MissileLauncher::MissileLauncherStatusType;
using M_Teleoperation::BatteryStatusType;
using M_Teleoperation::RadioConnectionStatusType;
namespace effector = VendorData::M_Effector;
namespace launcher = VendorData::M_MissileLauncher;

namespace {

BatteryStatusType battery(double volts)
{
    BatteryStatusType b;
    b.Voltage = {volts};
    return b;
}

RadioConnectionStatusType radio(M_Teleoperation::RadioLinkConnectionState::Type state)
{
    RadioConnectionStatusType r;
    r.LinkConnectionState = state;
    return r;
}

const std::vector<std::string> batteries = {"B1", "B2"};
const std::vector<std::string> radios = {"R1", "R2"};

// The launcher in the peer: prints what it receives and who sent it, and answers with
// reports. CmdSetSelectedAmmunition("battery/<key>" or "radio/<key>") withdraws that pack or link.
class LauncherProvider : public M_MissileLauncher::IService {
public:
    void CmdArm(bool Enable) override
    {
        std::cout << "CmdArm " << Enable << origin() << std::endl;
        M_Effector::EffectorStatusType status;
        status.Readiness = Enable ? M_Effector::EffectorReadiness::Armed : M_Effector::EffectorReadiness::Loaded;
        reports()->ReportEffectorStatus(status, false);
    }
    void CmdSetSelectedAmmunition(const std::string& Ammunition) override
    {
        std::cout << "CmdSetSelectedAmmunition " << Ammunition << origin() << std::endl;
        const auto slash = Ammunition.find('/');
        const std::string key = Ammunition.substr(slash + 1);
        if (Ammunition.substr(0, slash) == "battery") {
            reports()->ReportBatteryStatus(key, battery(1.0), true);
        } else {
            reports()->ReportRadioConnectionStatus(key, radio(M_Teleoperation::RadioLinkConnectionState::Error), true);
        }
    }
    void ConfigTrajectory(M_MissileLauncher::TrajectoryKind::Type Trajectory) override
    {
        std::cout << "ConfigTrajectory " << Trajectory << origin() << std::endl;
        MissileLauncherStatusType status;
        status.Trajectory = {Trajectory};
        reports()->ReportMissileLauncherStatus(status, false);
    }
    void CmdAllowExternalLoading(bool IsAllowed) override
    {
        std::cout << "CmdAllowExternalLoading " << IsAllowed << origin() << std::endl;
    }

    M_MissileLauncher::IClientPtr reports() { return service->operator->(); }
    M_MissileLauncher::Service* service = nullptr;
};

}  // namespace

// A launcher service (args: service name) that reports on all three modules' topics at once,
// prints "ready <actor id>" and serves until it is killed.
PELMO_PEER_ROLE(launcherService)
{
    auto session = SessionFactory::instance().getSession(pelmo::test::testDomain());
    LauncherProvider provider;
    M_MissileLauncher::Service service = M_MissileLauncher::Service::createCustom(session, args.at(0), provider);
    provider.service = &service;
    auto reports = service.operator->();
    reports->ReportEffectorStatus(M_Effector::EffectorStatusType(), false);
    reports->ReportTeleoperationCtrlSettings(M_Teleoperation::TeleoperationCtrlSettingsType());
    for (std::size_t i = 0; i < batteries.size(); ++i) {
        reports->ReportBatteryStatus(batteries[i], battery(24.0 + i), false);
    }
    // Reached through the second base: the same sender, the teleoperation topic.
    M_Teleoperation::IClient& teleoperation = *reports;
    for (const auto& key : radios) {
        teleoperation.ReportRadioConnectionStatus(key, radio(M_Teleoperation::RadioLinkConnectionState::Connected),
                                                  false);
    }
    reports->ReportMissileLauncherSettings(M_MissileLauncher::MissileLauncherSettingsType(true, true, {"S1"}, false));
    reports->ReportMissileLauncherStatus(MissileLauncherStatusType(), false);
    std::cout << "ready " << actorOf(session, args.at(0), true, "M_MissileLauncher")->actorId() << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

namespace {

// What a teleoperation client program sees of a platform.
class TeleoperationRecorder : public M_Teleoperation::IClient {
public:
    void ReportTeleoperationCtrlSettings(const M_Teleoperation::TeleoperationCtrlSettingsType& Settings) override
    {
        lines.add("ReportTeleoperationCtrlSettings " + text(Settings) + origin());
    }
    void ReportBatteryStatus(const std::string& KeyId, const BatteryStatusType& BatteryStatus, bool IsRemoved) override
    {
        recordRemovable(lines, "ReportBatteryStatus " + KeyId + " " + text(BatteryStatus.Voltage), IsRemoved);
    }
    void ReportRadioConnectionStatus(const std::string& KeyId, const RadioConnectionStatusType& RadioConnectionStatus,
                                     bool IsRemoved) override
    {
        recordRemovable(lines, "ReportRadioConnectionStatus " + KeyId + " " + text(RadioConnectionStatus.LinkConnectionState),
                        IsRemoved);
    }

    Lines lines;
};

class LauncherRecorder : public M_MissileLauncher::IClient {
public:
    void ReportEffectorStatus(const M_Effector::EffectorStatusType& Status, bool IsRemoved) override
    {
        recordRemovable(lines, "ReportEffectorStatus " + text(Status.Readiness), IsRemoved);
    }
    void ReportBatteryStatus(const std::string& KeyId, const BatteryStatusType& BatteryStatus, bool IsRemoved) override
    {
        recordRemovable(lines, "ReportBatteryStatus " + KeyId + " " + text(BatteryStatus.Voltage), IsRemoved);
    }
    void ReportMissileLauncherSettings(const M_MissileLauncher::MissileLauncherSettingsType& Settings) override
    {
        lines.add("ReportMissileLauncherSettings " + text(Settings) + origin());
    }
    void ReportMissileLauncherStatus(const MissileLauncherStatusType& Status, bool IsRemoved) override
    {
        lines.add("ReportMissileLauncherStatus " + text(Status.Trajectory) + (IsRemoved ? " removed" : " kept") +
                  origin());
    }

    Lines lines;
};

class LauncherEndToEnd : public ::testing::Test {
protected:
    std::shared_ptr<pelmo::actors::Session> session = SessionFactory::instance().getSession(pelmo::test::testDomain());
};

}  // namespace

// Effector commands from a launcher client and from a plain effector client, the launcher's
// own configuration and command, and the reports of all three modules, each on its topic.
TEST_F(LauncherEndToEnd, ServiceTakesEffectorCommandsAndReportsOnEveryTopic)
{
    PeerProcess peer("launcherService", {"mlAll"});
    const std::string from = " from " + lineAfter(peer, "ready ");
    LauncherRecorder recorder;
    M_MissileLauncher::Client client = M_MissileLauncher::Client::createCustom(session, "mlAll", recorder);
    M_Effector::Client effectorClient = M_Effector::Client::createWriteOnly(session, "mlAll");
    EXPECT_TRUE(recorder.lines.waitFor("ReportEffectorStatus Type::Undefined kept" + from + " op ReportEffectorStatus"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportBatteryStatus B2 [25] kept" + from + " op ReportBatteryStatus"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportMissileLauncherSettings [IsConfigTrajectorySupported: 1, "
                                       "IsConfigPreselectedMissileStationSupported: 1, SupportedMissileStationList: "
                                       "[S1], IsCmdExternalLoadingSupported: 0]" + from +
                                       " op ReportMissileLauncherSettings"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportMissileLauncherStatus [] kept" + from + " op ReportMissileLauncherStatus"));

    const auto actor = actorOf(session, "mlAll", false, "M_MissileLauncher");
    const auto effectorActor = actorOf(session, "mlAll", false, "M_Effector");
    ASSERT_TRUE(waitForReader<effector::IService::CmdArm>(actor));
    ASSERT_TRUE(waitForReader<effector::IService::CmdArm>(effectorActor));
    ASSERT_TRUE(waitForReader<launcher::IService::CmdAllowExternalLoading>(actor));
    const std::string by = " from " + actor->actorId();

    client->CmdArm(true);
    EXPECT_TRUE(peer.waitForLine("CmdArm 1" + by + " op CmdArm"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportEffectorStatus Type::Armed kept" + from + " op ReportEffectorStatus"));
    effectorClient->CmdArm(false);
    EXPECT_TRUE(peer.waitForLine("CmdArm 0 from " + effectorActor->actorId() + " op CmdArm"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportEffectorStatus Type::Loaded kept" + from + " op ReportEffectorStatus"));

    // A configuration is kept for late joiners: it needs no wait for the reader.
    client->ConfigTrajectory(M_MissileLauncher::TrajectoryKind::Medium);
    EXPECT_TRUE(peer.waitForLine("ConfigTrajectory Type::Medium" + by + " op ConfigTrajectory"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportMissileLauncherStatus [Type::Medium] kept" + from +
                                       " op ReportMissileLauncherStatus"));
    client->CmdAllowExternalLoading(true);
    EXPECT_TRUE(peer.waitForLine("CmdAllowExternalLoading 1" + by + " op CmdAllowExternalLoading"));
}

// A client of the teleoperation module alone sees the launcher's inherited reports; battery
// packs and radio links are instances of their keys, removed one by one.
TEST_F(LauncherEndToEnd, TeleoperationClientSeesPacksAndLinksRemovedOneByOne)
{
    PeerProcess peer("launcherService", {"mlKeys"});
    const std::string from = " from " + lineAfter(peer, "ready ");
    TeleoperationRecorder recorder;
    M_Teleoperation::Client client = M_Teleoperation::Client::createCustom(session, "mlKeys", recorder);
    EXPECT_TRUE(recorder.lines.waitFor("ReportTeleoperationCtrlSettings [AdditionalInfo: []]" + from +
                                       " op ReportTeleoperationCtrlSettings"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportBatteryStatus B1 [24] kept" + from + " op ReportBatteryStatus"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportBatteryStatus B2 [25] kept" + from + " op ReportBatteryStatus"));
    for (const auto& key : radios) {
        EXPECT_TRUE(recorder.lines.waitFor("ReportRadioConnectionStatus " + key + " Type::Connected kept" + from +
                                           " op ReportRadioConnectionStatus"));
    }

    // The teleoperation module has no command: an effector client asks for the removals.
    M_Effector::Client commands = M_Effector::Client::createWriteOnly(session, "mlKeys");
    ASSERT_TRUE(waitForReader<effector::IService::CmdSetSelectedAmmunition>(
        actorOf(session, "mlKeys", false, "M_Effector")));
    const std::string removedBattery = " [] removed" + from + " op ReportBatteryStatus";
    const std::string removedRadio = " Type::Undefined removed" + from + " op ReportRadioConnectionStatus";
    commands->CmdSetSelectedAmmunition("battery/B2");
    EXPECT_TRUE(recorder.lines.waitFor("ReportBatteryStatus B2" + removedBattery));
    commands->CmdSetSelectedAmmunition("radio/R1");
    EXPECT_TRUE(recorder.lines.waitFor("ReportRadioConnectionStatus R1" + removedRadio));
    EXPECT_FALSE(recorder.lines.has("ReportBatteryStatus B1" + removedBattery));
    EXPECT_FALSE(recorder.lines.has("ReportRadioConnectionStatus R2" + removedRadio));

    // The rest goes with the service's writers.
    peer.kill();
    EXPECT_TRUE(recorder.lines.waitFor("ReportBatteryStatus B1" + removedBattery));
    EXPECT_TRUE(recorder.lines.waitFor("ReportRadioConnectionStatus R2" + removedRadio));
}

namespace {

class TeleoperationProvider : public M_Teleoperation::IService {
};

}  // namespace

// The teleoperation service side has no operation: its endpoint warns and reads nothing, and
// its sender still reports; a removal before any report of the instance only logs.
TEST_F(LauncherEndToEnd, TeleoperationServiceReadsNothingAndRemovesOnlyWhatItReported)
{
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Warn);
    TeleoperationProvider provider;
    M_Teleoperation::Service service = M_Teleoperation::Service::createCustom(session, "teleopOnly", provider);
    EXPECT_EQ(log.count("no single overridden method detected."), 1u);
    const auto actor = actorOf(session, "teleopOnly", true, "M_Teleoperation");
    EXPECT_FALSE(actor->topicPoolRead().hasReaders());

    service->ReportBatteryStatus("never", BatteryStatusType(), true);
    EXPECT_TRUE(log.contains("Tried to remove object "));

    TeleoperationRecorder recorder;
    M_Teleoperation::Client client = M_Teleoperation::Client::createCustom(session, "teleopOnly", recorder);
    const std::string from = " from " + actor->actorId();
    service->ReportBatteryStatus("B7", battery(12.0), false);
    EXPECT_TRUE(recorder.lines.waitFor("ReportBatteryStatus B7 [12] kept" + from + " op ReportBatteryStatus"));
    service->ReportBatteryStatus("B7", battery(13.0), true);
    EXPECT_TRUE(recorder.lines.waitFor("ReportBatteryStatus B7 [] removed" + from + " op ReportBatteryStatus"));

    // The entry point of a generated binding takes no list: the same warning, no reader.
    log.clear();
    std::unique_ptr<M_Teleoperation::Service> swig(
        M_Teleoperation::Service::_internalSwigCreate(session, "teleopSwig", provider));
    EXPECT_EQ(log.count("no single overridden method detected."), 1u);
    EXPECT_FALSE(actorOf(session, "teleopSwig", true, "M_Teleoperation")->topicPoolRead().hasReaders());
}
