// The signal processing, signal generator, generic and analogue input/output modules between
// two processes on loopback: every operation with its values (members named Type and raw
// bytes of every value among them), events that reach the clients there are, analogue
// corridors as one instance per channel, and notifications keyed by the channel alone.

#include "IoCases.hpp"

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

using namespace korvan::test::io;
using korvan::test::lineAfter;
using korvan::test::waitForReader;
using pelmo::test::PeerProcess;

namespace {

const std::vector<std::shared_ptr<AuxCase>>& ioCases()
{
    static const std::vector<std::shared_ptr<AuxCase>> cases = {
        std::make_shared<ModuleCase<SignalProcessing>>(), std::make_shared<ModuleCase<SignalGenerator>>(),
        std::make_shared<ModuleCase<GenericInputOutput>>(), std::make_shared<ModuleCase<AnalogueIo>>()};
    return cases;
}

}  // namespace

// Serves the module args[0] under the service name args[1] until it is killed.
PELMO_PEER_ROLE(ioService)
{
    caseOf(ioCases(), args.at(0))->serve(testSession(), args.at(1));
    return 0;
}

// A client of the signal generator and of the generic input/output on the service name
// args[0] that prints every event it receives, until it is killed.
PELMO_PEER_ROLE(ioEventClient)
{
    Out out(Out::Kind::PeerOutput);
    SignalGenerator::Recorder generatorEvents(out);
    GenericInputOutput::Recorder dataEvents(out);
    auto session = testSession();
    auto generator = M_SignalGenerator::Client::createCustom(session, args.at(0), generatorEvents);
    auto device = M_GenericInputOutput::Client::createCustom(session, args.at(0), dataEvents);
    std::cout << "ready" << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

// A client on the service name args[0] that notifies channel A of a signal whose level is
// args[1] once its notification meets the service, and ends at once.
PELMO_PEER_ROLE(analogueNotifier)
{
    auto session = testSession();
    auto client = M_AnalogueIo::Client::createWriteOnly(session, args.at(0));
    const auto actor = korvan::test::actorOf(session, args.at(0), false, "M_AnalogueIo");
    if (!waitForReader<VendorData::M_AnalogueIo::IService::NotifySignal>(actor)) {
        return 1;
    }
    std::cout << "notifier " << actor->actorId() << std::endl;
    client->NotifySignal("A", AnalogueIo::scaled(std::stod(args.at(1))));
    return 0;
}

namespace {

class IoEndToEnd : public ::testing::TestWithParam<std::shared_ptr<AuxCase>> {};

}  // namespace

TEST_P(IoEndToEnd, EveryOperationArrivesWithItsValuesAndKeyedReportsAreWithdrawn)
{
    const std::string serviceName = "io" + GetParam()->module();
    PeerProcess peer("ioService", {GetParam()->module(), serviceName});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    GetParam()->check(testSession(), serviceName, peer, service);
}

INSTANTIATE_TEST_SUITE_P(Modules, IoEndToEnd, ::testing::ValuesIn(ioCases()),
                         [](const ::testing::TestParamInfo<std::shared_ptr<AuxCase>>& info) {
                             return info.param->module();
                         });

// Events are not kept for later readers, so they are sent once the client's readers are met:
// every one arrives, an empty list and raw bytes of every value included.
TEST(IoEvents, EventsReachTheClientsThereAreWithTheirValues)
{
    PeerProcess peer("ioEventClient", {"ioEvents"});
    ASSERT_TRUE(peer.waitForLine("ready"));
    auto session = testSession();
    auto generator = M_SignalGenerator::Service::createWriteOnly(session, "ioEvents");
    auto device = M_GenericInputOutput::Service::createWriteOnly(session, "ioEvents");
    const auto generatorActor = korvan::test::actorOf(session, "ioEvents", true, "M_SignalGenerator");
    const auto deviceActor = korvan::test::actorOf(session, "ioEvents", true, "M_GenericInputOutput");
    ASSERT_TRUE(generatorActor && deviceActor);
    ASSERT_TRUE(waitForReader<VendorData::M_SignalGenerator::IClient::EventSensorOutput>(generatorActor));
    ASSERT_TRUE(waitForReader<VendorData::M_GenericInputOutput::IClient::EventDataReceived>(deviceActor));

    const M_Common::DoubleListType values = {1.5, -2.25, 1e-300};
    const M_GenericInputOutput::InputOutputData bytes(everyByte(), {}, {});
    const M_GenericInputOutput::InputOutputData zeros({0, 0, 0}, {M_Common::TimeType(-1, 0)}, {});
    generator->EventSensorOutput({});
    generator->EventSensorOutput(values);
    device->EventDataReceived(bytes);
    device->EventDataReceived(zeros);
    device->EventDataReceived(M_GenericInputOutput::InputOutputData());

    const std::vector<std::string> expected = {
        delivered(say("EventSensorOutput", M_Common::DoubleListType()), generatorActor->actorId()),
        delivered(say("EventSensorOutput", values), generatorActor->actorId()),
        delivered(sayData("EventDataReceived", bytes), deviceActor->actorId()),
        delivered(sayData("EventDataReceived", zeros), deviceActor->actorId()),
        delivered(sayData("EventDataReceived", M_GenericInputOutput::InputOutputData()), deviceActor->actorId())};
    for (const auto& line : expected) {
        EXPECT_TRUE(peer.waitForLine(line)) << line << "\n" << ::testing::PrintToString(peer.lines());
    }
}

// A corridor is one instance per channel name: removing one channel leaves the others, and a
// service that starts later receives exactly those still configured.
TEST(AnalogueIoEndToEnd, CorridorsPerChannelAreIndependentInstances)
{
    const std::string name = "aioChannels";
    PeerProcess first("ioService", {"M_AnalogueIo", name});
    lineAfter(first, "ready ");
    auto session = testSession();
    auto client = M_AnalogueIo::Client::createWriteOnly(session, name);
    const auto actor = korvan::test::actorOf(session, name, false, "M_AnalogueIo");
    ASSERT_TRUE(actor);
    const auto arrived = [&](const std::string& channel, const M_AnalogueIo::SignalCorridorType& corridor,
                             bool isRemoved) {
        return delivered(say("ConfigSignalCorridor", channel, corridor, isRemoved), actor->actorId());
    };

    const std::vector<std::string> channels = {"A", "B", "C"};
    for (std::size_t i = 0; i < channels.size(); ++i) {
        client->ConfigSignalCorridor(channels[i], AnalogueIo::corridor(static_cast<double>(i)), false);
    }
    for (std::size_t i = 0; i < channels.size(); ++i) {
        EXPECT_TRUE(first.waitForLine(arrived(channels[i], AnalogueIo::corridor(static_cast<double>(i)), false)))
            << ::testing::PrintToString(first.lines());
    }

    client->ConfigSignalCorridor("B", AnalogueIo::corridor(1.0), true);
    EXPECT_TRUE(first.waitForLine(arrived("B", M_AnalogueIo::SignalCorridorType(), true)))
        << ::testing::PrintToString(first.lines());
    for (const std::string channel : {"A", "C"}) {
        const auto lines = first.lines();
        EXPECT_EQ(std::find(lines.begin(), lines.end(), arrived(channel, M_AnalogueIo::SignalCorridorType(), true)),
                  lines.end())
            << channel;
    }

    PeerProcess later("ioService", {"M_AnalogueIo", name});
    EXPECT_TRUE(later.waitForLine(arrived("A", AnalogueIo::corridor(0.0), false)))
        << ::testing::PrintToString(later.lines());
    EXPECT_TRUE(later.waitForLine(arrived("C", AnalogueIo::corridor(2.0), false)))
        << ::testing::PrintToString(later.lines());
    const auto lines = later.lines();
    EXPECT_EQ(std::find(lines.begin(), lines.end(), arrived("B", AnalogueIo::corridor(1.0), false)), lines.end());
}

namespace {

// Holds the dispatcher in the first notification until released, so that what arrives
// meanwhile is taken only after its writers have gone.
struct HeldNotifications : M_AnalogueIo::IService {
    void NotifySignal(const std::string& KeyName, const M_AnalogueIo::SignalType& Signal) override
    {
        lines.add(say("NotifySignal", KeyName, Signal) + korvan::test::origin());
        pelmo::test::waitUntil([&] { return released.load(); }, std::chrono::seconds(30));
    }
    korvan::test::Lines lines;
    std::atomic<bool> released{false};
};

}  // namespace

// A notification is keyed by the channel alone, so the clients that notify one channel share
// its instance; each notification arrives with its own sender, also one taken after every
// client of that channel has ended and the instance is no longer alive.
TEST(AnalogueIoEndToEnd, NotificationsOfOneChannelArriveAlsoWhenTheirClientsHaveEnded)
{
    const std::string name = "aioNotify";
    HeldNotifications service;
    auto session = testSession();
    auto endpoint = M_AnalogueIo::Service::createCustom(session, name, service);

    PeerProcess one("analogueNotifier", {name, "25"});
    const std::string oneActor = lineAfter(one, "notifier ");
    EXPECT_TRUE(service.lines.waitFor(delivered(say("NotifySignal", "A", AnalogueIo::scaled(25.0)), oneActor)))
        << ::testing::PrintToString(service.lines.all());
    PeerProcess two("analogueNotifier", {name, "75"});
    const std::string twoActor = lineAfter(two, "notifier ");
    EXPECT_EQ(one.waitForExit(), 0);
    EXPECT_EQ(two.waitForExit(), 0);
    service.released = true;

    EXPECT_NE(oneActor, twoActor);
    EXPECT_TRUE(service.lines.waitFor(delivered(say("NotifySignal", "A", AnalogueIo::scaled(75.0)), twoActor)))
        << ::testing::PrintToString(service.lines.all());
    EXPECT_EQ(service.lines.countStarting("NotifySignal "), 2u);
}
