// The wire contract of the fire control and of its aids (safety unit, alignment,
// meteorological sensor, aiming mark and kelm sensor) as a plain Cyclone participant
// discovers it.

#include "FireCtrlCase.hpp"
#include "WireDiscovery.hpp"

#include "korvan/api/AimingMark.hpp"
#include "korvan/api/Alignment.hpp"
#include "korvan/api/FireCtrl.hpp"
#include "korvan/api/KelmSensor.hpp"
#include "korvan/api/MetSensor.hpp"
#include "korvan/api/SafetyUnit.hpp"

#include <PeerProcess.hpp>

#include <gtest/gtest.h>

using korvan::test::WireEndpoints;

// A service and a client of each module on the service name "firectrlwire", each having
// written every operation of its side once, so that every topic has a writer and a reader.
PELMO_PEER_ROLE(fireCtrlWireEndpoints)
{
    // The test below passes the same text to expectWire from another process. Nothing ties the two
    // literals together, so a change of name has to be made in both places.
    const std::string name = "firectrlwire";
    // Each pair is a local of this role, so the service and client live until the role returns.
    // All six pairs stay up side by side on the one service name.
    WireEndpoints<M_FireCtrl::Service, M_FireCtrl::Client> fireCtrl(name);
    // The fire control calls come from the helpers of the test namespace instead of being listed
    // here. Calling operator->() by name reaches the object behind the holder, and the star hands
    // that object to the helper. A fire control row in the table needs its operation called by one
    // of these two helpers.
    korvan::test::firectrl::FireCtrl::reports(*fireCtrl.service.operator->());
    korvan::test::firectrl::FireCtrl::commands(*fireCtrl.client.operator->());

    WireEndpoints<M_SafetyUnit::Service, M_SafetyUnit::Client> safety(name);
    // Reports written by the service stand behind the IClient rows of the table, commands written
    // by the client behind the IService rows. Here three reports and four commands answer to seven
    // rows. The arguments are fillers, as the table holds no payload values.
    safety.service->ReportSafetyUnitSettings({});
    safety.service->ReportSafetyUnitStatus({}, false);
    safety.service->ReportSafetyZone(1, {}, false);
    safety.client->CmdIsSafetyUnitAlive();
    safety.client->CmdAddUserDefinedSafetyZone(1.0, 2.0, 3.0, 4.0);
    safety.client->CmdRemoveUserDefinedSafetyZone(1);
    safety.client->CmdActivateZone(1, true);

    WireEndpoints<M_Alignment::Service, M_Alignment::Client> alignment(name);
    // Two reports and six commands answer to the eight alignment rows. An operation dropped here
    // would leave its row without a writer that has written.
    alignment.service->ReportAlignmentSettings({});
    alignment.service->ReportAlignmentStatus("sight", {}, false);
    alignment.client->CmdAlignmentState("sight", true, {});
    alignment.client->CmdLateralAlignment("sight", {});
    alignment.client->CmdLongitudinalAlignment("sight", 0.5);
    alignment.client->CmdSaveAlignment("sight");
    alignment.client->CmdClearAlignment("sight");
    alignment.client->CmdAllowExternalAlignment("sight", true);

    WireEndpoints<M_MetSensor::Service, M_MetSensor::Client> met(name);
    met.service->ReportMetSensorSettings({});
    met.service->ReportMetSensorStatus({}, false);
    met.client->CmdIsMetSensorAlive();

    WireEndpoints<M_AimingMark::Service, M_AimingMark::Client> mark(name);
    mark.service->ReportAimingMarkSettings({});
    mark.service->ReportAimingMark("cross", {}, false);
    mark.client->CmdIsAimingMarkAlive();
    // The three Config calls are expected with kept durability, while CmdIsAimingMarkAlive from
    // the same client is expected as volatile, so durability follows the operation and not the
    // participant.
    mark.client->ConfigVisibility("cross", true, false);
    mark.client->ConfigColourStyle("cross", {}, false);
    mark.client->ConfigAllowExternalControl("cross", true, false);

    WireEndpoints<M_KelmSensor::Service, M_KelmSensor::Client> kelm(name);
    kelm.service->ReportKelmSensorSettings({});
    kelm.service->ReportKelmSensorStatus({}, false);
    kelm.client->CmdIsKelmSensorAlive();

    // This has to stay last. The test starts looking once it reads the ready line, so every write
    // must be done by then, and returning from the role would destroy the endpoints and take their
    // topics out of discovery.
    korvan::test::announceReadyAndStay();
}

