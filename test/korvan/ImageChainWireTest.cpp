// The wire contract of the image processing, image fusion, image composer, video manager and
// overlay control modules as a plain Cyclone participant discovers it.

#include "WireDiscovery.hpp"

#include "korvan/api/ImageComposer.hpp"
#include "korvan/api/ImageFusion.hpp"
#include "korvan/api/ImageProcessing.hpp"
#include "korvan/api/OverlayCtrl.hpp"
#include "korvan/api/VideoManager.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

// A service and a client of each module on the service name "imagewire", each having written
// every operation of its side once, so that every topic has a writer and a reader.
PELMO_PEER_ROLE(imageChainWireEndpoints)
{
    // A DDS participant discovers endpoints of its own domain only, so the role has to join the
    // domain that the tests use.
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    const std::string name = "imagewire";

    // Plain interface objects do as receivers: the test looks at discovered endpoints, not at
    // deliveries, so nothing has to be recorded. They are declared before the service and the
    // client that are given them, and the modules below follow the same pattern.
    M_ImageProcessing::IService processingCommands;
    M_ImageProcessing::IClient processingReports;
    auto processingService = M_ImageProcessing::Service::createCustom(session, name, processingCommands);
    auto processingClient = M_ImageProcessing::Client::createCustom(session, name, processingReports);
    // The service side writes the reports, the client side the configurations and commands;
    // together they cover this module's topics in both directions. Default values are enough,
    // since the payload plays no part in the wire contract.
    processingService->ReportImageProcessingSettings({});
    processingService->ReportImageProcessingStatus({}, false);
    processingClient->ConfigInterpolation(M_ImageProcessing::InterpolationKind::Bicubic);
    processingClient->ConfigFrameDrop({});
    processingClient->ConfigBitrate(4000);
    processingClient->CmdSetRegion({});
    processingClient->CmdScale({});
    processingClient->CmdRotate(90.0);
    processingClient->CmdFlip(M_ImageProcessing::FlipDirectionKind::Vertical);

    M_ImageFusion::IService fusionCommands;
    M_ImageFusion::IClient fusionReports;
    auto fusionService = M_ImageFusion::Service::createCustom(session, name, fusionCommands);
    auto fusionClient = M_ImageFusion::Client::createCustom(session, name, fusionReports);
    fusionService->ReportImageFusionSettings({});
    fusionService->ReportImageFusionStatus({}, false);
    fusionClient->ConfigFuseChannels("blend", "day", "ir", {});

    M_ImageComposer::IService composerCommands;
    M_ImageComposer::IClient composerReports;
    auto composerService = M_ImageComposer::Service::createCustom(session, name, composerCommands);
    auto composerClient = M_ImageComposer::Client::createCustom(session, name, composerReports);
    composerService->ReportImageComposerSettings({});
    // The false marks a live instance, so this is an ordinary write and not a removal.
    composerService->ReportImageComposerChannelStatus("left", {}, false);
    composerService->ReportViewports({});
    composerClient->ConfigViewports({});

    M_VideoManager::IService videoCommands;
    M_VideoManager::IClient videoReports;
    auto videoService = M_VideoManager::Service::createCustom(session, name, videoCommands);
    auto videoClient = M_VideoManager::Client::createCustom(session, name, videoReports);
    videoService->ReportVideoSettings({});
    videoService->ReportVideoStatus({}, false);
    videoClient->CmdFovCoupling(true);
    videoClient->ConfigVideoChannel("day");

    M_OverlayCtrl::IService overlayCommands;
    M_OverlayCtrl::IClient overlayReports;
    auto overlayService = M_OverlayCtrl::Service::createCustom(session, name, overlayCommands);
    auto overlayClient = M_OverlayCtrl::Client::createCustom(session, name, overlayReports);
    overlayService->ReportOverlayCtrlSettings({});
    overlayService->ReportOverlayStatus("A", {}, false);
    overlayClient->ConfigEnableOverlay("A", true, false);
    overlayClient->ConfigColourStyle("A", {}, false);

    // Discovery shows endpoints that exist at the time, so the services and clients above have to
    // stay alive while the test looks.
    korvan::test::announceReadyAndStay();
}

TEST(ImageChainWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    pelmo::test::PeerProcess peer("imageChainWireEndpoints");
    // The role announces itself after its last write, so no endpoint is still to be created when
    // the comparison starts.
    ASSERT_TRUE(peer.waitForLine("ready"));
    // Configurations and reports are transient-local, so a late joiner still gets them. Commands
    // are volatile: one written before a reader joined does not reach that reader later. In the
    // table the Config and Report names take the former, the Cmd names the latter.
    const auto kept = DDS_DURABILITY_TRANSIENT_LOCAL;
    const auto gone = DDS_DURABILITY_VOLATILE;
    const char* ip = "M_ImageProcessing";
    const char* fu = "M_ImageFusion";
    const char* co = "M_ImageComposer";
    const char* vm = "M_VideoManager";
    const char* ov = "M_OverlayCtrl";
    // A row holds the module, the interface that receives the operation, the operation and its
    // durability: CmdFlip goes to IService and is volatile, ReportViewports goes to IClient and is
    // kept. The rows match the role's writes one for one, and the service name at the end is the
    // role's own, so a change there needs a change here.
    korvan::test::expectWire({
        {ip, "IService", "ConfigInterpolation", kept},
        {ip, "IService", "ConfigFrameDrop", kept},
        {ip, "IService", "ConfigBitrate", kept},
        {ip, "IService", "CmdSetRegion", gone},
        {ip, "IService", "CmdScale", gone},
        {ip, "IService", "CmdRotate", gone},
        {ip, "IService", "CmdFlip", gone},
        {ip, "IClient", "ReportImageProcessingSettings", kept},
        {ip, "IClient", "ReportImageProcessingStatus", kept},
        {fu, "IService", "ConfigFuseChannels", kept},
        {fu, "IClient", "ReportImageFusionSettings", kept},
        {fu, "IClient", "ReportImageFusionStatus", kept},
        {co, "IService", "ConfigViewports", kept},
        {co, "IClient", "ReportImageComposerSettings", kept},
        {co, "IClient", "ReportImageComposerChannelStatus", kept},
        {co, "IClient", "ReportViewports", kept},
        {vm, "IService", "CmdFovCoupling", gone},
        {vm, "IService", "ConfigVideoChannel", kept},
        {vm, "IClient", "ReportVideoSettings", kept},
        {vm, "IClient", "ReportVideoStatus", kept},
        {ov, "IService", "ConfigEnableOverlay", kept},
        {ov, "IService", "ConfigColourStyle", kept},
        {ov, "IClient", "ReportOverlayCtrlSettings", kept},
        {ov, "IClient", "ReportOverlayStatus", kept},
    }, "imagewire");
}
