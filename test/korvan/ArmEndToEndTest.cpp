// The manipulator and its three bases (coordinate frames, kinematic chain, actuation control)
// between two processes on loopback: a manipulator client receives the reports of every base
// and its own, a plain client of one base meets only that base's part of a manipulator
// service, and keyed notifications are instances by their key alone, delivered in order.
// The multi-mount and the plain kinematic chain meet on the chain's topics.

#include "AuxCase.hpp"

#include "korvan/api/ActuationCtrl.hpp"
#include "korvan/api/CoordinateFrame.hpp"
#include "korvan/api/KinematicChain.hpp"
#include "korvan/api/Manipulator.hpp"
#include "korvan/api/MultiMount.hpp"
#include "korvan/dds/vendor/ActuationCtrlTraits.hpp"
#include "korvan/dds/vendor/CoordinateFrameTraits.hpp"
#include "korvan/dds/vendor/KinematicChainTraits.hpp"

#include "pelmo/utils/system.hpp"

#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/dds/sub/Subscriber.hpp>
#include <pelmo/dds/topic/Topic.hpp>

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace korvan::test::aux;
using korvan::test::lineAfter;
using korvan::test::waitForReader;
using pelmo::test::PeerProcess;

namespace {

using Names = std::vector<std::string>;

// ---- values: one report of each kind a manipulator service gives, every base among them ----

M_KinematicChain::AxisRotationType azimuth()
{
    using namespace M_KinematicChain;
    return AxisRotationType("az", {12.5}, {}, {}, {50.0},
                            {AxisControlType({ControlModeKind::Stabilised}, {2.0})});
}

M_Common::PositionType positionAt(double x, const std::string& frame)
{
    M_Common::PositionType position;
    position.Cartesian = {M_Common::CartesianPositionType(x, -2.25, 1e-7)};
    position.CoordinateFrame = frame;
    return position;
}

M_Manipulator::InertiaType inertia()
{
    return M_Manipulator::InertiaType({positionAt(0.5, "link")}, {12.0},
                                      {M_Manipulator::InertiaTensorType(1.0, 2.0, 3.0, 0.1, -0.2, 0.3)});
}

void coordinateFrameReports(M_CoordinateFrame::IClient& c)
{
    using namespace M_CoordinateFrame;
    CoordinateFrameSettingsType settings;
    settings.SupportedPositionList = {
        CoordinateFrameDatumSupportType("pos", "WGS84", {50.0}, M_Common::PropertyAccessKind::Read_Write, {})};
    c.ReportCoordinateFrameSettings(settings);
    c.ReportPositions("turret", {positionAt(1.5, "turret"), positionAt(-3.0, "hull")}, false);
}

void kinematicChainReports(M_KinematicChain::IClient& c)
{
    using namespace M_KinematicChain;
    c.ReportKinematicChainStatus(KinematicChainStatusType({StoredAxisRotationType("az", "d1", azimuth())}), false);
    c.ReportAxisRotations({azimuth(), AxisRotationType()});
}

void actuationReports(M_ActuationCtrl::IClient& c)
{
    using namespace M_ActuationCtrl;
    c.ReportActuationCtrlSettings(
        ActuationCtrlSettingsType({ActuationComponentType("valve1", ActuationCategoryKind::Valve, {}, {})}, {}));
    c.ReportActuationComponentStatus(
        "valve1", ActuationStatusType(ActuationStateType({}, {50.0}, {}, {}, {1.25}, {PulseWidthType(0.25, 0.75)}), {}),
        false);
}

void ownReports(M_Manipulator::IClient& c)
{
    using namespace M_Manipulator;
    c.ReportManipulatorSettings(ManipulatorSettingsType({LinkType("L1", "az", "valve1", inertia())}, {}, {}));
    c.ReportManipulatorStatus(ManipulatorStatusType(), false);
    c.ReportLinkStatus("L1", LinkStatusType(inertia()));
}

void armReports(M_Manipulator::IClient& c)
{
    coordinateFrameReports(c);
    kinematicChainReports(c);
    actuationReports(c);
    ownReports(c);
}

// Prints the kinematic chain reports that the values above use, on a client of any module
// that inherits them.
template <typename Interface>
struct ChainRecorder : Interface {
    explicit ChainRecorder(Out& o) : out(o) {}
    void ReportKinematicChainStatus(const M_KinematicChain::KinematicChainStatusType& Status, bool IsRemoved) override
    {
        out.add(say("ReportKinematicChainStatus", Status, IsRemoved));
    }
    void ReportAxisRotations(const M_KinematicChain::AxisRotationListType& AxisRotations) override
    {
        out.add(say("ReportAxisRotations", AxisRotations));
    }
    Out& out;
};

// Prints every report of the manipulator's client side that the values above use.
struct ArmRecorder : ChainRecorder<M_Manipulator::IClient> {
    using ChainRecorder::ChainRecorder;
    void ReportCoordinateFrameSettings(const M_CoordinateFrame::CoordinateFrameSettingsType& Settings) override
    {
        out.add(say("ReportCoordinateFrameSettings", Settings));
    }
    void ReportPositions(const std::string& KeyId, const M_Common::PositionListType& PositionList,
                         bool IsRemoved) override
    {
        out.add(say("ReportPositions", KeyId, PositionList, IsRemoved));
    }
    void ReportActuationCtrlSettings(const M_ActuationCtrl::ActuationCtrlSettingsType& Settings) override
    {
        out.add(say("ReportActuationCtrlSettings", Settings));
    }
    void ReportActuationComponentStatus(const std::string& KeyId, const M_ActuationCtrl::ActuationStatusType& Status,
                                        bool IsRemoved) override
    {
        out.add(say("ReportActuationComponentStatus", KeyId, Status, IsRemoved));
    }
    void ReportManipulatorSettings(const M_Manipulator::ManipulatorSettingsType& Settings) override
    {
        out.add(say("ReportManipulatorSettings", Settings));
    }
    void ReportManipulatorStatus(const M_Manipulator::ManipulatorStatusType& Status, bool IsRemoved) override
    {
        out.add(say("ReportManipulatorStatus", Status, IsRemoved));
    }
    void ReportLinkStatus(const std::string& LinkId, const M_Manipulator::LinkStatusType& Status) override
    {
        out.add(say("ReportLinkStatus", LinkId, Status));
    }
};

// Prints one operation of each base, and of the notifications only the key and the value
// that tells the samples of one key apart.
struct ArmProvider : M_Manipulator::IService {
    explicit ArmProvider(Out& o) : out(o) {}
    void NotifyPosition(const std::string& KeyId, const M_Common::PositionType& Position) override
    {
        out.add(say("NotifyPosition", KeyId, Position.Cartesian.empty() ? -1.0 : Position.Cartesian[0].X));
    }
    void CmdApplyStoredAxisRotation(const std::string& DatasetId) override
    {
        out.add(say("CmdApplyStoredAxisRotation", DatasetId));
    }
    void CmdIsActuationAlive() override { out.add(say("CmdIsActuationAlive")); }
    void NotifyActuationComponentCommand(const std::string& KeyId,
                                         const M_ActuationCtrl::ActuationCommandType& Command) override
    {
        out.add(say("NotifyActuationComponentCommand", KeyId,
                    Command.ScaledCommand.empty() ? -1.0 : Command.ScaledCommand[0]));
    }
    Out& out;
};

M_ActuationCtrl::ActuationCommandType scaled(double percent)
{
    M_ActuationCtrl::ActuationCommandType command;
    command.ScaledCommand = {percent};
    return command;
}

// The lines that `calls` makes on a local recorder.
template <typename Recorder = ArmRecorder, typename Calls>
Names localReports(const Calls& calls)
{
    Out out(Out::Kind::Local);
    Recorder recorder(out);
    calls(recorder);
    return out.lines.all();
}

// An endpoint of some module, kept alive while the test needs it.
using Holder = std::shared_ptr<void>;

template <typename Endpoint>
Holder hold(Endpoint endpoint)
{
    return std::make_shared<Endpoint>(std::move(endpoint));
}

// A peer's end: prints "ready" and the actor id of its `module` service, then serves until it
// is killed.
[[noreturn]] void serveAnnounced(const SessionPtr& session, const std::string& serviceName, const char* module)
{
    std::cout << "ready " << actorOf(session, serviceName, true, module)->actorId() << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

}  // namespace

// Serves a manipulator under the service name args[0]: reports everything, prints
// "ready <actor id>" and every operation it receives, until it is killed.
PELMO_PEER_ROLE(armService)
{
    auto session = testSession();
    Out out(Out::Kind::PeerOutput);
    ArmProvider provider(out);
    auto service = M_Manipulator::Service::createCustom(session, args.at(0), provider);
    armReports(*service.operator->());
    serveAnnounced(session, args.at(0), "M_Manipulator");
}

TEST(ArmEndToEnd, ManipulatorClientReceivesTheReportsOfAllThreeBasesAndItsOwn)
{
    PeerProcess peer("armService", {"armAll"});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());

