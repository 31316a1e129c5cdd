// The video object export, recording control and replay control modules between two processes
// on loopback: every operation with its values (lists, strings and numbers as direct
// parameters, encryption data that must arrive whole), the withdrawal of keyed reports, a
// removal taken after its data in both observer forms, and a command the wire cannot hold.

#include "BoundRefusal.hpp"
#include "ModuleCase.hpp"

#include "korvan/api/RecordingCtrl.hpp"
#include "korvan/api/ReplayCtrl.hpp"
#include "korvan/api/VideoObjectExport.hpp"
#include "korvan/dds/vendor/RecordingCtrlTraits.hpp"
#include "korvan/dds/vendor/ReplayCtrlTraits.hpp"
#include "korvan/dds/vendor/VideoObjectExportTraits.hpp"

#include "pelmo/utils/callback/Wrapper.hpp"

#include "EndpointPeer.hpp"
#include <LogCapture.hpp>
#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace korvan::test::aux;
using korvan::test::lineAfter;
using korvan::test::waitForReader;
using pelmo::actors::SimpleActorPtr;
using pelmo::test::PeerProcess;

namespace {

using Names = std::vector<std::string>;

// ---- video object export ----

struct VideoObjectExport {
    static constexpr const char* name = "M_VideoObjectExport";
    using Service = M_VideoObjectExport::Service;
    using Client = M_VideoObjectExport::Client;

    static M_VideoObjectExport::MarkerObjectType marker()
    {
        using namespace M_VideoObjectExport;
        M_Common::PositionType position;
        position.Cartesian = {M_Common::CartesianPositionType(1.5, -2.25, 1e-7)};
        return MarkerObjectType({2.5}, {1.25}, 4294967295u, 7u, "ir",
                                {MarkerPositionType("front", {position}, {}), MarkerPositionType()}, position, {},
                                {});
    }
    static M_VideoObjectExport::KinematicInfoType kinematics()
    {
        M_Common::PositionType position;
        position.CoordinateFrame = "own";
        return M_VideoObjectExport::KinematicInfoType({position}, {M_Common::AttitudeType()}, {});
    }

    static void reports(M_VideoObjectExport::IClient& c)
    {
        c.ReportVideoObjectSettings(M_VideoObjectExport::VideoObjectSettingsType({"front", "rear"}));
        c.ReportMountPosition("mast", {"front", "rear"}, 12.5, -3.25, false);
        c.ReportCameraZoomFovRegion("", 30.0, 1e-300);
        c.ReportMarkerObject("m1", marker(), false);
        c.ReportKinematicData(kinematics());
    }
    static void withdraw(M_VideoObjectExport::IClient& c)
    {
        c.ReportMountPosition("mast", {}, 0.0, 0.0, true);
        c.ReportMarkerObject("m1", M_VideoObjectExport::MarkerObjectType(), true);
    }
    static void commands(M_VideoObjectExport::IService& s) { s.ConfigRecorderExport(true); }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        return waitForReaders<VendorData::M_VideoObjectExport::IService::ConfigRecorderExport>(actor);
    }

    struct Provider : M_VideoObjectExport::IService {
        explicit Provider(Out& o) : out(o) {}
        void ConfigRecorderExport(bool Enable) override
        {
            out.add(say("ConfigRecorderExport", Enable));
            if (reports) {
                withdraw(*reports);
            }
        }
        Out& out;
        M_VideoObjectExport::IClient* reports = nullptr;
    };

