// The wire contract of the HMI application control, joystick, HID display, HID manager and
// coordinate input modules as a plain Cyclone participant discovers it.

#include "WireDiscovery.hpp"

#include "korvan/api/HidCoordInput.hpp"
#include "korvan/api/HidDisplay.hpp"
#include "korvan/api/HidJoystick.hpp"
#include "korvan/api/HidManager.hpp"
#include "korvan/api/HmiAppCtrl.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

// A service and a client of each module on the service name "hidwire", each having written
// every operation of its side once, so that every topic has a writer and a reader.
PELMO_PEER_ROLE(hidWireEndpoints)
{
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    const std::string name = "hidwire";

    M_HmiAppCtrl::IService hmiCommands;
    M_HmiAppCtrl::IClient hmiReports;
    auto hmiService = M_HmiAppCtrl::Service::createCustom(session, name, hmiCommands);
    auto hmiClient = M_HmiAppCtrl::Client::createCustom(session, name, hmiReports);
    hmiService->ReportView("v", {}, false);
    hmiService->ReportManagedApps({});
    hmiService->ReportAppState("a", {}, false);
    hmiService->ReportActiveContexts({});
    hmiClient->ConfigView("v", {}, false);
    hmiClient->CmdActivateView("v");
    hmiClient->CmdRegisterApp("a", {});
    hmiClient->CmdInstallApp("a", {});
    hmiClient->CmdRunApp("a");
    hmiClient->CmdSwitchToApp("a");
    hmiClient->CmdTerminateApp("a");
    hmiClient->CmdUninstallApp("a");
    hmiClient->CmdUnregisterApp("a");
    hmiClient->CmdActivateContext("c", true);

    M_HidJoystick::IService joystickCommands;
    M_HidJoystick::IClient joystickReports;
    auto joystickService = M_HidJoystick::Service::createCustom(session, name, joystickCommands);
    auto joystickClient = M_HidJoystick::Client::createCustom(session, name, joystickReports);
    joystickService->EventButton(0, "", true);
    joystickService->EventIncrement(0, 1);
    joystickService->ReportJoystickSettings({});
    joystickService->ReportAxis(0, 0.5, false);
    joystickService->ReportInputValue(0, {}, false);
    joystickService->ReportMenuStatus(0, true, false);
    joystickService->ReportJoystickCurve(0, "", false);
    joystickClient->CmdIsJoystickAlive();
    joystickClient->ConfigJoystickCurve(0, "", false);

    M_HidDisplay::IService displayCommands;
    M_HidDisplay::IClient displayReports;
    auto displayService = M_HidDisplay::Service::createCustom(session, name, displayCommands);
    auto displayClient = M_HidDisplay::Client::createCustom(session, name, displayReports);
    displayService->ReportHidInfo({});
    displayClient->ConfigAxisLabel(0, "", {}, "", {}, false);
    displayClient->ConfigStatusLed(0, {}, false);
    displayClient->ConfigBackgroundIllumination(50.0);
    displayClient->ConfigBlackoutMode(true);
    displayClient->ConfigButtonLabel(0, "", {}, true, false, false);
    displayClient->ConfigValueInput(0, "", true, {}, {}, {}, {}, {}, false);
    displayClient->ConfigMenuLabel(0, "", true, false);
    displayClient->CmdSelectButton(0, true);

    M_HidManager::IService managerCommands;
    M_HidManager::IClient managerReports;
    auto managerService = M_HidManager::Service::createCustom(session, name, managerCommands);
    auto managerClient = M_HidManager::Client::createCustom(session, name, managerReports);
    managerService->ReportHidAssignment("app", {}, {}, {}, {}, false);
    managerClient->CmdIsHidManagerAlive();
    managerClient->ConfigHidAssignment("app", {}, {}, {}, {}, false);

    M_HidCoordInput::IService coordCommands;
    M_HidCoordInput::IClient coordReports;
    auto coordService = M_HidCoordInput::Service::createCustom(session, name, coordCommands);
    auto coordClient = M_HidCoordInput::Client::createCustom(session, name, coordReports);
    coordService->ReportCoordInputSettings({});
    coordService->EventClick({}, true);
    coordService->ReportCursorPosition({}, false);
    coordClient->CmdIsCoordInputAlive();

    korvan::test::announceReadyAndStay();
}

TEST(HidWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    pelmo::test::PeerProcess peer("hidWireEndpoints");
    ASSERT_TRUE(peer.waitForLine("ready"));
    const auto kept = DDS_DURABILITY_TRANSIENT_LOCAL;
    const auto gone = DDS_DURABILITY_VOLATILE;
    const char* hmi = "M_HmiAppCtrl";
    const char* js = "M_HidJoystick";
    const char* hd = "M_HidDisplay";
    const char* hm = "M_HidManager";
    const char* ci = "M_HidCoordInput";
    korvan::test::expectWire({
        {hmi, "IService", "ConfigView", kept},
        {hmi, "IService", "CmdActivateView", gone},
        {hmi, "IService", "CmdRegisterApp", gone},
        {hmi, "IService", "CmdInstallApp", gone},
        {hmi, "IService", "CmdRunApp", gone},
        {hmi, "IService", "CmdSwitchToApp", gone},
        {hmi, "IService", "CmdTerminateApp", gone},
        {hmi, "IService", "CmdUninstallApp", gone},
        {hmi, "IService", "CmdUnregisterApp", gone},
        {hmi, "IService", "CmdActivateContext", gone},
        {hmi, "IClient", "ReportView", kept},
        {hmi, "IClient", "ReportManagedApps", kept},
        {hmi, "IClient", "ReportAppState", kept},
        {hmi, "IClient", "ReportActiveContexts", kept},
        {js, "IService", "CmdIsJoystickAlive", gone},
        {js, "IService", "ConfigJoystickCurve", kept},
        {js, "IClient", "EventButton", gone},
        {js, "IClient", "EventIncrement", gone},
        {js, "IClient", "ReportJoystickSettings", kept},
        {js, "IClient", "ReportAxis", kept},
        {js, "IClient", "ReportInputValue", kept},
        {js, "IClient", "ReportMenuStatus", kept},
        {js, "IClient", "ReportJoystickCurve", kept},
        {hd, "IService", "ConfigAxisLabel", kept},
        {hd, "IService", "ConfigStatusLed", kept},
        {hd, "IService", "ConfigBackgroundIllumination", kept},
        {hd, "IService", "ConfigBlackoutMode", kept},
        {hd, "IService", "ConfigButtonLabel", kept},
        {hd, "IService", "ConfigValueInput", kept},
        {hd, "IService", "ConfigMenuLabel", kept},
        {hd, "IService", "CmdSelectButton", gone},
        {hd, "IClient", "ReportHidInfo", kept},
        {hm, "IService", "CmdIsHidManagerAlive", gone},
        {hm, "IService", "ConfigHidAssignment", kept},
        {hm, "IClient", "ReportHidAssignment", kept},
        {ci, "IService", "CmdIsCoordInputAlive", gone},
        {ci, "IClient", "ReportCoordInputSettings", kept},
        {ci, "IClient", "EventClick", gone},
        {ci, "IClient", "ReportCursorPosition", kept},
    }, "hidwire");
}