    Out received(Out::Kind::Delivered);
    ArmRecorder recorder(received);
    auto client = M_Manipulator::Client::createCustom(testSession(), "armAll", recorder);
    const Names expected = localReports([](ArmRecorder& r) { armReports(r); });
    ASSERT_EQ(expected.size(), 9u);
    for (const auto& line : expected) {
        EXPECT_TRUE(received.lines.waitFor(delivered(line, service)))
            << delivered(line, service) << "\n" << ::testing::PrintToString(received.lines.all());
    }
}

namespace {

// A plain client of one base module of the manipulator: the reports it must receive, and how
// it joins with the manipulator's recorder seen as its base interface and sends one command.
struct BaseCase {
    std::string module;
    std::function<void(ArmRecorder&)> reports;
    std::string command;   // the line the manipulator service prints for the command
    std::function<Holder(const SessionPtr&, const std::string&, ArmRecorder&)> join;
};

template <typename Client, typename Topic, typename Interface, typename Command>
Holder joinAndCommand(const SessionPtr& session, const std::string& serviceName, ArmRecorder& recorder,
                      const char* module, Command command)
{
    auto client = Client::createCustom(session, serviceName, static_cast<Interface&>(recorder));
    const auto actor = actorOf(session, serviceName, false, module);
    EXPECT_TRUE(actor && waitForReader<Topic>(actor));
    command(*client.operator->());
    return hold(std::move(client));
}

const std::vector<BaseCase>& baseCases()
{
    static const std::vector<BaseCase> cases = {
        {"M_CoordinateFrame", [](ArmRecorder& r) { coordinateFrameReports(r); }, say("NotifyPosition", "p", 4),
         [](const SessionPtr& s, const std::string& n, ArmRecorder& r) {
             return joinAndCommand<M_CoordinateFrame::Client, VendorData::M_CoordinateFrame::IService::NotifyPosition,
                                   M_CoordinateFrame::IClient>(
                 s, n, r, "M_CoordinateFrame",
                 [](M_CoordinateFrame::IService& c) { c.NotifyPosition("p", positionAt(4, "")); });
         }},
        {"M_KinematicChain", [](ArmRecorder& r) { kinematicChainReports(r); },
         say("CmdApplyStoredAxisRotation", "d1"),
         [](const SessionPtr& s, const std::string& n, ArmRecorder& r) {
             return joinAndCommand<M_KinematicChain::Client,
                                   VendorData::M_KinematicChain::IService::CmdApplyStoredAxisRotation,
                                   M_KinematicChain::IClient>(
                 s, n, r, "M_KinematicChain",
                 [](M_KinematicChain::IService& c) { c.CmdApplyStoredAxisRotation("d1"); });
         }},
        {"M_ActuationCtrl", [](ArmRecorder& r) { actuationReports(r); }, say("CmdIsActuationAlive"),
         [](const SessionPtr& s, const std::string& n, ArmRecorder& r) {
             return joinAndCommand<M_ActuationCtrl::Client, VendorData::M_ActuationCtrl::IService::CmdIsActuationAlive,
                                   M_ActuationCtrl::IClient>(
                 s, n, r, "M_ActuationCtrl", [](M_ActuationCtrl::IService& c) { c.CmdIsActuationAlive(); });
         }},
    };
    return cases;
}

class ArmBase : public ::testing::TestWithParam<BaseCase> {};

}  // namespace