    struct Recorder : M_VideoObjectExport::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportVideoObjectSettings(const M_VideoObjectExport::VideoObjectSettingsType& Settings) override
        {
            out.add(say("ReportVideoObjectSettings", Settings));
        }
        void ReportMountPosition(const std::string& KeyMountName, const M_Common::StringListType& VideoChannelList,
                                 M_Common::AngleDegreesType Azimuth, M_Common::AngleDegreesType Elevation,
                                 bool IsRemoved) override
        {
            out.add(say("ReportMountPosition", KeyMountName, VideoChannelList, Azimuth, Elevation, IsRemoved));
        }
        void ReportCameraZoomFovRegion(const std::string& VideoChannel, M_Common::AngleDegreesType FovHorizontal,
                                       M_Common::AngleDegreesType FovVertical) override
        {
            out.add(say("ReportCameraZoomFovRegion", "[" + VideoChannel + "]", FovHorizontal, FovVertical));
        }
        void ReportMarkerObject(const M_Common::ObjectIdType& KeyId,
                                const M_VideoObjectExport::MarkerObjectType& MarkerObject, bool IsRemoved) override
        {
            out.add(say("ReportMarkerObject", KeyId, MarkerObject, IsRemoved));
        }
        void ReportKinematicData(const M_VideoObjectExport::KinematicInfoType& Kinematics) override
        {
            out.add(say("ReportKinematicData", Kinematics));
        }
        Out& out;
    };
};

// ---- recording control ----

struct RecordingCtrl {
    static constexpr const char* name = "M_RecordingCtrl";
    using Service = M_RecordingCtrl::Service;
    using Client = M_RecordingCtrl::Client;

    // Key material with a zero byte and a newline among its bytes.
    static M_Common::EncryptionType secret()
    {
        return M_Common::EncryptionType("AES-256-GCM", {'T', 'O', 'K', 0, '\n'}, {'A', 'A', 'D'}, {'I', 'V', 0xff},
                                        {'M', 'A', 'C'}, {'N', 'O', 'U'});
    }
    static M_RecordingCtrl::VideoChannelListType channels()
    {
        return {M_RecordingCtrl::VideoChannelType("c1", "Day", {secret()}),
                M_RecordingCtrl::VideoChannelType("c2", "", {})};
    }
    static M_RecordingCtrl::RecordingSettingsType settings()
    {
        return M_RecordingCtrl::RecordingSettingsType(true, false, channels(), true, {channels().front()});
    }
    static M_RecordingCtrl::RecordingStatusType status()
    {
        using namespace M_RecordingCtrl;
        return RecordingStatusType({VideoCutoutInfoType("c1", M_Common::TimeType(-10, 5), M_Common::TimeType(20, 0),
                                                        "a, [b]")},
                                   {"c1", "c2"}, {7u});
    }

    static void reports(M_RecordingCtrl::IClient& c)
    {
        c.ReportRecordingSettings(settings());
        c.ReportRecordingStatus(status(), false);
    }
    static void withdraw(M_RecordingCtrl::IClient& c) { c.ReportRecordingStatus({}, true); }
    static void commands(M_RecordingCtrl::IService& s)
    {
        s.CmdStartRecording(channels());
        s.CmdCaptureVideoCutout({}, M_Common::TimeType(1, 2), M_Common::TimeType(3, 4), "");
        s.CmdStopRecording({"c1", "c2"});
        s.CmdRemoveVideoCutout("c1", M_Common::TimeType(10, 5), M_Common::TimeType(20, 0));
        s.CmdRemoveAllVideoCutouts();
        s.CmdCaptureImage({});
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_RecordingCtrl::IService;
        return waitForReaders<v::CmdStartRecording, v::CmdCaptureVideoCutout, v::CmdStopRecording,
                              v::CmdRemoveVideoCutout, v::CmdRemoveAllVideoCutouts, v::CmdCaptureImage>(actor);
    }

