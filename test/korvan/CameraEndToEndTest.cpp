// The camera and camera manager modules between processes on loopback: every operation
// arrives with its values, a camera answers what its client tells it with its status, a
// manager's removed camera report leaves the rest of its reports, the manager's reports do not
// meet the camera's of the same names, and a camera event reaches only the clients present.

#include "CameraCase.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace korvan::test::camera;
using korvan::test::lineAfter;
using korvan::test::sendUntil;
using korvan::test::waitForReader;
using pelmo::test::PeerProcess;

namespace {

const std::vector<std::shared_ptr<AuxCase>>& cameraCases()
{
    static const std::vector<std::shared_ptr<AuxCase>> cases = {std::make_shared<ModuleCase<Camera>>(),
                                                                std::make_shared<ModuleCase<CameraManager>>()};
    return cases;
}

[[noreturn]] void serveForever()
{
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

// The number of lines of `lines` that begin with `start`.
std::size_t countStarting(const std::vector<std::string>& lines, const std::string& start)
{
    std::size_t count = 0;
    for (const auto& line : lines) {
        count += line.rfind(start, 0) == 0 ? 1 : 0;
    }
    return count;
}

}  // namespace

// Serves the module args[0] under the service name args[1] until it is killed.
PELMO_PEER_ROLE(cameraService)
{
    caseOf(cameraCases(), args.at(0))->serve(testSession(), args.at(1));
    return 0;
}

// A camera under the service name args[0] that reports its status after every change.
PELMO_PEER_ROLE(answeringCamera)
{
    auto session = testSession();
    AnsweringCamera camera;
    auto service = M_Camera::Service::createCustom(session, args.at(0), camera);
    camera.reports = service.operator->().get();
    camera.answer();
    std::cout << "ready " << actorOf(session, args.at(0), true, Camera::name)->actorId() << std::endl;
    serveForever();
}

// A camera manager and a camera under the one service name args[0], each with its reports.
PELMO_PEER_ROLE(managerAndCamera)
{
    auto session = testSession();
    Out out(Out::Kind::PeerOutput);
    CameraManager::Provider manager(out);
    auto managerService = M_CameraManager::Service::createCustom(session, args.at(0), manager);
    manager.reports = managerService.operator->().get();
    CameraManager::reports(*manager.reports);
    M_Camera::IService camera;
    auto cameraService = M_Camera::Service::createCustom(session, args.at(0), camera);
    cameraService->ReportCameraStatus(status("camera"), false);
    std::cout << "ready " << actorOf(session, args.at(0), true, CameraManager::name)->actorId() << std::endl;
    std::cout << "camera " << actorOf(session, args.at(0), true, Camera::name)->actorId() << std::endl;
    serveForever();
}

// A user of the module args[0] under the service name args[1] that prints what reaches it.
PELMO_PEER_ROLE(cameraUser)
{
    auto session = testSession();
    Out out(Out::Kind::PeerOutput);
    if (args.at(0) == Camera::name) {
        Camera::Recorder recorder(out);
        auto client = M_Camera::Client::createCustom(session, args.at(1), recorder);
        serveForever();
    }
    CameraManager::Recorder recorder(out);
    auto client = M_CameraManager::Client::createCustom(session, args.at(1), recorder);
    serveForever();
}

namespace {

class CameraEndToEnd : public ::testing::TestWithParam<std::shared_ptr<AuxCase>> {};

}  // namespace

TEST_P(CameraEndToEnd, EveryOperationArrivesWithItsValuesAndKeyedReportsAreWithdrawn)
{
    const std::string serviceName = "cam" + GetParam()->module();
    PeerProcess peer("cameraService", {GetParam()->module(), serviceName});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    GetParam()->check(testSession(), serviceName, peer, service);
}

INSTANTIATE_TEST_SUITE_P(Modules, CameraEndToEnd, ::testing::ValuesIn(cameraCases()),
                         [](const ::testing::TestParamInfo<std::shared_ptr<AuxCase>>& info) {
                             return info.param->module();
                         });

// Each step is sent by the client; the camera's status report must answer it, holding what
// the same step makes of the status on a local camera.
TEST(CameraAnswers, EveryConfigurationAndCommandIsAnsweredWithTheChangedStatus)
{
    using namespace M_Camera;
    using Step = std::function<void(IService&)>;
    const std::vector<std::pair<const char*, Step>> steps = {
        {"ConfigFocusLevel", [](IService& s) { s.ConfigFocusLevel(-12.5); }},
        {"ConfigZoomLevel", [](IService& s) { s.ConfigZoomLevel(1.0 / 3.0); }},
        {"CmdStartZoomEngine", [](IService& s) { s.CmdStartZoomEngine(ScaleDirection::Decrease); }},
        {"CmdStopZoomEngine", [](IService& s) { s.CmdStopZoomEngine(); }},
        {"ConfigPredefinedZoomFov", [](IService& s) { s.ConfigPredefinedZoomFov(65535); }},
        {"ConfigHdrMode", [](IService& s) { s.ConfigHdrMode(-1); }},
        {"ConfigPolarity", [](IService& s) { s.ConfigPolarity(PolarityHotColor::Red); }},
        {"ConfigCooler", [](IService& s) { s.ConfigCooler(true); }},
        {"ConfigExposureTime", [](IService& s) { s.ConfigExposureTime(30); }},
        {"ConfigAperture", [](IService& s) { s.ConfigAperture(5.6); }},
        {"ConfigSelectCameraPreset", [](IService& s) { s.ConfigSelectCameraPreset("night, long]"); }},
        {"CmdSetRegionOfInterest",
         [](IService& s) { s.CmdSetRegionOfInterest(M_Common::PixelRegionType({-5, 7}, {4294967295u, 0})); }},
        {"CmdSetFalseColour", [](IService& s) { s.CmdSetFalseColour(true, "iron"); }},
        // Back to a status reported before: the answer is a new report all the same.
        {"CmdClearRegionOfInterest", [](IService& s) { s.CmdClearRegionOfInterest(); }},
        {"ConfigPolarity again", [](IService& s) { s.ConfigPolarity(PolarityHotColor::White); }},
    };

    PeerProcess peer("answeringCamera", {"camAnswer"});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    auto session = testSession();
    Out received(Out::Kind::Delivered);
    Camera::Recorder recorder(received);
    auto client = M_Camera::Client::createCustom(session, "camAnswer", recorder);
    const auto actor = actorOf(session, "camAnswer", false, Camera::name);
    ASSERT_TRUE(actor);
    namespace v = VendorData::M_Camera::IService;
    ASSERT_TRUE((waitForReaders<v::CmdStartZoomEngine, v::CmdStopZoomEngine, v::CmdSetRegionOfInterest,
                                v::CmdSetFalseColour, v::CmdClearRegionOfInterest>(actor)));

    AnsweringCamera expected;
    const auto answer = [&] { return delivered(say("ReportCameraStatus", expected.status, false), service); };
    ASSERT_TRUE(received.lines.waitFor(answer())) << ::testing::PrintToString(received.lines.all());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.first);
        step.second(expected);
        const std::size_t before = received.lines.countStarting(answer());
        step.second(*client.operator->());
        EXPECT_TRUE(pelmo::test::waitUntil([&] { return received.lines.countStarting(answer()) > before; }))
            << answer() << "\n" << ::testing::PrintToString(received.lines.all());
    }
}

