// The wire contract of the scan control module as a plain Cyclone participant discovers it.

#include "WireDiscovery.hpp"

#include "korvan/api/WideAreaScanCtrl.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

using namespace M_WideAreaScanCtrl;

// A service and a client on the service name "wire", each having written every operation of
// its side once, so that every topic has a writer and a reader.
PELMO_PEER_ROLE(wireEndpoints)
{
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    IService commands;
    IClient reports;
    Service service = Service::createCustom(session, "wire", commands);
    Client client = Client::createCustom(session, "wire", reports);
    service->ReportWasSettings(WasSettingsType());
    service->ReportWasStatus(WasStatusType(), false);
    service->ReportWasVideoProcessing(WasVideoProcessingType());
    service->ReportWasRegionOfInterest(WasRegionOfInterestType());
    client->CmdEnableWideAreaScan(WasParamsType());
    client->CmdSetRegionOfInterest(WasRegionOfInterestParamsType());
    client->CmdDisableWideAreaScan();
    korvan::test::announceReadyAndStay();
}

TEST(WasWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    pelmo::test::PeerProcess peer("wireEndpoints");
    ASSERT_TRUE(peer.waitForLine("ready"));
    const char* was = "M_WideAreaScanCtrl";
    korvan::test::expectWire({
        {was, "IService", "CmdEnableWideAreaScan", DDS_DURABILITY_VOLATILE},
        {was, "IService", "CmdSetRegionOfInterest", DDS_DURABILITY_VOLATILE},
        {was, "IService", "CmdDisableWideAreaScan", DDS_DURABILITY_VOLATILE},
        {was, "IClient", "ReportWasSettings", DDS_DURABILITY_TRANSIENT_LOCAL},
        {was, "IClient", "ReportWasStatus", DDS_DURABILITY_TRANSIENT_LOCAL},
        {was, "IClient", "ReportWasVideoProcessing", DDS_DURABILITY_TRANSIENT_LOCAL},
        {was, "IClient", "ReportWasRegionOfInterest", DDS_DURABILITY_TRANSIENT_LOCAL},
    }, "wire");
}
