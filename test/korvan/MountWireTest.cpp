// The wire contract of the mount, mount maintenance, scan control and sector selection modules
// as a plain Cyclone participant discovers it.

#include "WireDiscovery.hpp"

#include "korvan/api/Mount.hpp"
#include "korvan/api/MountMaintenance.hpp"
#include "korvan/api/ScanCtrl.hpp"
#include "korvan/api/SectorSelection.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

// A service and a client of each of the four modules on the service name "mountwire", each
// having written every operation of its side once.
PELMO_PEER_ROLE(mountWireEndpoints)
{
    // All eight endpoints below share this one session. It sits on the same test domain that the
    // test process looks at, since discovery does not cross domains.
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    // Service name of every endpoint here. The test passes the same literal to expectWire, so a
    // change in one place has to be made in the other as well.
    const std::string name = "mountwire";

    // The plain interface classes are instantiated, so the role adds no handlers of its own. They
    // are declared before the endpoints that take them and are therefore destroyed after them.
    M_Mount::IService mountCommands;
    M_Mount::IClient mountReports;
    auto mountService = M_Mount::Service::createCustom(session, name, mountCommands);
    auto mountClient = M_Mount::Client::createCustom(session, name, mountReports);
    // The service writes the Report operations, which the table below lists under IClient, the
    // side that receives them. Empty braces are enough because the table compares names and
    // durability, not values.
    mountService->ReportMountSettings({});
    mountService->ReportMountStatus({}, false);
    mountService->ReportMountPosition({});
    mountService->ReportTgtAssignmentSearchOffset({});
    mountService->ReportTgtAssignmentPosition({});
    mountService->ReportTgtAssignmentVelocity({});
    // The client's operations stand under IService in the table: nine Config, eight Cmd and five
    // Notify calls, 22 rows in all, next to the six IClient rows of the service.
    mountClient->ConfigMaximumRate({}, {});
    mountClient->ConfigInputSource(true, {});
    mountClient->ConfigTgtAssignmentInputSource(true, {});
    mountClient->ConfigTgtAssignmentSearchInputSource(true, {});
    mountClient->ConfigTgtAssignmentSearchPattern({});
    mountClient->ConfigLeadingDevice({});
    mountClient->ConfigSlavedDevice({});
    mountClient->ConfigSlewLimits({});
    // A stored position is written as a Config operation and expected as kept, while the move to
    // it on the next line is a Cmd operation and expected as gone.
    mountClient->ConfigStorePosition("P1", 1.0, 2.0, false);
    mountClient->CmdMoveToStoredPosition("P1");
    mountClient->CmdMode(M_Mount::ModeCommand::Stab);
    mountClient->CmdTgtAssignmentSearchAction(M_Mount::TgtAssignmentSearchCmdKind::Manual_Search);
    mountClient->CmdAutoDriftCompensation(true);
    mountClient->CmdManualDriftCompensation(0.5, 0.5, false);
    mountClient->CmdAllowExternalDriftCompensation(true);
    mountClient->CmdHorizontalAiming(true);
    mountClient->CmdSetOperationalModeRateAid(true);
    mountClient->NotifyAngle("src", 1.0, 2.0, {});
    mountClient->NotifyTgtAssignment("src", {}, {}, {}, {});
    mountClient->NotifyRateRelative("src", 1.0, 2.0);
    mountClient->NotifyRateAbsolute("src", 1.0, 2.0);
    mountClient->NotifyRateScaled("src", {});

    // The same pattern with two reports and four commands. This module has no Config operation, so
    // its kept rows are the two reports alone.
    M_MountMaintenance::IService maintenanceCommands;
    M_MountMaintenance::IClient maintenanceReports;
    auto maintenanceService = M_MountMaintenance::Service::createCustom(session, name, maintenanceCommands);
    auto maintenanceClient = M_MountMaintenance::Client::createCustom(session, name, maintenanceReports);
    maintenanceService->ReportMountMaintenanceSettings({});
    maintenanceService->ReportMountMaintenanceAxisStatus("az", {}, {}, {}, {}, false);
    maintenanceClient->CmdSetZeroPosition("az", true);
    maintenanceClient->CmdSetPosition("az", 1.0);
    maintenanceClient->CmdEnableMotor("az", true);
    maintenanceClient->CmdEngageBrake("az", true);

    M_ScanCtrl::IService scanCommands;
    M_ScanCtrl::IClient scanReports;
    auto scanService = M_ScanCtrl::Service::createCustom(session, name, scanCommands);
    auto scanClient = M_ScanCtrl::Client::createCustom(session, name, scanReports);
    scanService->ReportScanCtrlSettings({});
    scanService->ReportScanCtrlStatus({}, false);
    scanService->ReportStoredScanPattern("p", {}, false);
    scanService->ReportAssignmentSearchOffset({});
    scanClient->CmdScanPattern("p", {});
    scanClient->CmdScanAction(M_ScanCtrl::ScanCtrlMode::Run_Auto);
    // Storing a pattern is expected as kept but deleting one as gone, so the two operations on
    // stored patterns differ in durability although the same client writes both.
    scanClient->ConfigStoreScanPattern("p", {}, false);
    scanClient->CmdDeleteScanPattern("p");

    M_SectorSelection::IService sectorCommands;
    M_SectorSelection::IClient sectorReports;
    auto sectorService = M_SectorSelection::Service::createCustom(session, name, sectorCommands);
    auto sectorClient = M_SectorSelection::Client::createCustom(session, name, sectorReports);
    sectorService->ReportSectorSelectionSettings({});
    sectorService->ReportSectorDefinitions({});
    sectorService->ReportSectorSelectionStatus({}, false);
    // The only operation the client writes in this module; the other three rows of the module are
    // reports of the service.
    sectorClient->CmdSelectSector({1u});

    // Has to come last: the test starts comparing once it has read "ready", so everything must be
    // written by then. The endpoints are locals of this role and would vanish from discovery if it
    // returned.
    korvan::test::announceReadyAndStay();
}

