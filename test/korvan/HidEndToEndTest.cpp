// The HMI application control, joystick, HID display, HID manager and coordinate input modules
// between two processes on loopback: every operation with its values (a launch description with
// every field set, views of several rules, axis curves, menus, nested menu assignments), events
// that reach the clients there are, and the HID assignments of two applications as instances of
// their own.

#include "HidCases.hpp"
#include "InstanceStates.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <dds/dds.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace korvan::test::hid;
using korvan::test::lineAfter;
using korvan::test::waitForReader;
using pelmo::test::PeerProcess;

namespace {

const std::vector<std::shared_ptr<AuxCase>>& hidCases()
{
    static const std::vector<std::shared_ptr<AuxCase>> cases = {
        std::make_shared<ModuleCase<HmiAppCtrl>>(), std::make_shared<ModuleCase<HidJoystick>>(),
        std::make_shared<ModuleCase<HidDisplay>>(), std::make_shared<ModuleCase<HidManager>>(),
        std::make_shared<ModuleCase<HidCoordInput>>()};
    return cases;
}

}  // namespace

// Serves the module args[0] under the service name args[1] until it is killed.
PELMO_PEER_ROLE(hidService)
{
    caseOf(hidCases(), args.at(0))->serve(testSession(), args.at(1));
    return 0;
}

