// The wire contract of the effector, gun, missile launcher and teleoperation modules as a
// plain Cyclone participant discovers it. The gun and the launcher write and read their
// inherited operations on their base modules' topics, so each of the three kinds of endpoint
// runs on a service name of its own, and each is checked in its own partition: a gun that
// wrote an effector command on a topic of its own module would show as an extra topic there.

#include "WireDiscovery.hpp"

#include "korvan/api/Effector.hpp"
#include "korvan/api/Gun.hpp"
#include "korvan/api/MissileLauncher.hpp"
#include "korvan/api/Teleoperation.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using korvan::test::WireEndpoints;
using korvan::test::WireOperation;

namespace {

// Every effector operation once, through any endpoints whose senders carry them.
template <typename Endpoints>
void writeEffectorOperations(Endpoints& e)
{
    e.service->ReportEffectorSettings({});
    e.service->ReportEffectorStatus({}, false);
    e.service->ReportEffectorTubeStatus("r", "c", {}, false);
    e.client->CmdSetOperationMode(true);
    e.client->CmdSetTrackingMode(M_Effector::EffectorTrackingMode::Observation);
    e.client->CmdArm(true);
    e.client->CmdFire(true);
    e.client->CmdSetSelectedAmmunition("AP");
    e.client->CmdSetRateOfFire(600.0);
    e.client->CmdSetBurstLength(3);
    e.client->CmdSetAmmunitionCount("AP", 5);
    e.client->CmdSetAmmunitionMaxCount("AP", 50);
    e.client->CmdSetShotCountLifeCycle("AP", 500);
}

template <typename Endpoints>
void writeTeleoperationReports(Endpoints& e)
{
    e.service->ReportTeleoperationCtrlSettings({});
    e.service->ReportBatteryStatus("b", {}, false);
    e.service->ReportRadioConnectionStatus("r", {}, false);
}

constexpr auto kept = DDS_DURABILITY_TRANSIENT_LOCAL;
constexpr auto gone = DDS_DURABILITY_VOLATILE;
const char* const effector = "M_Effector";
const char* const gun = "M_Gun";
const char* const launcher = "M_MissileLauncher";
const char* const teleoperation = "M_Teleoperation";

const std::vector<WireOperation> effectorOperations = {
    {effector, "IService", "CmdSetOperationMode", gone},
    {effector, "IService", "CmdSetTrackingMode", gone},
    {effector, "IService", "CmdArm", gone},
    {effector, "IService", "CmdFire", gone},
    {effector, "IService", "CmdSetSelectedAmmunition", gone},
    {effector, "IService", "CmdSetRateOfFire", gone},
    {effector, "IService", "CmdSetBurstLength", gone},
    {effector, "IService", "CmdSetAmmunitionCount", gone},
    {effector, "IService", "CmdSetAmmunitionMaxCount", gone},
    {effector, "IService", "CmdSetShotCountLifeCycle", gone},
    {effector, "IClient", "ReportEffectorSettings", kept},
    {effector, "IClient", "ReportEffectorStatus", kept},
    {effector, "IClient", "ReportEffectorTubeStatus", kept},
};

// The teleoperation service receives nothing: its module has reports only.
const std::vector<WireOperation> teleoperationOperations = {
    {teleoperation, "IClient", "ReportTeleoperationCtrlSettings", kept},
    {teleoperation, "IClient", "ReportBatteryStatus", kept},
    {teleoperation, "IClient", "ReportRadioConnectionStatus", kept},
};

const std::vector<WireOperation> gunOperations = {
    {gun, "IService", "CmdSetFiringMechanismPosition", gone},
    {gun, "IService", "CmdSetFireMode", gone},
    {gun, "IService", "CmdSetFiringDuration", gone},
    {gun, "IService", "CmdEndOfBeltOverride", gone},
    {gun, "IClient", "ReportGunSettings", kept},
    {gun, "IClient", "ReportGunStatus", kept},
};

const std::vector<WireOperation> launcherOperations = {
    {launcher, "IService", "ConfigPreselectedMissileStation", kept},
    {launcher, "IService", "ConfigTrajectory", kept},
    {launcher, "IService", "CmdAllowExternalLoading", gone},
    {launcher, "IClient", "ReportMissileLauncherSettings", kept},
    {launcher, "IClient", "ReportMissileLauncherStatus", kept},
};

std::vector<WireOperation> joined(std::initializer_list<const std::vector<WireOperation>*> tables)
{
    std::vector<WireOperation> all;
    for (const auto* table : tables) {
        all.insert(all.end(), table->begin(), table->end());
    }
    return all;
}

}  // namespace

// Plain effector and teleoperation endpoints on "effectorwire", gun endpoints on "gunwire",
// launcher endpoints on "launcherwire", each having written every operation of its side once.
PELMO_PEER_ROLE(effectorWireEndpoints)
{
    WireEndpoints<M_Effector::Service, M_Effector::Client> plainEffector("effectorwire");
    writeEffectorOperations(plainEffector);
    WireEndpoints<M_Teleoperation::Service, M_Teleoperation::Client> plainTeleoperation("effectorwire");
    writeTeleoperationReports(plainTeleoperation);

    WireEndpoints<M_Gun::Service, M_Gun::Client> guns("gunwire");
    writeEffectorOperations(guns);
    guns.service->ReportGunSettings({});
    guns.service->ReportGunStatus({}, false);
    guns.client->CmdSetFiringMechanismPosition(M_Gun::FiringMechanismPosition::Cocked);
    guns.client->CmdSetFireMode(M_Gun::FireMode::Burst_Fire);
    guns.client->CmdSetFiringDuration(2.0);
    guns.client->CmdEndOfBeltOverride(true);

    WireEndpoints<M_MissileLauncher::Service, M_MissileLauncher::Client> launchers("launcherwire");
    writeEffectorOperations(launchers);
    writeTeleoperationReports(launchers);
    launchers.service->ReportMissileLauncherSettings({});
    launchers.service->ReportMissileLauncherStatus({}, false);
    launchers.client->ConfigPreselectedMissileStation("S1");
    launchers.client->ConfigTrajectory(M_MissileLauncher::TrajectoryKind::High);
    launchers.client->CmdAllowExternalLoading(true);

    korvan::test::announceReadyAndStay();
}

// One peer serves the three checks.
class EffectorWire : public ::testing::Test {
protected:
    static void SetUpTestSuite() { peer = std::make_unique<pelmo::test::PeerProcess>("effectorWireEndpoints"); }
    static void TearDownTestSuite() { peer.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(peer);
        ASSERT_TRUE(peer->waitForLine("ready"));
    }
    static std::unique_ptr<pelmo::test::PeerProcess> peer;
};

std::unique_ptr<pelmo::test::PeerProcess> EffectorWire::peer;

TEST_F(EffectorWire, EffectorAndTeleoperationOnTheirOwnTopics)
{
    korvan::test::expectWire(joined({&effectorOperations, &teleoperationOperations}), "effectorwire");
}

TEST_F(EffectorWire, GunWritesTheEffectorOperationsOnTheEffectorTopics)
{
    korvan::test::expectWire(joined({&effectorOperations, &gunOperations}), "gunwire");
}

TEST_F(EffectorWire, LauncherWritesBothBasesOperationsOnTheirTopics)
{
    korvan::test::expectWire(joined({&effectorOperations, &teleoperationOperations, &launcherOperations}),
                             "launcherwire");
}