    // The text forms mask the key material, so whether it came whole is said in so many words.
    struct Provider : M_RecordingCtrl::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdStartRecording(const M_RecordingCtrl::VideoChannelListType& VideoChannelList) override
        {
            out.add(say("CmdStartRecording", VideoChannelList, "intact", VideoChannelList == channels()));
            if (reports) {
                withdraw(*reports);
            }
        }
        void CmdCaptureVideoCutout(const M_Common::StringListType& VideoChannelIdList,
                                   const M_Common::TimeType& StartTime, const M_Common::TimeType& StopTime,
                                   const std::string& Description) override
        {
            out.add(say("CmdCaptureVideoCutout", VideoChannelIdList, StartTime, StopTime, "[" + Description + "]"));
        }
        void CmdStopRecording(const M_Common::StringListType& VideoChannelIdList) override
        {
            out.add(say("CmdStopRecording", VideoChannelIdList));
        }
        void CmdRemoveVideoCutout(const std::string& VideoChannelId, const M_Common::TimeType& StartTime,
                                  const M_Common::TimeType& StopTime) override
        {
            out.add(say("CmdRemoveVideoCutout", VideoChannelId, StartTime, StopTime));
        }
        void CmdRemoveAllVideoCutouts() override { out.add(say("CmdRemoveAllVideoCutouts")); }
        void CmdCaptureImage(const M_Common::StringListType& VideoChannelIdList) override
        {
            out.add(say("CmdCaptureImage", VideoChannelIdList));
        }
        Out& out;
        M_RecordingCtrl::IClient* reports = nullptr;
    };

    struct Recorder : M_RecordingCtrl::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportRecordingSettings(const M_RecordingCtrl::RecordingSettingsType& Settings) override
        {
            out.add(say("ReportRecordingSettings", Settings, "intact", Settings == settings()));
        }
        void ReportRecordingStatus(const M_RecordingCtrl::RecordingStatusType& Status, bool IsRemoved) override
        {
            out.add(say("ReportRecordingStatus", Status, IsRemoved));
        }
        Out& out;
    };
};

// ---- replay control ----

struct ReplayCtrl {
    static constexpr const char* name = "M_ReplayCtrl";
    using Service = M_ReplayCtrl::Service;
    using Client = M_ReplayCtrl::Client;

    static M_ReplayCtrl::ReplaySettingsType settings()
    {
        using namespace M_ReplayCtrl;
        return ReplaySettingsType(true, false, true,
                                  {SupportedReplayChannelsType("c1", {"r1", "r2"}), SupportedReplayChannelsType()});
    }
    static M_ReplayCtrl::ReplayStatusType status()
    {
        using namespace M_ReplayCtrl;
        const M_Common::TimeIntervalType interval(M_Common::TimeType(1, 2), M_Common::TimeType(3, 4));
        return ReplayStatusType({ReplayTimelineType("c1", {interval, interval}), ReplayTimelineType()},
                                {ReplayChannelInfoType("c1", "r1")}, {"r1"}, {}, {"r1", "r2"});
    }
    static M_ReplayCtrl::ReplayChannelInfoListType replays()
    {
        return {M_ReplayCtrl::ReplayChannelInfoType("c1", "r1"), M_ReplayCtrl::ReplayChannelInfoType("c2", "r2")};
    }

    static void reports(M_ReplayCtrl::IClient& c)
    {
        c.ReportReplaySettings(settings());
        c.ReportReplayStatus(status(), false);
    }
    static void withdraw(M_ReplayCtrl::IClient& c) { c.ReportReplayStatus({}, true); }
    static void commands(M_ReplayCtrl::IService& s)
    {
        using namespace M_ReplayCtrl;
        s.CmdStartReplay(replays(), M_Common::TimeType(-5, 999999999), {M_Common::TimeType(60, 0)},
                         ReplayLoopMode::Infinite_Loop, ReplayStartMode::Pause);
        s.CmdLoopReplay({});
        s.CmdStopReplay({"r1"});
        s.CmdPauseReplay({"r1", "r2"});
        s.CmdResumeReplay({""});
        s.CmdStepReplay({"r2"});
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_ReplayCtrl::IService;
        return waitForReaders<v::CmdStartReplay, v::CmdLoopReplay, v::CmdStopReplay, v::CmdPauseReplay,
                              v::CmdResumeReplay, v::CmdStepReplay>(actor);
    }

