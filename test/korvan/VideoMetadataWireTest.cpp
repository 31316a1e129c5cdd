// The wire contract of the video metadata module as a plain Cyclone participant discovers it:
// six volatile event topics of the client side and none of the service side.

#include "WireDiscovery.hpp"

#include "korvan/api/VideoMetadata.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

// A service that sent every event once and a client of all six, on the service name "vmwire".
PELMO_PEER_ROLE(videoMetadataWireEndpoints)
{
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    M_VideoMetadata::IService nothingToReceive;
    M_VideoMetadata::IClient events;
    auto service = M_VideoMetadata::Service::createCustom(session, "vmwire", nothingToReceive);
    auto client = M_VideoMetadata::Client::createCustom(session, "vmwire", events);
    service->EventRvtMetadata({});
    service->EventSecurityMetadata({});
    service->EventSecurityMetadataUniversal({});
    service->EventUasDatalinkLS({});
    service->EventVmtiLS({});
    service->EventVTrackLS({});
    korvan::test::announceReadyAndStay();
}

TEST(VideoMetadataWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    pelmo::test::PeerProcess peer("videoMetadataWireEndpoints");
    ASSERT_TRUE(peer.waitForLine("ready"));
    const auto gone = DDS_DURABILITY_VOLATILE;
    const char* vm = "M_VideoMetadata";
    korvan::test::expectWire({
        {vm, "IClient", "EventRvtMetadata", gone},
        {vm, "IClient", "EventSecurityMetadata", gone},
        {vm, "IClient", "EventSecurityMetadataUniversal", gone},
        {vm, "IClient", "EventUasDatalinkLS", gone},
        {vm, "IClient", "EventVmtiLS", gone},
        {vm, "IClient", "EventVTrackLS", gone},
    }, "vmwire");
}
