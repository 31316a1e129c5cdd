// The wire contract of the object manager and mission control modules as a plain Cyclone
// participant discovers it.

#include "WireDiscovery.hpp"

#include "korvan/api/MissionCtrl.hpp"
#include "korvan/api/ObjectManager.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

// An object manager and a mission control service and client on the service name "storewire",
// each having written every operation of its side once.
PELMO_PEER_ROLE(storeMissionWireEndpoints)
{
    // Two processes take part: this role creates the endpoints in the peer, and the test below
    // compares what it discovers of them with a table. Each of the 22 operations called here has
    // one row there, giving module, interface, operation and durability, so calls and rows have to
    // change together.
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    const std::string name = "storewire";

    // The interface classes themselves serve as implementations, since no received value matters
    // here. They are declared before the service and client and so outlive them.
    M_ObjectManager::IService objectCommands;
    M_ObjectManager::IClient objectReports;
    auto objectService = M_ObjectManager::Service::createCustom(session, name, objectCommands);
    auto objectClient = M_ObjectManager::Client::createCustom(session, name, objectReports);
    // Empty values are enough, as only names, types and quality of service are looked at. What a
    // service writes appears in the table under IClient, the side that receives it.
    objectService->ReportObjectManagerSettings({});
    objectService->ResponsePosition("p", {});
    objectService->ReportOwnInfo("own", {}, false);
    objectService->ReportPoint("o1", {}, false);
    objectService->ReportMultiPoint("o2", {}, false);
    objectService->ReportCoordinateTransformations({}, false);
    objectService->EventObjectChanged("o1", {});
    // Calls on the client appear under IService for the same reason.
    objectClient->RequestPosition("p", {}, "frame");
    objectClient->CmdAddUpdatePoint("o1", {});
    objectClient->CmdModifyPoint("o1", {});
    objectClient->CmdAddUpdateMultiPoint("o2", {});
    objectClient->CmdModifyMultiPoint("o2", {});
    objectClient->CmdRemove("o1");

    // Both modules share the service name; the module name in each row tells their topics apart.
    M_MissionCtrl::IService missionCommands;
    M_MissionCtrl::IClient missionReports;
    auto missionService = M_MissionCtrl::Service::createCustom(session, name, missionCommands);
    auto missionClient = M_MissionCtrl::Client::createCustom(session, name, missionReports);
    missionService->ReportMissionCtrlSettings({});
    missionService->ReportMissionStatus({}, false);
    missionService->ReportStoredMission("m", {}, false);
    missionService->ReportMap({});
    missionClient->CmdPerformAction({});
    missionClient->CmdPerformMission("m", {});
    missionClient->CmdAbortMission("m");
    missionClient->ConfigStoreMission("m", {}, false);
    missionClient->CmdDeleteMission("m");

    // Comes last, so "ready" means that every operation has been written. The services and clients
    // are locals, and returning from here would take their endpoints away while the test is still
    // looking.
    korvan::test::announceReadyAndStay();
}

TEST(StoreMissionWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    // Has to stay in scope until expectWire is done, because it holds the process whose endpoints
    // are examined.
    pelmo::test::PeerProcess peer("storeMissionWireEndpoints");
    ASSERT_TRUE(peer.waitForLine("ready"));
    // In the table every Report operation is kept for late readers, and so is ConfigStoreMission,
    // the only one among those a client sends. The Cmd, Request, Response and Event operations are
    // volatile.
    const auto kept = DDS_DURABILITY_TRANSIENT_LOCAL;
    const auto gone = DDS_DURABILITY_VOLATILE;
    const char* om = "M_ObjectManager";
    const char* mc = "M_MissionCtrl";
    korvan::test::expectWire({
        {om, "IService", "RequestPosition", gone},
        {om, "IService", "CmdAddUpdatePoint", gone},
        {om, "IService", "CmdModifyPoint", gone},
        {om, "IService", "CmdAddUpdateMultiPoint", gone},
        {om, "IService", "CmdModifyMultiPoint", gone},
        {om, "IService", "CmdRemove", gone},
        {om, "IClient", "ReportObjectManagerSettings", kept},
        {om, "IClient", "ResponsePosition", gone},
        {om, "IClient", "ReportOwnInfo", kept},
        {om, "IClient", "ReportPoint", kept},
        {om, "IClient", "ReportMultiPoint", kept},
        {om, "IClient", "ReportCoordinateTransformations", kept},
        {om, "IClient", "EventObjectChanged", gone},
        {mc, "IService", "CmdPerformAction", gone},
        {mc, "IService", "CmdPerformMission", gone},
        {mc, "IService", "CmdAbortMission", gone},
        {mc, "IService", "ConfigStoreMission", kept},
        {mc, "IService", "CmdDeleteMission", gone},
        {mc, "IClient", "ReportMissionCtrlSettings", kept},
        {mc, "IClient", "ReportMissionStatus", kept},
        {mc, "IClient", "ReportStoredMission", kept},
        {mc, "IClient", "ReportMap", kept},
    }, "storewire");
}