// The base client's reports arrive from the manipulator's actor and nothing else does, though
// the service reported on every base; its command reaches the manipulator's implementation.
TEST_P(ArmBase, PlainBaseClientMeetsOnlyItsBasePartOfAManipulator)
{
    const std::string serviceName = "arm" + GetParam().module;
    PeerProcess peer("armService", {serviceName});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());

    auto session = testSession();
    Out received(Out::Kind::Delivered);
    ArmRecorder recorder(received);
    const Holder client = GetParam().join(session, serviceName, recorder);
    const auto actor = actorOf(session, serviceName, false, GetParam().module);
    ASSERT_TRUE(actor);

    const Names expected = localReports(GetParam().reports);
    ASSERT_FALSE(expected.empty());
    for (const auto& line : expected) {
        EXPECT_TRUE(received.lines.waitFor(delivered(line, service)))
            << delivered(line, service) << "\n" << ::testing::PrintToString(received.lines.all());
    }
    // The other bases' reports and the manipulator's own travel on topics this client does not
    // read: what arrived is its base's reports, each once.
    EXPECT_TRUE(peer.waitForLine(delivered(GetParam().command, actor->actorId())))
        << ::testing::PrintToString(peer.lines());
    const Names all = received.lines.all();
    EXPECT_EQ(all.size(), expected.size()) << ::testing::PrintToString(all);
}

