// The device, built-in test and test control modules between processes on loopback: every
// operation arrives with its values, requests are answered to their requesters, a page of
// stored records over its bound is refused to the controller that answers with it, and tests
// are started, cancelled and reported.

#include "DeviceCase.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace korvan::test::device;
using korvan::test::lineAfter;
using korvan::test::sendUntil;
using pelmo::actors::SessionFactory;
using pelmo::test::PeerProcess;

namespace {

const std::vector<std::shared_ptr<AuxCase>>& deviceCases()
{
    static const std::vector<std::shared_ptr<AuxCase>> cases = {std::make_shared<ModuleCase<Device>>(),
                                                                std::make_shared<ModuleCase<BuiltInTest>>(),
                                                                std::make_shared<ModuleCase<BuiltInTestCtrl>>()};
    return cases;
}

}  // namespace

// Serves the module args[0] under the service name args[1] until it is killed.
PELMO_PEER_ROLE(deviceService)
{
    caseOf(deviceCases(), args.at(0))->serve(testSession(), args.at(1));
    return 0;
}

// A controller under the service name args[0] that reports the tests it starts and cancels.
PELMO_PEER_ROLE(runningTestCtrl)
{
    ModuleCase<RunningTestCtrl>().serve(testSession(), args.at(0));
    return 0;
}

