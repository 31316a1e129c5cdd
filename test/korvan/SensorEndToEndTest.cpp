// The sensor and laser range finder modules between two processes on loopback: a range
// finder client commands ranging through inherited and own operations, a plain sensor client
// meets the same range finder on the sensor's topics, an inhibition that is removed or whose
// client ends reaches the service as a removal, and a detection event reaches every client.

#include "SensorCases.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace korvan::test::sensor;
using korvan::test::lineAfter;
using korvan::test::waitForReader;
using pelmo::test::PeerProcess;

namespace {

const std::vector<std::shared_ptr<AuxCase>>& sensorCases()
{
    static const std::vector<std::shared_ptr<AuxCase>> cases = {std::make_shared<ModuleCase<LaserRangeFinder>>(),
                                                                std::make_shared<ModuleCase<Sensor>>()};
    return cases;
}

}  // namespace

// Serves the module args[0] under the service name args[1] until it is killed.
PELMO_PEER_ROLE(sensorService)
{
    caseOf(sensorCases(), args.at(0))->serve(testSession(), args.at(1));
    return 0;
}

// A client of the module args[0] on the service name args[1] that prints what it receives,
// until it is killed.
PELMO_PEER_ROLE(sensorListener)
{
    Out out(Out::Kind::PeerOutput);
    auto session = testSession();
    if (args.at(0) == Sensor::name) {
        Sensor::Recorder recorder(out);
        auto client = M_Sensor::Client::createCustom(session, args.at(1), recorder);
        std::cout << "ready" << std::endl;
        for (;;) {
            pelmo::utils::system::sleep(1);
        }
    }
    LaserRangeFinder::Recorder recorder(out);
    auto client = M_LaserRangeFinder::Client::createCustom(session, args.at(1), recorder);
    std::cout << "ready" << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

// A range finder client on the service name args[0] that inhibits firing for two components,
// lifts the second inhibition and ends, leaving the first in place.
PELMO_PEER_ROLE(inhibitingClient)
{
    auto session = testSession();
    auto client = M_LaserRangeFinder::Client::createWriteOnly(session, args.at(0));
    const auto actor = korvan::test::actorOf(session, args.at(0), false, LaserRangeFinder::name);
    if (!waitForReader<VendorData::M_LaserRangeFinder::IService::ConfigInhibitLaserFiring>(actor)) {
        return 1;
    }
    std::cout << "client " << actor->actorId() << std::endl;
    client->ConfigInhibitLaserFiring("cover", false);
    client->ConfigInhibitLaserFiring("heat", false);
    client->ConfigInhibitLaserFiring("heat", true);
    return 0;
}

namespace {

class SensorEndToEnd : public ::testing::TestWithParam<std::shared_ptr<AuxCase>> {};

}  // namespace

// Every operation of the module, inherited ones included, arrives with its values; keyed
// reports that the service withdraws arrive with their key and defaults.
TEST_P(SensorEndToEnd, EveryOperationArrivesWithItsValuesAndKeyedReportsAreWithdrawn)
{
    const std::string serviceName = "e2e" + GetParam()->module();
    PeerProcess peer("sensorService", {GetParam()->module(), serviceName});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    GetParam()->check(testSession(), serviceName, peer, service);
}

INSTANTIATE_TEST_SUITE_P(Modules, SensorEndToEnd, ::testing::ValuesIn(sensorCases()),
                         [](const ::testing::TestParamInfo<std::shared_ptr<AuxCase>>& info) {
                             return info.param->module();
                         });

// A plain sensor client of a range finder gets the inherited reports and none of the range
// finder's own, and its commands reach the range finder's service.
TEST(SensorOfRangeFinder, SensorClientMeetsTheRangeFinderOnTheSensorTopics)
{
    const std::string name = "sensorOfLrf";
    PeerProcess peer("sensorService", {LaserRangeFinder::name, name});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());

    expectPlainSensorClientMeets(testSession(), name, peer, service, "Lrf");
}

// An inhibition stands per client and component: lifting one leaves the other, and a client
// that ends without lifting its inhibition gives the same removal call.
TEST(RangeFinderInhibitions, RemovedOrAbandonedInhibitionReachesTheServiceAsRemoval)
{
    const std::string name = "lrfInhibit";
    auto session = testSession();
    Out received(Out::Kind::Delivered);
    LaserRangeFinder::Provider provider(received);
    auto service = M_LaserRangeFinder::Service::createCustom(session, name, provider);

    PeerProcess peer("inhibitingClient", {name});
    const std::string client = lineAfter(peer, "client ");
    ASSERT_FALSE(client.empty());
    EXPECT_EQ(peer.waitForExit(), 0);
    const auto arrived = [&](const std::string& component, bool isRemoved) {
        return delivered(say("ConfigInhibitLaserFiring", component, isRemoved), client);
    };
    for (const auto& line : {arrived("cover", false), arrived("heat", false), arrived("heat", true),
                             arrived("cover", true)}) {
        EXPECT_TRUE(received.lines.waitFor(line)) << line << "\n" << ::testing::PrintToString(received.lines.all());
    }
    EXPECT_EQ(received.lines.countStarting(say("ConfigInhibitLaserFiring", "heat", true)), 1u);
    EXPECT_EQ(received.lines.countStarting(say("ConfigInhibitLaserFiring", "cover", true)), 1u);
}

// An event is kept for no later reader, so probes go out until both clients, a plain sensor
// and a range finder one, have met the writer; then every event reaches both.
TEST(SensorEvents, DetectionEventReachesEveryClient)
{
    const std::string name = "sensorEvents";
    PeerProcess sensorClient("sensorListener", {Sensor::name, name});
    PeerProcess rangeFinderClient("sensorListener", {LaserRangeFinder::name, name});
    ASSERT_TRUE(sensorClient.waitForLine("ready"));
    ASSERT_TRUE(rangeFinderClient.waitForLine("ready"));
    auto session = testSession();
    auto service = M_LaserRangeFinder::Service::createWriteOnly(session, name);
    const auto actor = korvan::test::actorOf(session, name, true, LaserRangeFinder::name);
    ASSERT_TRUE(actor);

    const auto probed = [](PeerProcess& peer) {
        for (const auto& line : peer.lines()) {
            if (line.rfind("EventSensorDetection probe ", 0) == 0) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(pelmo::test::waitUntil([&] {
        service->EventSensorDetection("probe", {});
        return probed(sensorClient) && probed(rangeFinderClient);
    }, std::chrono::seconds(30), std::chrono::milliseconds(50)));

    service->EventSensorDetection("d1", detection(11u));
    service->EventSensorDetection("d2", M_Sensor::SensorDetectionType());
    for (auto* peer : {&sensorClient, &rangeFinderClient}) {
        for (const auto& line : {delivered(say("EventSensorDetection", "d1", detection(11u)), actor->actorId()),
                                 delivered(say("EventSensorDetection", "d2", M_Sensor::SensorDetectionType()),
                                           actor->actorId())}) {
            EXPECT_TRUE(peer->waitForLine(line)) << line << "\n" << ::testing::PrintToString(peer->lines());
        }
    }
}