INSTANTIATE_TEST_SUITE_P(Bases, ArmBase, ::testing::ValuesIn(baseCases()),
                         [](const ::testing::TestParamInfo<BaseCase>& info) { return info.param.module; });

// ---- keyed notifications ----

namespace {

constexpr int notificationsPerKey = 200;

void notifyPosition(M_CoordinateFrame::IService& c, const std::string& key, double value)
{
    c.NotifyPosition(key, positionAt(value, ""));
}

void notifyCommand(M_ActuationCtrl::IService& c, const std::string& key, double value)
{
    c.NotifyActuationComponentCommand(key, scaled(value));
}

// Interleaves the keys a and b, `count` samples each, numbered from 0, once the writer meets
// the service; returns the sending actor, or "" when the writer met no reader.
template <typename Client, typename Topic, typename Interface>
std::string notifyInterleaved(const SessionPtr& session, const std::string& serviceName, const char* module,
                              void (*notify)(Interface&, const std::string&, double), int count)
{
    auto client = Client::createWriteOnly(session, serviceName);
    const auto actor = actorOf(session, serviceName, false, module);
    if (!actor || !waitForReader<Topic>(actor)) {
        return "";
    }
    for (int i = 0; i < count; ++i) {
        notify(*client.operator->(), "a", i);
        notify(*client.operator->(), "b", i);
    }
    return actor->actorId();
}

}  // namespace

// Notifies on the service name args[1] with a plain client of the module args[0]: keys a and
// b interleaved, then prints "notifier <actor id>" and ends.
PELMO_PEER_ROLE(armNotifier)
{
    const std::string module = args.at(0);
    std::string actor;
    if (module == "M_CoordinateFrame") {
        actor = notifyInterleaved<M_CoordinateFrame::Client, VendorData::M_CoordinateFrame::IService::NotifyPosition>(
            testSession(), args.at(1), "M_CoordinateFrame", notifyPosition, notificationsPerKey);
    } else {
        actor = notifyInterleaved<M_ActuationCtrl::Client,
                                  VendorData::M_ActuationCtrl::IService::NotifyActuationComponentCommand>(
            testSession(), args.at(1), "M_ActuationCtrl", notifyCommand, notificationsPerKey);
    }
    if (actor.empty()) {
        return 1;
    }
    std::cout << "notifier " << actor << std::endl;
    return 0;
}

