// The video metadata events between processes on loopback: every record arrives whole after
// real serialization, ragged matrix rows keep their shape, an optional of two elements fails
// the write at its caller, and a client that overrides one event leaves the others on their
// default bodies.

#include "BoundRefusal.hpp"
#include "EndpointPeer.hpp"
#include "FullMetadata.hpp"

#include "korvan/api/VideoMetadata.hpp"
#include "korvan/dds/vendor/VideoMetadataTraits.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <LogCapture.hpp>
#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vm = M_VideoMetadata;
namespace vv = VendorData::M_VideoMetadata;
using korvan::test::FullMetadata;
using korvan::test::lineAfter;
using pelmo::test::PeerProcess;

namespace {

std::shared_ptr<pelmo::actors::Session> testSession()
{
    return pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
}

// Datalinks told apart by their mission id: the full one, and ragged matrices that a reader
// flattening rows, or dropping an empty one, would turn into one another.
const std::vector<std::pair<std::string, M_Common::DoubleMatrixType>>& raggedMatrices()
{
    static const std::vector<std::pair<std::string, M_Common::DoubleMatrixType>> matrices = {
        {"rows 2+2", {{1.0, 2.0}, {3.0, 4.0}}},
        {"rows 3+1", {{1.0, 2.0, 3.0}, {4.0}}},
        {"one empty row", {{}}},
        {"no rows", {}},
    };
    return matrices;
}

vm::UasDatalinkLS fullDatalink()
{
    vm::UasDatalinkLS datalink = FullMetadata().uasDatalinkLS();
    datalink.MissionId = {"full"};
    return datalink;
}

vm::UasDatalinkLS raggedDatalink(const std::string& missionId, const M_Common::DoubleMatrixType& matrix)
{
    vm::UasDatalinkLS datalink;
    datalink.MissionId = {missionId};
    datalink.SarMotionImageryLocalSet = {vm::SarMotionImageryMetadataLS()};
    datalink.SarMotionImageryLocalSet[0].RadarCrossSectionScaleFactorPolynomial = matrix;
    return datalink;
}

// What arrived of each event, the last sample of each kind, and the datalinks by mission id.
class Received : public vm::IClient {
public:
    void EventRvtMetadata(const vm::RvtLS& Rvt) override { keep(m_rvt, Rvt); }
    void EventSecurityMetadata(const vm::SecurityMetadataLS& SecurityMetadata) override
    {
        keep(m_security, SecurityMetadata);
    }
    void EventSecurityMetadataUniversal(const vm::SecurityMetadataUniversalLS& SecurityMetadataUniversal) override
    {
        keep(m_universal, SecurityMetadataUniversal);
    }
    void EventUasDatalinkLS(const vm::UasDatalinkLS& UasDatalink) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_datalinks[UasDatalink.MissionId.empty() ? std::string() : UasDatalink.MissionId[0]] = UasDatalink;
        m_origins[pelmo::actors::CallbackInfo::current().operationName] = korvan::test::origin();
    }
    void EventVmtiLS(const vm::VmtiLS& Vmti) override { keep(m_vmti, Vmti); }
    void EventVTrackLS(const vm::VTrackLS& VTrack) override { keep(m_vTrack, VTrack); }

    // Waits until `what` holds under the lock of what arrived.
    template <typename Check>
    bool waitFor(Check what)
    {
        return pelmo::test::waitUntil([&] {
            std::lock_guard<std::mutex> lock(m_mutex);
            return what(*this);
        }, std::chrono::seconds(30));
    }

    std::optional<vm::RvtLS> m_rvt;
    std::optional<vm::SecurityMetadataLS> m_security;
    std::optional<vm::SecurityMetadataUniversalLS> m_universal;
    std::optional<vm::VmtiLS> m_vmti;
    std::optional<vm::VTrackLS> m_vTrack;
    std::map<std::string, vm::UasDatalinkLS> m_datalinks;
    std::map<std::string, std::string> m_origins;   // by operation name

private:
    template <typename Record>
    void keep(std::optional<Record>& last, const Record& record)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        last = record;
        m_origins[pelmo::actors::CallbackInfo::current().operationName] = korvan::test::origin();
    }

    std::mutex m_mutex;
};

}  // namespace