TEST(FireCtrlWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    // The text repeats the role name given to PELMO_PEER_ROLE above, and the compiler does not
    // check that they agree. With the endpoints in a process of their own, this process knows them
    // only through what discovery brings.
    pelmo::test::PeerProcess peer("fireCtrlWireEndpoints");
    // An earlier look could find only part of the topics. ASSERT ends the test at this point if
    // the line does not come, which is clearer than a report of missing topics.
    ASSERT_TRUE(peer.waitForLine("ready"));
    // With transient local durability a writer keeps samples for readers that join later. With
    // volatile durability a late reader gets nothing that was written before it joined.
    const auto kept = DDS_DURABILITY_TRANSIENT_LOCAL;
    const auto gone = DDS_DURABILITY_VOLATILE;
    const char* fc = "M_FireCtrl";
    const char* su = "M_SafetyUnit";
    const char* al = "M_Alignment";
    const char* met = "M_MetSensor";
    const char* am = "M_AimingMark";
    const char* ks = "M_KelmSensor";
    // A row gives the module, the interface that receives the call, the operation and the expected
    // durability. Config and Report rows are kept and Cmd rows are gone: a service that joins late
    // can still obtain the last ConfigFireCtrlWind, but a CmdSetAmmunition sent before it joined
    // is not replayed.
    korvan::test::expectWire({
        {fc, "IService", "ConfigFireCtrlEnvironmentalData", kept},
        {fc, "IService", "ConfigSaveCurrentFireCtrlValues", kept},
        {fc, "IService", "ConfigSetFireCtrlRange", kept},
        {fc, "IService", "ConfigSetFireCtrlRangeMode", kept},
        {fc, "IService", "ConfigSetFireCtrlAmmoTemperature", kept},
        {fc, "IService", "ConfigFireCtrlWind", kept},
        {fc, "IService", "ConfigSetSelectedTargetRate", kept},
        {fc, "IService", "ConfigFireCtrlTargetRate", kept},
        {fc, "IService", "ConfigSetSelectedSightSystemAttitude", kept},
        {fc, "IService", "ConfigFireCtrlSightSystemAttitude", kept},
        {fc, "IService", "ConfigFireCtrlAmbientTemperature", kept},
        {fc, "IService", "ConfigFireCtrlAtmosphericPressure", kept},
        {fc, "IService", "ConfigFireCtrlRelativeHumidity", kept},
        {fc, "IService", "ConfigSetActiveCoordTransformation", kept},
        {fc, "IService", "ConfigSetSensorSource", kept},
        {fc, "IService", "ConfigSetMuzzleVelocity", kept},
        {fc, "IService", "ConfigSetTargetScenario", kept},
        {fc, "IService", "ConfigSetRelativeMuzzleVelocity", kept},
        {fc, "IService", "ConfigSetBallisticMode", kept},
        {fc, "IService", "ConfigSetTransformationBallisticInput", kept},
        {fc, "IService", "ConfigSetCoincidenceWindowSize", kept},
        {fc, "IService", "ConfigSetJumpError", kept},
        {fc, "IService", "ConfigSetJumpErrorBasic", kept},
        {fc, "IService", "CmdSetOperationalModeDynamicLeadAngle", gone},
        {fc, "IService", "CmdSetOperationalModeCantCorrection", gone},
        {fc, "IService", "CmdSetOperationalModeTargetRangeCorrection", gone},
        {fc, "IService", "CmdSetSelectedWeapon", gone},
        {fc, "IService", "CmdSetAmmunition", gone},
        {fc, "IClient", "ReportFireCtrlSettings", kept},
        {fc, "IClient", "ReportFireCtrlStatus", kept},
        {fc, "IClient", "ReportFireCtrlMetData", kept},
        {fc, "IClient", "ReportSightSystemAttitude", kept},
        {fc, "IClient", "ReportTargetRate", kept},
        {fc, "IClient", "ReportCoincidenceWindow", kept},
        {fc, "IClient", "ReportJumpError", kept},
        {fc, "IClient", "ReportJumpErrorBasic", kept},
        {fc, "IClient", "ReportAirburstScenarioData", kept},
        {fc, "IClient", "ReportMuzzleVelocity", kept},
        {su, "IService", "CmdIsSafetyUnitAlive", gone},
        {su, "IService", "CmdAddUserDefinedSafetyZone", gone},
        {su, "IService", "CmdRemoveUserDefinedSafetyZone", gone},
        {su, "IService", "CmdActivateZone", gone},
        {su, "IClient", "ReportSafetyUnitSettings", kept},
        {su, "IClient", "ReportSafetyUnitStatus", kept},
        {su, "IClient", "ReportSafetyZone", kept},
        {al, "IService", "CmdAlignmentState", gone},
        {al, "IService", "CmdLateralAlignment", gone},
        {al, "IService", "CmdLongitudinalAlignment", gone},
        {al, "IService", "CmdSaveAlignment", gone},
        {al, "IService", "CmdClearAlignment", gone},
        {al, "IService", "CmdAllowExternalAlignment", gone},
        {al, "IClient", "ReportAlignmentSettings", kept},
        {al, "IClient", "ReportAlignmentStatus", kept},
        {met, "IService", "CmdIsMetSensorAlive", gone},
        {met, "IClient", "ReportMetSensorSettings", kept},
        {met, "IClient", "ReportMetSensorStatus", kept},
        {am, "IService", "CmdIsAimingMarkAlive", gone},
        {am, "IService", "ConfigVisibility", kept},
        {am, "IService", "ConfigColourStyle", kept},
        {am, "IService", "ConfigAllowExternalControl", kept},
        {am, "IClient", "ReportAimingMarkSettings", kept},
        {am, "IClient", "ReportAimingMark", kept},
        {ks, "IService", "CmdIsKelmSensorAlive", gone},
        {ks, "IClient", "ReportKelmSensorSettings", kept},
        {ks, "IClient", "ReportKelmSensorStatus", kept},
    }, "firectrlwire");
}