namespace {

struct NotifyCase {
    std::string module;
    std::string operation;
};

class ArmNotify : public ::testing::TestWithParam<NotifyCase> {};

const std::vector<NotifyCase> notifyCases = {{"M_CoordinateFrame", "NotifyPosition"},
                                             {"M_ActuationCtrl", "NotifyActuationComponentCommand"}};

}  // namespace

// Volatile, reliable and keep-all: a burst of two keys reaches a manipulator service whole,
// each key's samples in the order written, although the writer outran the reader.
TEST_P(ArmNotify, EverySampleOfEachKeyArrivesInOrder)
{
    const std::string serviceName = "armNotify" + GetParam().module;
    Out received(Out::Kind::Delivered);
    ArmProvider provider(received);
    auto service = M_Manipulator::Service::createCustom(testSession(), serviceName, provider);

    PeerProcess peer("armNotifier", {GetParam().module, serviceName});
    const std::string notifier = lineAfter(peer, "notifier ");
    ASSERT_FALSE(notifier.empty());
    EXPECT_EQ(peer.waitForExit(), 0);
    ASSERT_TRUE(pelmo::test::waitUntil(
        [&] { return received.lines.countStarting(GetParam().operation + " ") >= 2u * notificationsPerKey; }))
        << received.lines.all().size();
    for (const std::string key : {"a", "b"}) {
        SCOPED_TRACE(key);
        Names expected;
        for (int i = 0; i < notificationsPerKey; ++i) {
            expected.push_back(delivered(say(GetParam().operation, key, i), notifier));
        }
        Names got;
        for (const auto& line : received.lines.all()) {
            if (line.rfind(GetParam().operation + " " + key + " ", 0) == 0) {
                got.push_back(line);
            }
        }
        EXPECT_EQ(got, expected);
    }
}

namespace {

// What a reader outside the libraries, in the partition of `serviceName`, makes of a plain
// client's notifications of keys a and b and a manipulator client's of key a: the instance
// handle and key id of each sample.
template <typename Topic, typename Client, typename Interface>
std::vector<std::pair<dds::core::InstanceHandle, std::string>> notifiedInstances(
    const std::string& serviceName, const char* module, const char* topicName,
    void (*notify)(Interface&, const std::string&, double))
{
    using namespace dds::core::policy;
    dds::domain::DomainParticipant participant{static_cast<uint32_t>(pelmo::test::testDomain())};
    dds::core::Qos group;
    group << Partition(serviceName);
    dds::sub::Subscriber subscriber(participant, group);
    dds::core::Qos qos;
    qos << DataRepresentation({DataRepresentationId::XCDR2}) << Reliability::Reliable(dds::core::Duration::infinite())
        << History::KeepAll() << Durability::Volatile();
    dds::topic::Topic<Topic> topic(participant, topicName, qos);
    dds::sub::DataReader<Topic> reader(subscriber, topic, qos);

    auto session = testSession();
    auto plain = Client::createWriteOnly(session, serviceName);
    auto arm = M_Manipulator::Client::createWriteOnly(session, serviceName);
    const auto plainActor = actorOf(session, serviceName, false, module);
    const auto armActor = actorOf(session, serviceName, false, "M_Manipulator");
    EXPECT_TRUE(plainActor && armActor);
    EXPECT_TRUE(waitForReader<Topic>(plainActor));
    EXPECT_TRUE(waitForReader<Topic>(armActor));
    notify(*plain.operator->(), "a", 1);
    notify(*plain.operator->(), "b", 2);
    notify(*arm.operator->(), "a", 3);

    std::vector<std::pair<dds::core::InstanceHandle, std::string>> got;
    pelmo::test::waitUntil([&] {
        for (const auto& sample : reader.take()) {
            got.emplace_back(sample.info().instance_handle(), sample.data().KeyId());
        }
        return got.size() >= 3;
    });
    return got;
}

}  // namespace

