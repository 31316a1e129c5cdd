// The wire contract of the camera and camera manager modules as a plain Cyclone participant
// discovers it.

#include "CameraCase.hpp"
#include "WireDiscovery.hpp"

#include <PeerProcess.hpp>

#include <gtest/gtest.h>

using namespace korvan::test::camera;

// A service and a client of each module on the service name "camwire", each having written
// every operation of its side once, so that every topic has a writer and a reader.
PELMO_PEER_ROLE(cameraWireEndpoints)
{
    auto session = testSession();
    const std::string name = "camwire";
    M_Camera::IService cameraCommands;
    M_Camera::IClient cameraReports;
    auto cameraService = M_Camera::Service::createCustom(session, name, cameraCommands);
    auto cameraClient = M_Camera::Client::createCustom(session, name, cameraReports);
    Camera::reports(*cameraService.operator->());
    cameraService->EventSafetyCode({});
    Camera::commands(*cameraClient.operator->());

    M_CameraManager::IService managerCommands;
    M_CameraManager::IClient managerReports;
    auto managerService = M_CameraManager::Service::createCustom(session, name, managerCommands);
    auto managerClient = M_CameraManager::Client::createCustom(session, name, managerReports);
    CameraManager::reports(*managerService.operator->());
    CameraManager::commands(*managerClient.operator->());

    korvan::test::announceReadyAndStay();
}

TEST(CameraWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    pelmo::test::PeerProcess peer("cameraWireEndpoints");
    ASSERT_TRUE(peer.waitForLine("ready"));
    const auto kept = DDS_DURABILITY_TRANSIENT_LOCAL;
    const auto gone = DDS_DURABILITY_VOLATILE;
    const char* cam = "M_Camera";
    const char* mgr = "M_CameraManager";
    // The 25 configurations are transient-local, the 15 commands volatile.
    const auto cameraInputs = M_Camera::getMethodsAllIService();
    std::vector<korvan::test::WireOperation> expected;
    for (const auto& name : cameraInputs) {
        expected.push_back({cam, "IService", name.c_str(), name.rfind("Config", 0) == 0 ? kept : gone});
    }
    expected.insert(expected.end(), {
        {cam, "IClient", "ReportCameraSettings", kept},
        {cam, "IClient", "ReportCameraStatus", kept},
        {cam, "IClient", "EventSafetyCode", gone},
        {mgr, "IService", "CmdCreateCamera", gone},
        {mgr, "IService", "CmdUpdateCamera", gone},
        {mgr, "IService", "CmdDeleteCamera", gone},
        {mgr, "IClient", "ReportCameraSettings", kept},
        {mgr, "IClient", "ReportCameraStatus", kept},
    });
    korvan::test::expectWire(expected, "camwire");
}