// The endpoints live in a peer process and this process compares what discovery tells it about
// them, so the expectations rest on what crosses the wire and not on the state of a shared
// session.
TEST(MountWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    // The string has to match the name given to PELMO_PEER_ROLE above. The object stays in scope
    // until the comparison is over.
    pelmo::test::PeerProcess peer("mountWireEndpoints");
    // An ASSERT, so that a peer that never came up ends the test here instead of showing up as a
    // table full of missing topics.
    ASSERT_TRUE(peer.waitForLine("ready"));
    // Transient local: a writer keeps its samples for readers that join later and ask for them.
    // With volatile, a sample goes only to readers already matched when it is written. In the
    // table every Config and Report row is kept, every Cmd and Notify row gone.
    const auto kept = DDS_DURABILITY_TRANSIENT_LOCAL;
    const auto gone = DDS_DURABILITY_VOLATILE;
    const char* mount = "M_Mount";
    const char* maintenance = "M_MountMaintenance";
    const char* scan = "M_ScanCtrl";
    const char* sector = "M_SectorSelection";
    // Each row gives module, receiving interface, operation and durability. For example,
    // mountClient->ConfigMaximumRate in the role becomes {mount, "IService", "ConfigMaximumRate",
    // kept}. The 46 rows match the role's 46 calls one to one, so an operation added or renamed
    // there needs its row changed here.
    korvan::test::expectWire({
        {mount, "IService", "ConfigMaximumRate", kept},
        {mount, "IService", "ConfigInputSource", kept},
        {mount, "IService", "ConfigTgtAssignmentInputSource", kept},
        {mount, "IService", "ConfigTgtAssignmentSearchInputSource", kept},
        {mount, "IService", "ConfigTgtAssignmentSearchPattern", kept},
        {mount, "IService", "ConfigLeadingDevice", kept},
        {mount, "IService", "ConfigSlavedDevice", kept},
        {mount, "IService", "ConfigSlewLimits", kept},
        {mount, "IService", "ConfigStorePosition", kept},
        {mount, "IService", "CmdMoveToStoredPosition", gone},
        {mount, "IService", "CmdMode", gone},
        {mount, "IService", "CmdTgtAssignmentSearchAction", gone},
        {mount, "IService", "CmdAutoDriftCompensation", gone},
        {mount, "IService", "CmdManualDriftCompensation", gone},
        {mount, "IService", "CmdAllowExternalDriftCompensation", gone},
        {mount, "IService", "CmdHorizontalAiming", gone},
        {mount, "IService", "CmdSetOperationalModeRateAid", gone},
        {mount, "IService", "NotifyAngle", gone},
        {mount, "IService", "NotifyTgtAssignment", gone},
        {mount, "IService", "NotifyRateRelative", gone},
        {mount, "IService", "NotifyRateAbsolute", gone},
        {mount, "IService", "NotifyRateScaled", gone},
        {mount, "IClient", "ReportMountSettings", kept},
        {mount, "IClient", "ReportMountStatus", kept},
        {mount, "IClient", "ReportMountPosition", kept},
        {mount, "IClient", "ReportTgtAssignmentSearchOffset", kept},
        {mount, "IClient", "ReportTgtAssignmentPosition", kept},
        {mount, "IClient", "ReportTgtAssignmentVelocity", kept},
        {maintenance, "IService", "CmdSetZeroPosition", gone},
        {maintenance, "IService", "CmdSetPosition", gone},
        {maintenance, "IService", "CmdEnableMotor", gone},
        {maintenance, "IService", "CmdEngageBrake", gone},
        {maintenance, "IClient", "ReportMountMaintenanceSettings", kept},
        {maintenance, "IClient", "ReportMountMaintenanceAxisStatus", kept},
        {scan, "IService", "CmdScanPattern", gone},
        {scan, "IService", "CmdScanAction", gone},
        {scan, "IService", "ConfigStoreScanPattern", kept},
        {scan, "IService", "CmdDeleteScanPattern", gone},
        {scan, "IClient", "ReportScanCtrlSettings", kept},
        {scan, "IClient", "ReportScanCtrlStatus", kept},
        {scan, "IClient", "ReportStoredScanPattern", kept},
        {scan, "IClient", "ReportAssignmentSearchOffset", kept},
        {sector, "IService", "CmdSelectSector", gone},
        {sector, "IClient", "ReportSectorSelectionSettings", kept},
        {sector, "IClient", "ReportSectorDefinitions", kept},
        {sector, "IClient", "ReportSectorSelectionStatus", kept},
    }, "mountwire");
}