// Keyed by the key id alone: two ids are two instances, and one id is one instance whoever
// sends it, a manipulator among the senders.
TEST_P(ArmNotify, OneInstancePerKeyWhoeverSendsIt)
{
    const std::string serviceName = "armInstances" + GetParam().module;
    const auto got =
        GetParam().module == "M_CoordinateFrame"
            ? notifiedInstances<VendorData::M_CoordinateFrame::IService::NotifyPosition, M_CoordinateFrame::Client>(
                  serviceName, "M_CoordinateFrame", "M_CoordinateFrame_IService_NotifyPosition", notifyPosition)
            : notifiedInstances<VendorData::M_ActuationCtrl::IService::NotifyActuationComponentCommand,
                                M_ActuationCtrl::Client>(serviceName, "M_ActuationCtrl",
                                                         "M_ActuationCtrl_IService_NotifyActuationComponentCommand",
                                                         notifyCommand);
    ASSERT_EQ(got.size(), 3u);
    std::vector<dds::core::InstanceHandle> a;
    std::vector<dds::core::InstanceHandle> b;
    for (const auto& [handle, key] : got) {
        (key == "a" ? a : b).push_back(handle);
    }
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0], a[1]);
    EXPECT_NE(a[0], b[0]);
}

INSTANTIATE_TEST_SUITE_P(Notifications, ArmNotify, ::testing::ValuesIn(notifyCases),
                         [](const ::testing::TestParamInfo<NotifyCase>& info) { return info.param.module; });

// ---- the multi-mount and the plain kinematic chain ----

// Serves a plain kinematic chain under the service name args[0] with the manipulator's
// provider seen as a chain: reports the chain's values, prints "ready <actor id>" and every
// operation it receives, until it is killed.
PELMO_PEER_ROLE(chainService)
{
    auto session = testSession();
    Out out(Out::Kind::PeerOutput);
    ArmProvider provider(out);
    auto service =
        M_KinematicChain::Service::createCustom(session, args.at(0), static_cast<M_KinematicChain::IService&>(provider));
    kinematicChainReports(*service.operator->());
    serveAnnounced(session, args.at(0), "M_KinematicChain");
}

// A multi-mount client receives a plain chain service's reports under their own operation
// names, and its inherited command reaches that service.
TEST(MountEndToEnd, MultiMountClientAndPlainChainServiceMeetOnTheChainTopics)
{
    PeerProcess peer("chainService", {"mountChain"});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());

    auto session = testSession();
    Out received(Out::Kind::Delivered);
    ChainRecorder<M_MultiMount::IClient> recorder(received);
    auto client = M_MultiMount::Client::createCustom(session, "mountChain", recorder);
    const Names expected = localReports<ChainRecorder<M_MultiMount::IClient>>(
        [](M_KinematicChain::IClient& c) { kinematicChainReports(c); });
    ASSERT_EQ(expected.size(), 2u);
    for (const auto& line : expected) {
        EXPECT_TRUE(received.lines.waitFor(delivered(line, service)))
            << delivered(line, service) << "\n" << ::testing::PrintToString(received.lines.all());
    }

    const auto actor = actorOf(session, "mountChain", false, "M_MultiMount");
    ASSERT_TRUE(actor);
    ASSERT_TRUE(waitForReader<VendorData::M_KinematicChain::IService::CmdApplyStoredAxisRotation>(actor));
    client->CmdApplyStoredAxisRotation("d7");
    EXPECT_TRUE(peer.waitForLine(delivered(say("CmdApplyStoredAxisRotation", "d7"), actor->actorId())))
        << ::testing::PrintToString(peer.lines());
}
