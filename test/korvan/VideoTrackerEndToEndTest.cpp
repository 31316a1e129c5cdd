// The video tracker modules between two processes on loopback: every operation of each
// module, notifications included, arrives with its values; a parameter set name is refused
// beyond its bound and not cut; one processing chain's statistics are withdrawn by their
// number and the other chains' stand; and a plain sensor client meets a tracker on the
// sensor's topics.

#include "VideoTrackerCases.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace korvan::test::videotracker;
using korvan::test::lineAfter;
using korvan::test::waitForReader;
using pelmo::test::PeerProcess;

namespace {

const std::vector<std::shared_ptr<AuxCase>>& videoTrackerCases()
{
    static const std::vector<std::shared_ptr<AuxCase>> cases = {
        std::make_shared<ModuleCase<VideoTrackerCommon>>(), std::make_shared<ModuleCase<VideoTrackerLosCtrl>>(),
        std::make_shared<ModuleCase<VideoTrackerLot>>(), std::make_shared<ModuleCase<VideoTrackerAtr>>()};
    return cases;
}

std::string reportOfChain(std::uint32_t chain, const M_VideoTracker::VtProcessingStatType& statistics, bool isRemoved)
{
    return say("ReportVtProcessingStat", chain, statistics, isRemoved);
}

}  // namespace

// Serves the module args[0] under the service name args[1] until it is killed.
PELMO_PEER_ROLE(videoTrackerService)
{
    caseOf(videoTrackerCases(), args.at(0))->serve(testSession(), args.at(1));
    return 0;
}

namespace {

class VideoTrackerEndToEnd : public ::testing::TestWithParam<std::shared_ptr<AuxCase>> {};

}  // namespace

// Every operation of the module, inherited ones and notifications included, arrives with its
// values; keyed reports that the service withdraws arrive with their key and defaults.
TEST_P(VideoTrackerEndToEnd, EveryOperationArrivesWithItsValuesAndKeyedReportsAreWithdrawn)
{
    const std::string serviceName = "e2e" + GetParam()->module();
    PeerProcess peer("videoTrackerService", {GetParam()->module(), serviceName});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    GetParam()->check(testSession(), serviceName, peer, service);
}

INSTANTIATE_TEST_SUITE_P(Modules, VideoTrackerEndToEnd, ::testing::ValuesIn(videoTrackerCases()),
                         [](const ::testing::TestParamInfo<std::shared_ptr<AuxCase>>& info) {
                             return info.param->module();
                         });

// A name of 255 bytes travels whole; one byte more is refused at the call with the operation,
// the parameter and the bound named, and nothing of it reaches the tracker.
TEST(VideoTrackerParameterSet, NameAtItsBoundTravelsAndOneByteMoreIsRefused)
{
    const std::string name = "vtParameterSet";
    PeerProcess peer("videoTrackerService", {VideoTrackerCommon::name, name});
    ASSERT_FALSE(lineAfter(peer, "ready ").empty());
    auto client = M_VideoTrackerCommon::Client::createWriteOnly(testSession(), name);
    const auto actor = actorOf(testSession(), name, false, VideoTrackerCommon::name);
    ASSERT_TRUE(actor);
    ASSERT_TRUE(waitForReader<VendorData::M_VideoTrackerCommon::IService::CmdLoadParameterSet>(actor));

    const std::string tooLong(256, 'x');
    try {
        client->CmdLoadParameterSet(tooLong);
        ADD_FAILURE() << "a name of 256 bytes was sent";
    } catch (const std::length_error& error) {
        EXPECT_STREQ(error.what(), "VendorData::M_VideoTrackerCommon::IService::CmdLoadParameterSet: ParameterSetName "
                                   "of 256 characters exceeds its bound of 255");
    }
    // Bytes beyond ASCII count as bytes.
    const std::string atBound = std::string(253, 'p') + "\xc3\xa9";
    client->CmdLoadParameterSet(atBound);
    EXPECT_TRUE(peer.waitForLine(delivered(say("CmdLoadParameterSet", atBound), actor->actorId())))
        << ::testing::PrintToString(peer.lines());
    for (const auto& line : peer.lines()) {
        EXPECT_EQ(line.find("xxxx"), std::string::npos) << line;
    }
}

// The statistics of one chain, withdrawn by its number, are gone for a client that joins
// later, while the other chain's statistics still reach it.
TEST(VideoTrackerStatistics, WithdrawingOneChainLeavesTheOtherChains)
{
    const std::string name = "vtStatistics";
    PeerProcess peer("videoTrackerService", {VideoTrackerCommon::name, name});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    auto session = testSession();
    const auto first = reportOfChain(VideoTrackerCommon::firstChain, VideoTrackerCommon::statistics(0.1, 0u), false);
    const auto withdrawn = reportOfChain(VideoTrackerCommon::lastChain, M_VideoTracker::VtProcessingStatType(), true);
    {
        Out received(Out::Kind::Delivered);
        VideoTrackerCommon::Recorder recorder(received);
        auto client = M_VideoTrackerCommon::Client::createCustom(session, name, recorder);
        const auto actor = actorOf(session, name, false, VideoTrackerCommon::name);
        ASSERT_TRUE(actor);
        ASSERT_TRUE(waitForReader<VendorData::M_Sensor::IService::CmdIsSensorAlive>(actor));
        // Any command makes the tracker withdraw the last chain.
        client->CmdIsSensorAlive();
        EXPECT_TRUE(received.lines.waitFor(delivered(withdrawn, service)))
            << ::testing::PrintToString(received.lines.all());
    }

    Out late(Out::Kind::Delivered);
    VideoTrackerCommon::Recorder recorder(late);
    auto client = M_VideoTrackerCommon::Client::createCustom(session, name, recorder);
    // Both chains' statistics would come in one history on the one topic.
    EXPECT_TRUE(late.lines.waitFor(delivered(first, service))) << ::testing::PrintToString(late.lines.all());
    const auto last = reportOfChain(VideoTrackerCommon::lastChain,
                                    VideoTrackerCommon::statistics(1.0 / 3.0, 4294967295u), false);
    EXPECT_EQ(late.lines.countStarting(last), 0u) << ::testing::PrintToString(late.lines.all());
}

// A plain sensor client of a tracker gets the inherited reports and none of the tracker's
// own, and its commands reach the tracker's service.
TEST(SensorOfVideoTracker, SensorClientMeetsTheTrackerOnTheSensorTopics)
{
    const std::string name = "sensorOfVt";
    PeerProcess peer("videoTrackerService", {VideoTrackerCommon::name, name});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    korvan::test::sensor::expectPlainSensorClientMeets(testSession(), name, peer, service, "VtProcessingStat");
}