// A provider on the service name args[0] that sends every kind of record over and over, so
// that a client joining at any time receives each; prints "ready <actor id>".
PELMO_PEER_ROLE(metadataProvider)
{
    auto session = testSession();
    vm::IService nothingToReceive;
    auto service = vm::Service::createCustom(session, args.at(0), nothingToReceive);
    const auto actor = korvan::test::actorOf(session, args.at(0), true, "M_VideoMetadata");
    std::cout << "ready " << actor->actorId() << std::endl;
    FullMetadata full;
    const auto rvt = full.rvtLS();
    const auto security = full.securityMetadataLS();
    const auto universal = full.securityMetadataUniversalLS();
    const auto vmti = full.vmtiLS();
    const auto vTrack = full.vTrackLS();
    const auto datalink = fullDatalink();
    for (;;) {
        service->EventRvtMetadata(rvt);
        service->EventSecurityMetadata(security);
        service->EventSecurityMetadataUniversal(universal);
        service->EventUasDatalinkLS(datalink);
        service->EventVmtiLS(vmti);
        service->EventVTrackLS(vTrack);
        for (const auto& [missionId, matrix] : raggedMatrices()) {
            service->EventUasDatalinkLS(raggedDatalink(missionId, matrix));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// A client on the service name args[0] of the VMTI event only; prints "vmti <system name>"
// for each sample and "ready" once its reader exists.
PELMO_PEER_ROLE(vmtiReader)
{
    struct Printer : vm::IClient {
        void EventVmtiLS(const vm::VmtiLS& Vmti) override
        {
            std::cout << "vmti " << (Vmti.VmtiSystemNameDescription.empty() ? "" : Vmti.VmtiSystemNameDescription[0])
                      << std::endl;
        }
    } printer;
    auto client = vm::Client::createCustom(testSession(), args.at(0), printer, {"EventVmtiLS"});
    std::cout << "ready" << std::endl;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

TEST(VideoMetadataEndToEnd, EveryRecordArrivesWholeWithItsSender)
{
    PeerProcess peer("metadataProvider", {"vmWhole"});
    const std::string provider = lineAfter(peer, "ready ");
    Received received;
    auto client = vm::Client::createCustom(testSession(), "vmWhole", received);
    ASSERT_TRUE(received.waitFor([](const Received& r) {
        return r.m_rvt && r.m_security && r.m_universal && r.m_vmti && r.m_vTrack && r.m_datalinks.count("full");
    }));
    received.waitFor([&](const Received& r) {
        FullMetadata full;
        EXPECT_EQ(*r.m_rvt, full.rvtLS());
        EXPECT_EQ(*r.m_security, full.securityMetadataLS());
        EXPECT_EQ(*r.m_universal, full.securityMetadataUniversalLS());
        EXPECT_EQ(*r.m_vmti, full.vmtiLS());
        EXPECT_EQ(*r.m_vTrack, full.vTrackLS());
        EXPECT_EQ(r.m_datalinks.at("full"), fullDatalink());
        for (const char* operation : {"EventRvtMetadata", "EventSecurityMetadata", "EventSecurityMetadataUniversal",
                                      "EventUasDatalinkLS", "EventVmtiLS", "EventVTrackLS"}) {
            EXPECT_EQ(r.m_origins.at(operation), " from " + provider + " op " + operation);
        }
        return true;
    });
}

TEST(VideoMetadataEndToEnd, RaggedMatrixRowsArriveAsSent)
{
    PeerProcess peer("metadataProvider", {"vmRagged"});
    lineAfter(peer, "ready ");
    Received received;
    auto client = vm::Client::createCustom(testSession(), "vmRagged", received, {"EventUasDatalinkLS"});
    for (const auto& [missionId, matrix] : raggedMatrices()) {
        SCOPED_TRACE(missionId);
        ASSERT_TRUE(received.waitFor([&](const Received& r) { return r.m_datalinks.count(missionId) > 0; }));
        received.waitFor([&](const Received& r) {
            EXPECT_EQ(r.m_datalinks.at(missionId), raggedDatalink(missionId, matrix));
            return true;
        });
    }
}

TEST(VideoMetadataEndToEnd, OverridingOnlyVmtiLeavesTheOtherEventsOnTheirDefaultBodies)
{
    struct OnlyVmti : vm::IClient {
        void EventVmtiLS(const vm::VmtiLS&) override { ++calls; }
        std::atomic<int> calls{0};
    } onlyVmti;
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Warn);
    PeerProcess peer("metadataProvider", {"vmDefaults"});
    lineAfter(peer, "ready ");
    auto client = vm::Client::createCustom(testSession(), "vmDefaults", onlyVmti);
    for (const char* operation : {"EventRvtMetadata", "EventSecurityMetadata", "EventSecurityMetadataUniversal",
                                  "EventUasDatalinkLS", "EventVTrackLS"}) {
        EXPECT_TRUE(log.waitFor(std::string("default implementation called: M_VideoMetadata::IClient::") + operation +
                                ". Forgot to override this method?"))
            << operation;
    }
    EXPECT_TRUE(pelmo::test::waitUntil([&] { return onlyVmti.calls > 0; }, std::chrono::seconds(30)));
    EXPECT_FALSE(log.contains("M_VideoMetadata::IClient::EventVmtiLS. Forgot"));
}

// The wire holds an optional to one element: the write fails at the caller, naming the
// structure that holds it, and nothing is published, while the service, made with nothing to
// observe, still sends.
TEST(VideoMetadataEndToEnd, OptionalOfTwoElementsFailsTheWriteAtTheCaller)
{
    PeerProcess peer("vmtiReader", {"vmBound"});
    ASSERT_TRUE(peer.waitForLine("ready"));
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Warn);
    auto session = testSession();
    vm::IService nothingToReceive;
    auto service = vm::Service::createCustom(session, "vmBound", nothingToReceive);
    EXPECT_TRUE(log.contains("no single overridden method detected."));
    const auto actor = korvan::test::actorOf(session, "vmBound", true, "M_VideoMetadata");
    ASSERT_TRUE(korvan::test::waitForReader<vv::IClient::EventVmtiLS>(actor));

    vm::VmtiLS deep = FullMetadata().vmtiLS();
    deep.VmtiSystemNameDescription = {"deep"};
    deep.VTargetSeries[1].VTrackerLs[0].Velocity.push_back(vm::VelocityTruncationPack());
    EXPECT_EQ(korvan::test::lengthErrorOf([&] { service->EventVmtiLS(deep); }),
              korvan::test::overBound("VendorData::M_VideoMetadata::VTrackerLS", "Velocity", 2, 1));
    vm::VmtiLS top;
    top.VmtiSystemNameDescription = {"top", "second"};
    EXPECT_EQ(korvan::test::lengthErrorOf([&] { service->EventVmtiLS(top); }),
              korvan::test::overBound("VendorData::M_VideoMetadata::VmtiLS", "VmtiSystemNameDescription", 2, 1));

    vm::VmtiLS after;
    after.VmtiSystemNameDescription = {"after"};
    service->EventVmtiLS(after);
    EXPECT_TRUE(peer.waitForLine("vmti after")) << ::testing::PrintToString(peer.lines());
    for (const auto& line : peer.lines()) {
        EXPECT_TRUE(line == "ready" || line == "vmti after") << line;
    }
}
