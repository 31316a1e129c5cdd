// The wire contract of the video object export, recording control and replay control modules
// as a plain Cyclone participant discovers it.

#include "WireDiscovery.hpp"

#include "korvan/api/RecordingCtrl.hpp"
#include "korvan/api/ReplayCtrl.hpp"
#include "korvan/api/VideoObjectExport.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

// A service and a client of each module on the service name "videowire", each having written
// every operation of its side once, so that every topic has a writer and a reader.
PELMO_PEER_ROLE(videoWireEndpoints)
{
    // The three modules share this session, so their endpoints join the same test domain.
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    const std::string name = "videowire";

    // Plain interface objects serve as receivers, as nothing here depends on what arrives. They
    // are declared ahead of the endpoints that are given them, so on leaving the scope the
    // endpoints are destroyed first.
    M_VideoObjectExport::IService exportCommands;
    M_VideoObjectExport::IClient exportReports;
    // The service is given the command interface because it reads commands and writes reports; the
    // client is given the report interface for the opposite reason.
    auto exportService = M_VideoObjectExport::Service::createCustom(session, name, exportCommands);
    auto exportClient = M_VideoObjectExport::Client::createCustom(session, name, exportReports);
    // Default arguments are enough, since the test checks that the topics exist and not what they
    // carry. An operation left out here would lose its sample.
    exportService->ReportVideoObjectSettings({});
    exportService->ReportMountPosition("m", {}, 0.0, 0.0, false);
    exportService->ReportCameraZoomFovRegion("v", 0.0, 0.0);
    exportService->ReportMarkerObject("o", {}, false);
    exportService->ReportKinematicData({});
    exportClient->ConfigRecorderExport(true);

    M_RecordingCtrl::IService recordingCommands;
    M_RecordingCtrl::IClient recordingReports;
    auto recordingService = M_RecordingCtrl::Service::createCustom(session, name, recordingCommands);
    auto recordingClient = M_RecordingCtrl::Client::createCustom(session, name, recordingReports);
    recordingService->ReportRecordingSettings({});
    recordingService->ReportRecordingStatus({}, false);
    // The commands go out through the client, which is why the table lists them under IService,
    // the interface that receives them.
    recordingClient->CmdStartRecording({});
    recordingClient->CmdCaptureVideoCutout({}, {}, {}, "");
    recordingClient->CmdStopRecording({});
    recordingClient->CmdRemoveVideoCutout("c", {}, {});
    recordingClient->CmdRemoveAllVideoCutouts();
    recordingClient->CmdCaptureImage({});

    M_ReplayCtrl::IService replayCommands;
    M_ReplayCtrl::IClient replayReports;
    auto replayService = M_ReplayCtrl::Service::createCustom(session, name, replayCommands);
    auto replayClient = M_ReplayCtrl::Client::createCustom(session, name, replayReports);
    replayService->ReportReplaySettings({});
    replayService->ReportReplayStatus({}, false);
    replayClient->CmdStartReplay({}, {}, {}, M_ReplayCtrl::ReplayLoopMode::No_Loop, M_ReplayCtrl::ReplayStartMode::Play);
    replayClient->CmdLoopReplay({});
    replayClient->CmdStopReplay({});
    replayClient->CmdPauseReplay({});
    replayClient->CmdResumeReplay({});
    replayClient->CmdStepReplay({});

    // The test begins to look when it reads "ready", so the writes have to come before this call,
    // and the endpoints above have to outlive the check.
    korvan::test::announceReadyAndStay();
}

TEST(VideoWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    // The name has to match the role above, which runs the endpoints in a separate process.
    pelmo::test::PeerProcess peer("videoWireEndpoints");
    ASSERT_TRUE(peer.waitForLine("ready"));
    // The two names describe what a late reader finds: transient-local samples are kept for it,
    // volatile ones are gone.
    const auto kept = DDS_DURABILITY_TRANSIENT_LOCAL;
    const auto gone = DDS_DURABILITY_VOLATILE;
    const char* voe = "M_VideoObjectExport";
    const char* rec = "M_RecordingCtrl";
    const char* rep = "M_ReplayCtrl";
    // The 22 rows match the operations called in the role: 6 for export, 8 for recording and 8 for
    // replay. Config and Report rows are kept, Cmd rows are gone. The service name in the last
    // argument has to equal the one used in the role.
    korvan::test::expectWire({
        {voe, "IService", "ConfigRecorderExport", kept},
        {voe, "IClient", "ReportVideoObjectSettings", kept},
        {voe, "IClient", "ReportMountPosition", kept},
        {voe, "IClient", "ReportCameraZoomFovRegion", kept},
        {voe, "IClient", "ReportMarkerObject", kept},
        {voe, "IClient", "ReportKinematicData", kept},
        {rec, "IService", "CmdStartRecording", gone},
        {rec, "IService", "CmdCaptureVideoCutout", gone},
        {rec, "IService", "CmdStopRecording", gone},
        {rec, "IService", "CmdRemoveVideoCutout", gone},
        {rec, "IService", "CmdRemoveAllVideoCutouts", gone},
        {rec, "IService", "CmdCaptureImage", gone},
        {rec, "IClient", "ReportRecordingSettings", kept},
        {rec, "IClient", "ReportRecordingStatus", kept},
        {rep, "IService", "CmdStartReplay", gone},
        {rep, "IService", "CmdLoopReplay", gone},
        {rep, "IService", "CmdStopReplay", gone},
        {rep, "IService", "CmdPauseReplay", gone},
        {rep, "IService", "CmdResumeReplay", gone},
        {rep, "IService", "CmdStepReplay", gone},
        {rep, "IClient", "ReportReplaySettings", kept},
        {rep, "IClient", "ReportReplayStatus", kept},
    }, "videowire");
}