// A user of the device args[0]: asks for the value args[1] until the answer is there, prints
// "requester <actor id>" and what it receives, and stays until it is killed.
PELMO_PEER_ROLE(deviceRequester)
{
    Out out(Out::Kind::PeerOutput);
    Device::Recorder recorder(out);
    auto session = testSession();
    auto client = M_Device::Client::createCustom(session, args.at(0), recorder);
    const auto actor = actorOf(session, args.at(0), false, Device::name);
    const std::string answer = say("ResponseValue", args.at(1), Device::valueOf(args.at(1)));
    if (!sendUntil([&] { return out.lines.countStarting(answer + " from ") > 0; },
                   [&] { client->RequestValue(args.at(1)); })) {
        return 1;
    }
    std::cout << "requester " << actor->actorId() << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

namespace {

class DeviceEndToEnd : public ::testing::TestWithParam<std::shared_ptr<AuxCase>> {};

// A peer serving a module in the role `role` with `args`, and the test program as its client.
class PeerService : public ::testing::Test {
protected:
    void serve(const std::string& role, const std::vector<std::string>& args)
    {
        peer = std::make_unique<PeerProcess>(role, args);
        service = lineAfter(*peer, "ready ");
        ASSERT_FALSE(service.empty());
    }

    SessionPtr session = testSession();
    std::unique_ptr<PeerProcess> peer;
    std::string service;
};

}  // namespace

TEST_P(DeviceEndToEnd, EveryOperationArrivesWithItsValuesAndKeyedReportsAreWithdrawn)
{
    const std::string serviceName = "dev" + GetParam()->module();
    PeerProcess peer("deviceService", {GetParam()->module(), serviceName});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    GetParam()->check(testSession(), serviceName, peer, service);
}

INSTANTIATE_TEST_SUITE_P(Modules, DeviceEndToEnd, ::testing::ValuesIn(deviceCases()),
                         [](const ::testing::TestParamInfo<std::shared_ptr<AuxCase>>& info) {
                             return info.param->module();
                         });

// A response is not addressed: it reaches every user of the device, so each requester gets
// the answer to its own request, told apart by the echoed Id, and the other's as well.
TEST_F(PeerService, TwoClientsEachReceiveTheResponseToTheirRequest)
{
    serve("deviceService", {Device::name, "devAsk"});
    User<Device> user(session, "devAsk");
    auto& received = user.received;
    auto& client = user.client;
    const std::string gain = delivered(say("ResponseValue", "gain", Device::valueOf("gain")), service);
    const std::string volume = delivered(say("ResponseValue", "volume", Device::valueOf("volume")), service);
    ASSERT_TRUE(sendUntil([&] { return received.lines.has(volume); }, [&] { client->RequestValue("volume"); }))
        << ::testing::PrintToString(received.lines.all());

    // The device's response writer has met this client: the other's answer reaches it too.
    PeerProcess other("deviceRequester", {"devAsk", "gain"});
    const std::string otherActor = lineAfter(other, "requester ");
    ASSERT_FALSE(otherActor.empty());
    EXPECT_TRUE(received.lines.waitFor(gain)) << ::testing::PrintToString(received.lines.all());
    client->RequestValue("volume");
    EXPECT_TRUE(other.waitForLine(volume)) << ::testing::PrintToString(other.lines());

    // Two requesters, two instances of the request: each arrives from its own actor.
    EXPECT_TRUE(peer->waitForLine(delivered(say("RequestValue", "gain"), otherActor)))
        << ::testing::PrintToString(peer->lines());
    EXPECT_TRUE(peer->waitForLine(delivered(say("RequestValue", "volume"), user.actor->actorId())))
        << ::testing::PrintToString(peer->lines());
}

// A page holds at most 100 records on the wire, while a request may ask for up to 65535. The
// controller answers inside its request callback with as many records as were asked for: 100
// pass, more are refused to it with the operation and the bound named, and nothing is sent.
TEST_F(PeerService, PageOfHundredRecordsPassesAndALongerOneIsRefusedToTheController)
{
    serve("deviceService", {BuiltInTestCtrl::name, "devPage"});
    User<BuiltInTestCtrl> user(session, "devPage");
    auto& received = user.received;
    auto& client = user.client;
    ASSERT_TRUE(waitForReaders<VendorData::M_BuiltInTestCtrl::IService::RequestHistoricalRecords>(user.actor));
    const std::string by = " from " + user.actor->actorId() + " op RequestHistoricalRecords";
    const M_BuiltInTestCtrl::HistoricalBitRecordParamsType warmUp("warm-up", 0, "");
    const std::string warm =
        delivered(say("ResponseHistoricalRecords", warmUp, M_BuiltInTestCtrl::BitRecordListType(), 0), service);
    ASSERT_TRUE(sendUntil([&] { return received.lines.has(warm); },
                          [&] { client->RequestHistoricalRecords(warmUp, 0); }))
        << ::testing::PrintToString(received.lines.all());

    const M_BuiltInTestCtrl::HistoricalBitRecordParamsType params("history", 7, "Result == OK");

    for (const std::uint16_t count : {std::uint16_t(100), std::uint16_t(101), std::uint16_t(65535), std::uint16_t(0)}) {
        client->RequestHistoricalRecords(params, count);
    }
    for (const std::size_t count : {101, 65535}) {
        const std::string refused = say("refused", "VendorData::M_BuiltInTestCtrl::IClient::ResponseHistoricalRecords: "
                                                   "RecordList of " + std::to_string(count) +
                                                   " elements exceeds its bound of 100") + by;
        EXPECT_TRUE(peer->waitForLine(refused)) << refused << "\n" << ::testing::PrintToString(peer->lines());
    }
    const std::string hundred = delivered(
        say("ResponseHistoricalRecords", params, BuiltInTestCtrl::records(7, 100), 100), service);
    const std::string empty = delivered(
        say("ResponseHistoricalRecords", params, M_BuiltInTestCtrl::BitRecordListType(), 0), service);
    EXPECT_TRUE(received.lines.waitFor(hundred));
    // One writer delivers in order: once the last answer is here, a refused one would be too.
    ASSERT_TRUE(received.lines.waitFor(empty));
    EXPECT_EQ(received.lines.countStarting(say("ResponseHistoricalRecords", "[RecordListId: history,")), 2u);
}

namespace {

template <typename D>
using ServiceSide = typename decltype(std::declval<typename D::Client&>().operator->())::element_type;

void expectDelivered(const Out& received, const std::vector<std::string>& lines, const std::string& service)
{
    for (const auto& line : lines) {
        EXPECT_TRUE(received.lines.waitFor(delivered(line, service)))
            << delivered(line, service) << "\n" << ::testing::PrintToString(received.lines.all());
    }
}

// Starts a test of the module D served by `service`, cancels it, and checks what its user
// receives after each.
template <typename D>
void startAndCancel(const SessionPtr& session, const std::string& serviceName, const std::string& service,
                    void (*start)(ServiceSide<D>&), void (*cancel)(ServiceSide<D>&),
                    const std::vector<std::string>& afterStart, const std::vector<std::string>& afterCancel)
{
    User<D> user(session, serviceName);
    ASSERT_TRUE(D::commandReaders(user.actor));
    start(*user.client.operator->());
    expectDelivered(user.received, afterStart, service);
    cancel(*user.client.operator->());
    expectDelivered(user.received, afterCancel, service);
}

}  // namespace

TEST_F(PeerService, IBitRoutineIsStartedCancelledAndReported)
{
    using namespace M_BuiltInTest::IBitRoutineState;
    serve("deviceService", {BuiltInTest::name, "devRoutine"});
    startAndCancel<BuiltInTest>(
        session, "devRoutine", service, [](M_BuiltInTest::IService& s) { s.CmdStartIBitRoutine("quick"); },
        [](M_BuiltInTest::IService& s) { s.CmdCancelIBitRoutine("quick"); },
        {say("ReportIBitRoutineStatus", "quick", Running, false)},
        {say("ReportIBitRoutineStatus", "quick", Cancelled, false),
         say("ReportIBitStatus", "quick", BuiltInTest::cancelled("quick"), false)});
}

TEST_F(PeerService, TestActionIsStartedCancelledAndReported)
{
    serve("runningTestCtrl", {"devAction"});
    startAndCancel<RunningTestCtrl>(
        session, "devAction", service, [](M_BuiltInTestCtrl::IService& s) { s.CmdStartTest("quick"); },
        [](M_BuiltInTestCtrl::IService& s) { s.CmdCancelTest(); },
        {say("ReportBitCtrlStatus", BuiltInTestCtrl::status("quick", true), false)},
        {say("ReportBitCtrlStatus", BuiltInTestCtrl::status("", false), false)});
}