    struct Provider : M_ReplayCtrl::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdStartReplay(const M_ReplayCtrl::ReplayChannelInfoListType& ReplaysList,
                            const M_Common::TimeType& StartTime, const M_Common::TimeOptionalType& StopTime,
                            M_ReplayCtrl::ReplayLoopMode::Type LoopMode,
                            M_ReplayCtrl::ReplayStartMode::Type StartMode) override
        {
            out.add(say("CmdStartReplay", ReplaysList, StartTime, StopTime, LoopMode, StartMode));
            if (reports) {
                withdraw(*reports);
                reports = nullptr;
            }
        }
        void CmdLoopReplay(const M_Common::StringListType& ReplayVideoChannelList) override
        {
            out.add(say("CmdLoopReplay", ReplayVideoChannelList));
        }
        void CmdStopReplay(const M_Common::StringListType& ReplayVideoChannelList) override
        {
            out.add(say("CmdStopReplay", ReplayVideoChannelList));
        }
        void CmdPauseReplay(const M_Common::StringListType& ReplayVideoChannelList) override
        {
            out.add(say("CmdPauseReplay", ReplayVideoChannelList));
        }
        void CmdResumeReplay(const M_Common::StringListType& ReplayVideoChannelList) override
        {
            out.add(say("CmdResumeReplay", ReplayVideoChannelList));
        }
        void CmdStepReplay(const M_Common::StringListType& ReplayVideoChannelList) override
        {
            out.add(say("CmdStepReplay", ReplayVideoChannelList));
        }
        Out& out;
        M_ReplayCtrl::IClient* reports = nullptr;
    };

    struct Recorder : M_ReplayCtrl::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportReplaySettings(const M_ReplayCtrl::ReplaySettingsType& Settings) override
        {
            out.add(say("ReportReplaySettings", Settings));
        }
        void ReportReplayStatus(const M_ReplayCtrl::ReplayStatusType& Status, bool IsRemoved) override
        {
            out.add(say("ReportReplayStatus", Status, IsRemoved));
        }
        Out& out;
    };
};

const std::vector<std::shared_ptr<AuxCase>>& videoCases()
{
    static const std::vector<std::shared_ptr<AuxCase>> cases = {std::make_shared<ModuleCase<VideoObjectExport>>(),
                                                                std::make_shared<ModuleCase<RecordingCtrl>>(),
                                                                std::make_shared<ModuleCase<ReplayCtrl>>()};
    return cases;
}

}  // namespace

// Serves the module args[0] under the service name args[1] until it is killed.
PELMO_PEER_ROLE(videoService)
{
    caseOf(videoCases(), args.at(0))->serve(testSession(), args.at(1));
    return 0;
}

namespace {

class VideoEndToEnd : public ::testing::TestWithParam<std::shared_ptr<AuxCase>> {};

}  // namespace

TEST_P(VideoEndToEnd, EveryOperationArrivesWithItsValuesAndKeyedReportsAreWithdrawn)
{
    const std::string serviceName = "video" + GetParam()->module();
    PeerProcess peer("videoService", {GetParam()->module(), serviceName});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    GetParam()->check(testSession(), serviceName, peer, service);
}

INSTANTIATE_TEST_SUITE_P(Modules, VideoEndToEnd, ::testing::ValuesIn(videoCases()),
                         [](const ::testing::TestParamInfo<std::shared_ptr<AuxCase>>& info) {
                             return info.param->module();
                         });