// The manager deletes a camera by withdrawing its settings report for that key alone: a user
// that joins afterwards finds the other camera's settings and both statuses, and nothing of
// the camera's own status, which shares the operation name but neither topic nor type.
TEST(CameraManagerReports, RemovedSettingsLeaveTheOtherKeyAndTheStatusAndTheCameraApart)
{
    const std::string serviceName = "camMgr";
    PeerProcess peer("managerAndCamera", {serviceName});
    const std::string manager = lineAfter(peer, "ready ");
    const std::string camera = lineAfter(peer, "camera ");
    ASSERT_FALSE(manager.empty());
    ASSERT_FALSE(camera.empty());
    auto session = testSession();

    Out managerLines(Out::Kind::Delivered);
    CameraManager::Recorder managerRecorder(managerLines);
    auto managerClient = M_CameraManager::Client::createCustom(session, serviceName, managerRecorder);
    Out cameraLines(Out::Kind::Delivered);
    Camera::Recorder cameraRecorder(cameraLines);
    auto cameraClient = M_Camera::Client::createCustom(session, serviceName, cameraRecorder);

    const std::string cam1Settings = say("ReportCameraSettings", "cam1", settings("cam1"), false);
    const std::vector<std::string> left = {say("ReportCameraSettings", "cam2", settings("cam2"), false),
                                           say("ReportCameraStatus", "cam1", status("cam1"), false),
                                           say("ReportCameraStatus", "cam2", status("cam2"), false),
                                           say("ReportCameraStatus", "", M_Camera::CameraStatusType(), false)};
    ASSERT_TRUE(managerLines.lines.waitFor(delivered(cam1Settings, manager)));
    for (const auto& line : left) {
        ASSERT_TRUE(managerLines.lines.waitFor(delivered(line, manager))) << line;
    }
    const std::string cameraStatus = delivered(say("ReportCameraStatus", status("camera"), false), camera);
    ASSERT_TRUE(cameraLines.lines.waitFor(cameraStatus));

    const auto actor = actorOf(session, serviceName, false, CameraManager::name);
    ASSERT_TRUE(actor);
    ASSERT_TRUE(waitForReaders<VendorData::M_CameraManager::IService::CmdDeleteCamera>(actor));
    managerClient->CmdDeleteCamera("cam1");
    EXPECT_TRUE(managerLines.lines.waitFor(
        delivered(say("ReportCameraSettings", "cam1", M_Camera::CameraSettingsType(), true), manager)));

    PeerProcess late("cameraUser", {CameraManager::name, serviceName});
    for (const auto& line : left) {
        EXPECT_TRUE(late.waitForLine(delivered(line, manager))) << line << "\n"
                                                                << ::testing::PrintToString(late.lines());
    }
    EXPECT_EQ(countStarting(late.lines(), cam1Settings), 0u) << ::testing::PrintToString(late.lines());
    // No report of either module reached the other's user.
    EXPECT_EQ(cameraLines.lines.all(), std::vector<std::string>{cameraStatus});
    EXPECT_EQ(countStarting(managerLines.lines.all(), "ReportCameraStatus "), 3u)
        << ::testing::PrintToString(managerLines.lines.all());
}