// A client of the joystick and of the coordinate input on the service name args[0] that prints
// every event it receives, until it is killed.
PELMO_PEER_ROLE(hidEventClient)
{
    Out out(Out::Kind::PeerOutput);
    HidJoystick::Recorder joystickEvents(out);
    HidCoordInput::Recorder coordEvents(out);
    auto session = testSession();
    auto joystick = M_HidJoystick::Client::createCustom(session, args.at(0), joystickEvents);
    auto coord = M_HidCoordInput::Client::createCustom(session, args.at(0), coordEvents);
    std::cout << "ready" << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

// An application on the service name args[0] that requests elements for the applications
// args[1..], then withdraws the request of args[1] alone, and keeps its writer until it is
// killed, so that the other requests stay alive.
PELMO_PEER_ROLE(hidAssignmentRequester)
{
    auto session = testSession();
    auto client = M_HidManager::Client::createWriteOnly(session, args.at(0));
    const auto actor = korvan::test::actorOf(session, args.at(0), false, "M_HidManager");
    if (!waitForReader<VendorData::M_HidManager::IService::ConfigHidAssignment>(actor)) {
        return 1;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        client->ConfigHidAssignment(args[i], {M_HidManager::RequestedAxisType(static_cast<uint32_t>(i), args[i])}, {},
                                    {}, {}, false);
    }
    client->ConfigHidAssignment(args.at(1), {}, {}, {}, {}, true);
    std::cout << "withdrawn " << actor->actorId() << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

namespace {

class HidEndToEnd : public ::testing::TestWithParam<std::shared_ptr<AuxCase>> {};

}  // namespace

TEST_P(HidEndToEnd, EveryOperationArrivesWithItsValuesAndKeyedReportsAreWithdrawn)
{
    const std::string serviceName = "hid" + GetParam()->module();
    PeerProcess peer("hidService", {GetParam()->module(), serviceName});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    GetParam()->check(testSession(), serviceName, peer, service);
}

INSTANTIATE_TEST_SUITE_P(Modules, HidEndToEnd, ::testing::ValuesIn(hidCases()),
                         [](const ::testing::TestParamInfo<std::shared_ptr<AuxCase>>& info) {
                             return info.param->module();
                         });

// Events are not kept for later readers, so they are sent once the client's readers are met.
TEST(HidEvents, ButtonIncrementAndClickEventsReachTheClientsThereAre)
{
    PeerProcess peer("hidEventClient", {"hidEvents"});
    ASSERT_TRUE(peer.waitForLine("ready"));
    auto session = testSession();
    auto joystick = M_HidJoystick::Service::createWriteOnly(session, "hidEvents");
    auto coord = M_HidCoordInput::Service::createWriteOnly(session, "hidEvents");
    const auto joystickActor = korvan::test::actorOf(session, "hidEvents", true, "M_HidJoystick");
    const auto coordActor = korvan::test::actorOf(session, "hidEvents", true, "M_HidCoordInput");
    ASSERT_TRUE(joystickActor && coordActor);
    ASSERT_TRUE((waitForReaders<VendorData::M_HidJoystick::IClient::EventButton,
                                VendorData::M_HidJoystick::IClient::EventIncrement>(joystickActor)));
    ASSERT_TRUE(waitForReader<VendorData::M_HidCoordInput::IClient::EventClick>(coordActor));

    joystick->EventButton(3, "trigger", true);
    joystick->EventButton(3, "trigger", false);
    joystick->EventIncrement(0, -2147483647 - 1);
    joystick->EventIncrement(0, 5);
    coord->EventClick(M_Common::PixelPoint2DType(640, 0), true);

    const std::vector<std::string> expected = {
        delivered(say("EventButton", 3, shown("trigger"), true), joystickActor->actorId()),
        delivered(say("EventButton", 3, shown("trigger"), false), joystickActor->actorId()),
        delivered(say("EventIncrement", 0, -2147483647 - 1), joystickActor->actorId()),
        delivered(say("EventIncrement", 0, 5), joystickActor->actorId()),
        delivered(say("EventClick", M_Common::PixelPoint2DType(640, 0), true), coordActor->actorId())};
    for (const auto& line : expected) {
        EXPECT_TRUE(peer.waitForLine(line)) << line << "\n" << ::testing::PrintToString(peer.lines());
    }
}

// The requests of two applications from one sender are two instances: withdrawing the one
// disposes it and leaves the other alive, for a plain reader and for the HID manager alike.
TEST(HidManagerEndToEnd, AssignmentsOfTwoApplicationsAreIndependentInstances)
{
    korvan::test::InstanceStates<VendorData::M_HidManager::IService::ConfigHidAssignment> instances(
        "M_HidManager_IService_ConfigHidAssignment", "hidAssignments",
        [](const auto& sample) { return std::string(sample.KeyAppName); });
    ASSERT_TRUE(instances.valid());
    Out received(Out::Kind::Delivered);
    HidManager::Provider manager(received);
    auto service = M_HidManager::Service::createCustom(testSession(), "hidAssignments", manager);

    PeerProcess requester("hidAssignmentRequester", {"hidAssignments", "map", "radio"});
    const std::string requesterActor = lineAfter(requester, "withdrawn ");
    ASSERT_FALSE(requesterActor.empty());
    using States = std::map<std::string, dds_instance_state_t>;
    EXPECT_TRUE(pelmo::test::waitUntil(
        [&] { return instances.states() == States{{"map", DDS_IST_NOT_ALIVE_DISPOSED}, {"radio", DDS_IST_ALIVE}}; },
        std::chrono::seconds(30)))
        << ::testing::PrintToString(instances.states());

    // The manager got both requests, then the withdrawal by the application's name alone.
    using namespace M_HidManager;
    const std::vector<std::string> expected = {
        delivered(say("ConfigHidAssignment", shown("map"), RequestedAxisListType{RequestedAxisType(1, "map")},
                      RequestedValueInputListType(), RequestedButtonListType(), RequestedMenuListType(), false),
                  requesterActor),
        delivered(say("ConfigHidAssignment", shown("radio"), RequestedAxisListType{RequestedAxisType(2, "radio")},
                      RequestedValueInputListType(), RequestedButtonListType(), RequestedMenuListType(), false),
                  requesterActor),
        delivered(say("ConfigHidAssignment", shown("map"), RequestedAxisListType(), RequestedValueInputListType(),
                      RequestedButtonListType(), RequestedMenuListType(), true),
                  requesterActor)};
    for (const auto& line : expected) {
        EXPECT_TRUE(received.lines.waitFor(line)) << line << "\n" << ::testing::PrintToString(received.lines.all());
    }
    EXPECT_EQ(received.lines.all().size(), expected.size()) << ::testing::PrintToString(received.lines.all());
}