namespace {

// Whether any log line holds one of the secret byte runs of RecordingCtrl::secret().
bool showsKeyMaterial(const pelmo::test::LogCapture& log)
{
    for (const std::string& run : Names{"TOK", "AAD", "MAC", "NOU", "IV\xff"}) {
        if (log.contains(run)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Every log line on both roads, sender and reader, at trace level: the encryption data
// arrives whole, while no line shows its bytes (the algorithm is no secret and shows).
TEST(RecordingCtrlEndToEnd, EncryptionDataArrivesWholeAndNoLogLineShowsIt)
{
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Trace);
    const std::string name = "recordingSecret";
    auto session = testSession();
    Out commands(Out::Kind::Delivered);
    Out reports(Out::Kind::Delivered);
    RecordingCtrl::Provider provider(commands);
    RecordingCtrl::Recorder recorder(reports);
    auto service = M_RecordingCtrl::Service::createCustom(session, name, provider);
    auto client = M_RecordingCtrl::Client::createCustom(session, name, recorder);
    const auto clientActor = actorOf(session, name, false, "M_RecordingCtrl");
    ASSERT_TRUE(clientActor);
    ASSERT_TRUE(waitForReader<VendorData::M_RecordingCtrl::IService::CmdStartRecording>(clientActor));

    service->ReportRecordingSettings(RecordingCtrl::settings());
    client->CmdStartRecording(RecordingCtrl::channels());
    EXPECT_TRUE(pelmo::test::waitUntil([&] { return commands.lines.countStarting("CmdStartRecording ") == 1; },
                                       std::chrono::seconds(30)));
    EXPECT_TRUE(pelmo::test::waitUntil([&] { return reports.lines.countStarting("ReportRecordingSettings ") == 1; },
                                       std::chrono::seconds(30)));
    auto received = commands.lines.all();
    for (const auto& line : reports.lines.all()) {
        received.push_back(line);
    }
    for (const auto& line : received) {
        EXPECT_NE(line.find(" intact 1 from "), std::string::npos) << line;
    }
    EXPECT_TRUE(log.contains("AES-256-GCM"));
    EXPECT_TRUE(log.contains("send: "));
    EXPECT_FALSE(showsKeyMaterial(log)) << ::testing::PrintToString(log.lines());

    // The default bodies print the same channels.
    log.clear();
    M_RecordingCtrl::IService().CmdStartRecording(RecordingCtrl::channels());
    M_RecordingCtrl::IClient().ReportRecordingSettings(RecordingCtrl::settings());
    EXPECT_EQ(log.count("default implementation called: "), 2u);
    EXPECT_TRUE(log.contains("AES-256-GCM"));
    EXPECT_FALSE(showsKeyMaterial(log)) << ::testing::PrintToString(log.lines());
}

namespace {

using MountCallback = pelmo::utils::callback::Wrapper<M_VideoObjectExport::IClient, const std::string&,
                                                      const std::vector<std::string>&, double, double, bool>;
using FovCallback =
    pelmo::utils::callback::Wrapper<M_VideoObjectExport::IClient, const std::string&, double, double>;

}  // namespace

// A mount position whose data and removal wait in the reader together (the dispatcher is held
// in a field-of-view report meanwhile): on the removal the user object gets the name with an
// empty list and zero angles, the callback map the values the received sample holds.
TEST(VideoObjectExportEndToEnd, RemovalGivesDefaultsToObjectsAndTheReceivedValuesToMaps)
{
    // One provider per observer form; both clients share the session's dispatcher.
    const std::string objectName = "videoHeldObject";
    const std::string mapName = "videoHeldMap";
    auto session = testSession();
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
    korvan::test::Lines mapLines;
    pelmo::actors::CallbackMap callbacks;
    callbacks["ReportCameraZoomFovRegion"] = {new FovCallback([&](const std::string&, double, double) {
        held = true;
        pelmo::test::waitUntil([&] { return released.load(); }, std::chrono::seconds(30));
    })};
    callbacks["ReportMountPosition"] = {new MountCallback(
        [&](const std::string& KeyMountName, const std::vector<std::string>& VideoChannelList, double Azimuth,
            double Elevation, bool IsRemoved) {
            mapLines.add(say("ReportMountPosition", KeyMountName, VideoChannelList, Azimuth, Elevation, IsRemoved) +
                         korvan::test::origin());
        })};
    auto mapClient = M_VideoObjectExport::Client::createCustom(
        session, mapName, callbacks, Names{"ReportCameraZoomFovRegion", "ReportMountPosition"});
    Out objectLines(Out::Kind::Delivered);
    VideoObjectExport::Recorder recorder(objectLines);
    auto objectClient =
        M_VideoObjectExport::Client::createCustom(session, objectName, recorder, Names{"ReportMountPosition"});

    auto mapService = M_VideoObjectExport::Service::createWriteOnly(session, mapName);
    auto objectService = M_VideoObjectExport::Service::createWriteOnly(session, objectName);
    const auto mapActor = actorOf(session, mapName, true, "M_VideoObjectExport");
    const auto objectActor = actorOf(session, objectName, true, "M_VideoObjectExport");
    ASSERT_TRUE(mapActor && objectActor);
    mapService->ReportCameraZoomFovRegion("front", 30.0, 20.0);
    ASSERT_TRUE(pelmo::test::waitUntil([&] { return held.load(); }, std::chrono::seconds(30)));
    const std::vector<M_VideoObjectExport::IClientPtr> providers = {mapService.operator->(),
                                                                    objectService.operator->()};
    for (const auto& service : providers) {
        service->ReportMountPosition("mast", {"front", "rear"}, 12.5, -3.25, false);
        service->ReportMountPosition("mast", {"front", "rear"}, 12.5, -3.25, true);
    }
    released = true;

    EXPECT_TRUE(objectLines.lines.waitFor(
        delivered(say("ReportMountPosition", "mast", Names{}, 0.0, 0.0, true), objectActor->actorId())))
        << ::testing::PrintToString(objectLines.lines.all());
    EXPECT_TRUE(mapLines.waitFor(delivered(
        say("ReportMountPosition", "mast", Names{"front", "rear"}, 12.5, -3.25, true), mapActor->actorId())))
        << ::testing::PrintToString(mapLines.all());
    // One removal each; the data sample itself may come first, as it was sent.
    const auto removals = [](const std::vector<std::string>& lines) {
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.find(" 1 from ") != std::string::npos; });
    };
    EXPECT_EQ(removals(objectLines.lines.all()), 1) << ::testing::PrintToString(objectLines.lines.all());
    EXPECT_EQ(removals(mapLines.all()), 1) << ::testing::PrintToString(mapLines.all());
}

// A stop time of two elements exceeds the wire's bound of one: the caller gets the refusal,
// with the member and the bound named, and the service nothing, while the next command of
// one element arrives.
TEST(ReplayCtrlEndToEnd, StopTimeOfTwoElementsIsRefusedToTheCallerAndReachesNothing)
{
    const std::string name = "replayStopTime";
    PeerProcess peer("videoService", {"M_ReplayCtrl", name});
    ASSERT_FALSE(lineAfter(peer, "ready ").empty());
    auto session = testSession();
    auto client = M_ReplayCtrl::Client::createWriteOnly(session, name);
    const auto actor = actorOf(session, name, false, "M_ReplayCtrl");
    ASSERT_TRUE(actor);
    ASSERT_TRUE(waitForReader<VendorData::M_ReplayCtrl::IService::CmdStartReplay>(actor));

    using namespace M_ReplayCtrl;
    const M_Common::TimeOptionalType two = {M_Common::TimeType(1, 0), M_Common::TimeType(2, 0)};
    EXPECT_EQ(korvan::test::lengthErrorOf([&] {
                  client->CmdStartReplay(ReplayCtrl::replays(), M_Common::TimeType(), two, ReplayLoopMode::No_Loop,
                                         ReplayStartMode::Play);
              }),
              korvan::test::overBound("VendorData::M_ReplayCtrl::IService::CmdStartReplay", "StopTime", 2, 1));
    client->CmdStartReplay({}, M_Common::TimeType(), {}, ReplayLoopMode::No_Loop, ReplayStartMode::Play);

    const std::string good = delivered(
        say("CmdStartReplay", ReplayChannelInfoListType(), M_Common::TimeType(), M_Common::TimeOptionalType(),
            ReplayLoopMode::No_Loop, ReplayStartMode::Play),
        actor->actorId());
    EXPECT_TRUE(peer.waitForLine(good)) << ::testing::PrintToString(peer.lines());
    std::size_t started = 0;
    for (const auto& line : peer.lines()) {
        started += line.rfind("CmdStartReplay ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(started, 1u);
}