// The event is volatile: the user present receives it, one that joins later does not, though
// it receives the transient-local status written before it came and the next event.
TEST(CameraEvent, ReachesThePresentUsersOnlyWhileTheStatusReachesALateOne)
{
    const std::string serviceName = "camEvent";
    auto session = testSession();
    M_Camera::IService commands;
    auto service = M_Camera::Service::createCustom(session, serviceName, commands);
    const auto actor = actorOf(session, serviceName, true, Camera::name);
    ASSERT_TRUE(actor);
    service->ReportCameraStatus(status("event"), false);

    const std::string statusLine = delivered(say("ReportCameraStatus", status("event"), false), actor->actorId());
    const M_Camera::SafetyCodeListType first = {safetyCode('1'), M_Camera::SafetyCodeType()};
    const M_Camera::SafetyCodeListType second = {safetyCode('2')};
    const std::string firstLine = delivered(say("EventSafetyCode", first), actor->actorId());
    const std::string secondLine = delivered(say("EventSafetyCode", second), actor->actorId());

    PeerProcess present("cameraUser", {Camera::name, serviceName});
    ASSERT_TRUE(present.waitForLine(statusLine)) << ::testing::PrintToString(present.lines());
    ASSERT_TRUE(waitForReader<VendorData::M_Camera::IClient::EventSafetyCode>(actor));
    service->EventSafetyCode(first);
    ASSERT_TRUE(present.waitForLine(firstLine)) << ::testing::PrintToString(present.lines());

    PeerProcess late("cameraUser", {Camera::name, serviceName});
    EXPECT_TRUE(late.waitForLine(statusLine)) << ::testing::PrintToString(late.lines());
    EXPECT_TRUE(sendUntil([&] { return countStarting(late.lines(), secondLine) > 0; },
                          [&] { service->EventSafetyCode(second); }))
        << ::testing::PrintToString(late.lines());
    EXPECT_TRUE(present.waitForLine(secondLine)) << ::testing::PrintToString(present.lines());
    EXPECT_EQ(countStarting(late.lines(), firstLine), 0u) << ::testing::PrintToString(late.lines());
    EXPECT_EQ(countStarting(present.lines(), firstLine), 1u);
}
