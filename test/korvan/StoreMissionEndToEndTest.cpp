// The object manager and mission control modules between two processes on loopback: a
// position request is answered to the client that asked and each client's requests are an
// instance of their own; keyed reports are withdrawn by their key alone, an object id or a
// mission name; the object change event is an instance by its object id alone and a dispose of
// it calls nothing; a ragged surface map arrives row by row as it was sent; an optional of two
// elements in a command, a report, a request or a response is refused at its caller and
// reaches nothing, while the next call arrives.

#include "AuxCase.hpp"
#include "BoundRefusal.hpp"

#include "korvan/api/MissionCtrl.hpp"
#include "korvan/api/ObjectManager.hpp"
#include "korvan/dds/vendor/ObjectManagerTraits.hpp"

#include "pelmo/utils/system.hpp"

#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/pub/Publisher.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/dds/sub/Subscriber.hpp>
#include <pelmo/dds/topic/Topic.hpp>

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace korvan::test::aux;
using korvan::test::lineAfter;
using korvan::test::sendUntil;
using pelmo::test::PeerProcess;

namespace {

using Names = std::vector<std::string>;

const char* removal(bool isRemoved)
{
    return isRemoved ? "removed" : "kept";
}

M_Common::PositionType positionIn(const std::string& frame)
{
    M_Common::PositionType position;
    position.Cartesian = {M_Common::CartesianPositionType(1.5, -2.25, 1e-7)};
    position.CoordinateFrame = frame;
    return position;
}

M_ObjectManager::PointObjectType pointLabelled(const std::string& label)
{
    M_ObjectManager::PointObjectType point;
    point.Label = label;
    point.AssignedTo = {M_ObjectManager::AssignType("gun", "unit1"), M_ObjectManager::AssignType("lrf", "unit2")};
    return point;
}

M_MissionCtrl::MissionType missionOfRevision(std::uint32_t revision)
{
    using namespace M_MissionCtrl;
    return MissionType({CommandedActionType(TaskType({TaskCategoryKind::Takeoff}, {}, {}, {}), {})}, revision, {});
}

M_MissionCtrl::CellType cell(std::uint32_t row, std::uint32_t column, std::uint32_t patches)
{
    M_MissionCtrl::SurfacePatchListType list;
    for (std::uint32_t i = 0; i < patches; ++i) {
        list.push_back(M_MissionCtrl::SurfacePatchType(i, 0.1 * (i + 1), 1e-3, -0.3));
    }
    return M_MissionCtrl::CellType(row, column, list);
}

// Rows of 3, 0 and 1 cells, the cells holding 2, 0, 1 and 3 surface patches.
M_MissionCtrl::MultiLevelSurfaceMapType raggedMap()
{
    return M_MissionCtrl::MultiLevelSurfaceMapType(
        "north", 0.5, {{cell(0, 0, 2), cell(0, 1, 0), cell(0, 2, 1)}, {}, {cell(2, 0, 3)}}, {positionIn("map")});
}

// The service side of both modules in a peer: answers a position request in the frame asked
// for, and withdraws the object or stored mission a command names.
struct StoreProvider : M_ObjectManager::IService, M_MissionCtrl::IService {
    explicit StoreProvider(Out& o) : out(o) {}

    void RequestPosition(const std::string& PosId, const M_Common::PositionType&,
                         const std::string& TargetCoordinateFrame) override
    {
        out.add(say("RequestPosition", PosId, TargetCoordinateFrame));
        objects()->ResponsePosition(PosId, positionIn(TargetCoordinateFrame));
    }
    void CmdRemove(const std::string& KeyId) override
    {
        out.add(say("CmdRemove", KeyId));
        objects()->ReportPoint(KeyId, M_ObjectManager::PointObjectType(), true);
    }
    void CmdDeleteMission(const std::string& Name) override
    {
        out.add(say("CmdDeleteMission", Name));
        missions()->ReportStoredMission(Name, M_MissionCtrl::MissionType(), true);
    }

    void attach(M_ObjectManager::IClientPtr objectReports, M_MissionCtrl::IClientPtr missionReports)
    {
        std::lock_guard<std::mutex> lock(mutex);
        objectSender = std::move(objectReports);
        missionSender = std::move(missionReports);
    }
    M_ObjectManager::IClientPtr objects()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return objectSender;
    }
    M_MissionCtrl::IClientPtr missions()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return missionSender;
    }

    Out& out;
    std::mutex mutex;
    M_ObjectManager::IClientPtr objectSender;
    M_MissionCtrl::IClientPtr missionSender;
};

// The client side of both modules: prints what the tests tell apart, and keeps the last map.
struct StoreRecorder : M_ObjectManager::IClient, M_MissionCtrl::IClient {
    explicit StoreRecorder(Out& o) : out(o) {}

    void ResponsePosition(const std::string& PosId, const M_Common::PositionType& TargetPosition) override
    {
        out.add(say("ResponsePosition", PosId, TargetPosition.CoordinateFrame));
    }
    void ReportPoint(const std::string& KeyId, const M_ObjectManager::PointObjectType& Obj, bool IsRemoved) override
    {
        out.add(say("ReportPoint", KeyId, Obj.Label, Obj.AssignedTo.size(), removal(IsRemoved)));
    }
    void EventObjectChanged(const std::string& KeyId, const M_ObjectManager::ParameterDifferenceType& Difference) override
    {
        out.add(say("EventObjectChanged", KeyId, Difference.NewData.ThreatLevel));
    }
    void ReportStoredMission(const std::string& KeyName, const M_MissionCtrl::MissionType& Mission,
                             bool IsRemoved) override
    {
        out.add(say("ReportStoredMission", KeyName, Mission.Revision, Mission.Actions.size(), removal(IsRemoved)));
    }
    void ReportMap(const M_MissionCtrl::MultiLevelSurfaceMapType& MlsMap) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            maps.push_back(MlsMap);
        }
        out.add(say("ReportMap", MlsMap.PartitionName));
    }

    std::vector<M_MissionCtrl::MultiLevelSurfaceMapType> receivedMaps()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return maps;
    }

    Out& out;
    std::mutex mutex;
    std::vector<M_MissionCtrl::MultiLevelSurfaceMapType> maps;
};

// The service side of the object store that prints the commands and requests it receives
// and answers none, so that all its peer's client receives is what the test sent.
struct StoreListener : M_ObjectManager::IService {
    explicit StoreListener(Out& o) : out(o) {}

    void RequestPosition(const std::string& PosId, const M_Common::PositionType&,
                         const std::string& TargetCoordinateFrame) override
    {
        out.add(say("RequestPosition", PosId, TargetCoordinateFrame));
    }
    void CmdAddUpdatePoint(const std::string& KeyId, const M_ObjectManager::PointObjectType& Obj) override
    {
        out.add(say("CmdAddUpdatePoint", KeyId, Obj.Label));
    }

    Out& out;
};

// Both clients of one test program, on one service name.
struct StoreClients {
    StoreClients(const SessionPtr& session, const std::string& serviceName, StoreRecorder& recorder)
        : objects(M_ObjectManager::Client::createCustom(session, serviceName,
                                                       static_cast<M_ObjectManager::IClient&>(recorder))),
          missions(M_MissionCtrl::Client::createCustom(session, serviceName,
                                                      static_cast<M_MissionCtrl::IClient&>(recorder)))
    {
    }
    M_ObjectManager::Client objects;
    M_MissionCtrl::Client missions;
};

dds::core::Qos plainQos(dds::core::policy::Durability durability)
{
    using namespace dds::core::policy;
    dds::core::Qos qos;
    qos << DataRepresentation({DataRepresentationId::XCDR2}) << Reliability::Reliable(dds::core::Duration::infinite())
        << History::KeepAll() << durability;
    return qos;
}

dds::core::Qos partitionOf(const std::string& serviceName)
{
    dds::core::Qos group;
    group << dds::core::policy::Partition(serviceName);
    return group;
}

// A peer that must keep its endpoints, and so their instances, until the test kills it.
[[noreturn]] void stayUntilKilled()
{
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

}  // namespace

// Serves both modules under the service name args[0]: reports two objects, two stored
// missions and the ragged map, prints "ready <object actor id> <mission actor id>" and every
// command it receives, until it is killed.
PELMO_PEER_ROLE(storeService)
{
    auto session = testSession();
    Out out(Out::Kind::PeerOutput);
    StoreProvider provider(out);
    auto objects = M_ObjectManager::Service::createCustom(session, args.at(0),
                                                          static_cast<M_ObjectManager::IService&>(provider));
    auto missions = M_MissionCtrl::Service::createCustom(session, args.at(0),
                                                         static_cast<M_MissionCtrl::IService&>(provider));
    provider.attach(objects.operator->(), missions.operator->());
    objects->ReportPoint("o1", pointLabelled("first"), false);
    objects->ReportPoint("o2", pointLabelled("second"), false);
    missions->ReportStoredMission("m1", missionOfRevision(1), false);
    missions->ReportStoredMission("m2", missionOfRevision(2), false);
    missions->ReportMap(raggedMap());
    std::cout << "ready " << actorOf(session, args.at(0), true, "M_ObjectManager")->actorId() << " "
              << actorOf(session, args.at(0), true, "M_MissionCtrl")->actorId() << std::endl;
    stayUntilKilled();
}

// Asks the object store under the service name args[0] for the position args[1] until the
// answer arrives, prints "requester <actor id>" and stays, so that its request instance lives.
PELMO_PEER_ROLE(storeRequester)
{
    auto session = testSession();
    Out out(Out::Kind::PeerOutput);
    StoreRecorder recorder(out);
    auto client = M_ObjectManager::Client::createCustom(session, args.at(0),
                                                        static_cast<M_ObjectManager::IClient&>(recorder));
    const std::string answer = say("ResponsePosition", args.at(1), "frame-" + args.at(1)) + " from ";
    if (!sendUntil([&] { return out.lines.countStarting(answer) > 0; },
                   [&] { client->RequestPosition(args.at(1), positionIn("hull"), "frame-" + args.at(1)); })) {
        return 1;
    }
    std::cout << "requester " << actorOf(session, args.at(0), false, "M_ObjectManager")->actorId() << std::endl;
    // A request reaches only the readers matched when it is written, and the test's own reader
    // may match this writer later than the service's did: it goes on until the test ends it.
    for (;;) {
        client->RequestPosition(args.at(1), positionIn("hull"), "frame-" + args.at(1));
        pelmo::utils::system::msSleep(100);
    }
}

// Both sides of the object store under the service name args[0], printing what they receive:
// commands and requests, reports and responses. Prints "ready" and stays until it is killed.
PELMO_PEER_ROLE(storeBothSides)
{
    auto session = testSession();
    Out out(Out::Kind::PeerOutput);
    StoreListener listener(out);
    StoreRecorder recorder(out);
    auto service = M_ObjectManager::Service::createCustom(session, args.at(0), listener);
    auto client = M_ObjectManager::Client::createCustom(session, args.at(0),
                                                        static_cast<M_ObjectManager::IClient&>(recorder));
    std::cout << "ready" << std::endl;
    stayUntilKilled();
}

// The response is keyless and reaches every client; each asks under its own id and gets the
// answer in its frame. The request topic is keyed by the sender alone: the ids of one client
// are one instance, another client's are another.
TEST(StoreEndToEnd, RequestIsAnsweredAndEveryClientRequestsAsAnInstanceOfItsOwn)
{
    const std::string serviceName = "storeRequest";
    dds::domain::DomainParticipant participant{static_cast<uint32_t>(pelmo::test::testDomain())};
    dds::sub::Subscriber subscriber(participant, partitionOf(serviceName));
    using Request = VendorData::M_ObjectManager::IService::RequestPosition;
    const auto qos = plainQos(dds::core::policy::Durability::Volatile());
    dds::topic::Topic<Request> topic(participant, "M_ObjectManager_IService_RequestPosition", qos);
    dds::sub::DataReader<Request> requests(subscriber, topic, qos);

    PeerProcess service("storeService", {serviceName});
    const std::string serviceActors = lineAfter(service, "ready ");
    const std::string objectActor = serviceActors.substr(0, serviceActors.find(' '));
    ASSERT_FALSE(objectActor.empty());

    auto session = testSession();
    Out received(Out::Kind::Delivered);
    StoreRecorder recorder(received);
    StoreClients clients(session, serviceName, recorder);
    const std::string clientActor = actorOf(session, serviceName, false, "M_ObjectManager")->actorId();
    for (const std::string id : {"a1", "a2"}) {
        const std::string answer = delivered(say("ResponsePosition", id, "frame-" + id), objectActor);
        EXPECT_TRUE(sendUntil([&] { return received.lines.has(answer); },
                              [&] { clients.objects->RequestPosition(id, positionIn("hull"), "frame-" + id); }))
            << answer << "\n" << ::testing::PrintToString(received.lines.all());
        EXPECT_TRUE(service.waitForLine(delivered(say("RequestPosition", id, "frame-" + id), clientActor)));
    }

    PeerProcess requester("storeRequester", {serviceName, "b1"});
    const std::string requesterActor = lineAfter(requester, "requester ");
    ASSERT_FALSE(requesterActor.empty());
    EXPECT_NE(requesterActor, clientActor);
    EXPECT_TRUE(service.waitForLine(delivered(say("RequestPosition", "b1", "frame-b1"), requesterActor)));

    std::vector<dds::core::InstanceHandle> ofClient;
    std::vector<dds::core::InstanceHandle> ofRequester;
    EXPECT_TRUE(pelmo::test::waitUntil([&] {
        for (const auto& sample : requests.take()) {
            if (sample.info().valid()) {
                (sample.data().pelmo_sending_actor() == clientActor ? ofClient : ofRequester)
                    .push_back(sample.info().instance_handle());
            }
        }
        return ofClient.size() >= 2 && !ofRequester.empty();
    }, std::chrono::seconds(30)));
    ASSERT_GE(ofClient.size(), 2u);
    ASSERT_FALSE(ofRequester.empty());
    for (const auto& handle : ofClient) {
        EXPECT_EQ(handle, ofClient.front());
    }
    for (const auto& handle : ofRequester) {
        EXPECT_EQ(handle, ofRequester.front());
    }
    EXPECT_NE(ofClient.front(), ofRequester.front());
}

namespace {

// A keyed report of one of the modules: its two instances as they arrive, the command that
// makes the service withdraw the first, and how that withdrawal arrives.
struct WithdrawCase {
    const char* what;
    Names kept;
    std::function<void(StoreClients&)> command;
    std::string removed;
    int actorIndex;       // which of the service's actors reports it: 0 objects, 1 missions
};

const std::vector<WithdrawCase>& withdrawCases()
{
    static const std::vector<WithdrawCase> cases = {
        // keyed by the object id, an alias of string
        {"point by object id",
         {say("ReportPoint", "o1", "first", 2, "kept"), say("ReportPoint", "o2", "second", 2, "kept")},
         [](StoreClients& c) { c.objects->CmdRemove("o1"); },
         say("ReportPoint", "o1", "", 0, "removed"), 0},
        {"stored mission by name",
         {say("ReportStoredMission", "m1", 1, 1, "kept"), say("ReportStoredMission", "m2", 2, 1, "kept")},
         [](StoreClients& c) { c.missions->CmdDeleteMission("m1"); },
         say("ReportStoredMission", "m1", 0, 0, "removed"), 1},
    };
    return cases;
}

}  // namespace

// The first key's withdrawal reaches the client with a default payload and leaves the other
// key: a client that joins later gets only the second. The ragged map arrives equal to the
// one sent, row by row.
TEST(StoreEndToEnd, KeyedReportsAreWithdrawnByTheirKeyAndTheRaggedMapArrivesWhole)
{
    const std::string serviceName = "storeWithdraw";
    PeerProcess service("storeService", {serviceName});
    const std::string serviceActors = lineAfter(service, "ready ");
    ASSERT_NE(serviceActors.find(' '), std::string::npos);
    const std::vector<std::string> actors = {serviceActors.substr(0, serviceActors.find(' ')),
                                             serviceActors.substr(serviceActors.find(' ') + 1)};

    auto session = testSession();
    {
        Out received(Out::Kind::Delivered);
        StoreRecorder recorder(received);
        StoreClients clients(session, serviceName, recorder);

        ASSERT_TRUE(received.lines.waitFor(delivered(say("ReportMap", "north"), actors[1])));
        const auto maps = recorder.receivedMaps();
        ASSERT_EQ(maps.size(), 1u);
        const auto sent = raggedMap();
        EXPECT_EQ(maps[0], sent);
        ASSERT_EQ(maps[0].CellMatrix.size(), 3u);
        for (std::size_t row = 0; row < sent.CellMatrix.size(); ++row) {
            EXPECT_EQ(maps[0].CellMatrix[row], sent.CellMatrix[row]) << "row " << row;
        }

        for (const auto& c : withdrawCases()) {
            SCOPED_TRACE(c.what);
            for (const auto& line : c.kept) {
                EXPECT_TRUE(received.lines.waitFor(delivered(line, actors[c.actorIndex])))
                    << ::testing::PrintToString(received.lines.all());
            }
            const std::string removed = delivered(c.removed, actors[c.actorIndex]);
            EXPECT_TRUE(sendUntil([&] { return received.lines.has(removed); }, [&] { c.command(clients); }))
                << removed << "\n" << ::testing::PrintToString(received.lines.all());
        }
    }

    Out late(Out::Kind::Delivered);
    StoreRecorder lateRecorder(late);
    StoreClients lateClients(session, serviceName, lateRecorder);
    ASSERT_TRUE(late.lines.waitFor(delivered(say("ReportMap", "north"), actors[1])));
    for (const auto& c : withdrawCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(late.lines.waitFor(delivered(c.kept[1], actors[c.actorIndex])));
    }
    // the second keys arrived after the map was written: what the late client has by now is all
    EXPECT_TRUE(pelmo::test::waitUntil([&] { return late.lines.all().size() >= 3u; }));
    for (const auto& c : withdrawCases()) {
        EXPECT_FALSE(late.lines.has(delivered(c.kept[0], actors[c.actorIndex])))
            << ::testing::PrintToString(late.lines.all());
    }
}

// The change event is an instance by its object id alone, whoever sends it. Its dispose is
// no report: the client gets the events before and after it and nothing for the dispose.
TEST(StoreEndToEnd, ChangeEventIsAnInstanceByObjectIdAndItsDisposeCallsNothing)
{
    using Event = VendorData::M_ObjectManager::IClient::EventObjectChanged;
    using Point = VendorData::M_ObjectManager::IClient::ReportPoint;
    const std::string serviceName = "storeEvent";
    dds::domain::DomainParticipant participant{static_cast<uint32_t>(pelmo::test::testDomain())};
    dds::pub::Publisher publisher(participant, partitionOf(serviceName));
    const auto volatileQos = plainQos(dds::core::policy::Durability::Volatile());
    const auto keptQos = plainQos(dds::core::policy::Durability::TransientLocal());
    dds::topic::Topic<Event> eventTopic(participant, "M_ObjectManager_IClient_EventObjectChanged", volatileQos);
    dds::pub::DataWriter<Event> events(publisher, eventTopic, volatileQos);
    dds::topic::Topic<Point> pointTopic(participant, "M_ObjectManager_IClient_ReportPoint", keptQos);
    dds::pub::DataWriter<Point> points(publisher, pointTopic, keptQos);

    VendorData::M_ObjectManager::ParameterDifferenceType difference;
    const auto eventOf = [&](const std::string& actor, const std::string& key, std::int32_t threat) {
        difference.NewData().ThreatLevel(threat);
        return Event(actor, key, difference);
    };
    events.write(eventOf("x", "e1", 1));
    EXPECT_EQ(events.lookup_instance(eventOf("y", "e1", 1)), events.lookup_instance(eventOf("x", "e1", 1)));
    // the report is an instance by sender and object id
    points.write(Point("x", "e1", {}));
    EXPECT_NE(points.lookup_instance(Point("x", "e1", {})), dds::core::InstanceHandle());
    EXPECT_EQ(points.lookup_instance(Point("y", "e1", {})), dds::core::InstanceHandle());

    auto session = testSession();
    Out received(Out::Kind::Delivered);
    StoreRecorder recorder(received);
    StoreClients clients(session, serviceName, recorder);
    const std::string first = delivered(say("EventObjectChanged", "e1", 1), "x");
    ASSERT_TRUE(sendUntil([&] { return received.lines.has(first); }, [&] { events.write(eventOf("x", "e1", 1)); }));
    events.dispose_instance(events.lookup_instance(eventOf("x", "e1", 1)));
    events.write(eventOf("y", "e1", 2));
    const std::string second = delivered(say("EventObjectChanged", "e1", 2), "y");
    ASSERT_TRUE(received.lines.waitFor(second));
    Names eventLines;
    for (const auto& line : received.lines.all()) {
        if (line.rfind("EventObjectChanged ", 0) == 0) {
            eventLines.push_back(line);
        }
    }
    ASSERT_FALSE(eventLines.empty());
    EXPECT_EQ(eventLines.back(), second);
    for (std::size_t i = 0; i + 1 < eventLines.size(); ++i) {
        EXPECT_EQ(eventLines[i], first);
    }
}

namespace {

// The test's two senders of the object store: a client for commands and requests, a service
// for reports and responses.
struct StoreSenders {
    StoreSenders(const SessionPtr& session, const std::string& serviceName)
        : client(M_ObjectManager::Client::createWriteOnly(session, serviceName)),
          service(M_ObjectManager::Service::createWriteOnly(session, serviceName)),
          clientActor(actorOf(session, serviceName, false, "M_ObjectManager")),
          serviceActor(actorOf(session, serviceName, true, "M_ObjectManager"))
    {
    }
    M_ObjectManager::Client client;
    M_ObjectManager::Service service;
    pelmo::actors::SimpleActorPtr clientActor;
    pelmo::actors::SimpleActorPtr serviceActor;
};

// One operation kind: a call whose sample holds an optional of two elements, deep inside a
// parameter, what the caller is told, and a call that fits, as the peer prints it. The refused
// call names another key or id, so that, were it sent, no reader could keep the later one alone.
struct BoundCase {
    const char* operation;
    bool byService;                      // sent by the test's service, else by its client
    std::function<bool(StoreSenders&)> readers;
    std::function<void(StoreSenders&)> overBound;
    std::string refusal;
    std::function<void(StoreSenders&)> fits;
    std::string arrived;
};

const std::vector<BoundCase>& boundCases()
{
    namespace v = VendorData::M_ObjectManager;
    static const std::vector<BoundCase> cases = {
        {"CmdAddUpdatePoint", false,
         [](StoreSenders& s) { return korvan::test::waitForReader<v::IService::CmdAddUpdatePoint>(s.clientActor); },
         [](StoreSenders& s) {
             auto point = pointLabelled("two");
             point.Classification = {M_Common::ObjectClassificationType(), M_Common::ObjectClassificationType()};
             s.client->CmdAddUpdatePoint("two", point);
         },
         korvan::test::overBound("VendorData::M_ObjectManager::PointObjectType", "Classification", 2, 1),
         [](StoreSenders& s) { s.client->CmdAddUpdatePoint("p", pointLabelled("fits")); },
         say("CmdAddUpdatePoint", "p", "fits")},
        {"ReportPoint", true,
         [](StoreSenders& s) { return korvan::test::waitForReader<v::IClient::ReportPoint>(s.serviceActor); },
         [](StoreSenders& s) {
             auto point = pointLabelled("two");
             point.ReportingUnit = {M_ObjectManager::ReportingUnitType(), M_ObjectManager::ReportingUnitType()};
             s.service->ReportPoint("two", point, false);
         },
         korvan::test::overBound("VendorData::M_ObjectManager::PointObjectType", "ReportingUnit", 2, 1),
         [](StoreSenders& s) { s.service->ReportPoint("p", pointLabelled("fits"), false); },
         say("ReportPoint", "p", "fits", 2, "kept")},
        {"RequestPosition", false,
         [](StoreSenders& s) { return korvan::test::waitForReader<v::IService::RequestPosition>(s.clientActor); },
         [](StoreSenders& s) {
             auto position = positionIn("hull");
             position.Cartesian.push_back(M_Common::CartesianPositionType());
             s.client->RequestPosition("two", position, "two");
         },
         korvan::test::overBound("VendorData::M_Common::PositionType", "Cartesian", 2, 1),
         [](StoreSenders& s) { s.client->RequestPosition("r", positionIn("hull"), "fits"); },
         say("RequestPosition", "r", "fits")},
        {"ResponsePosition", true,
         [](StoreSenders& s) { return korvan::test::waitForReader<v::IClient::ResponsePosition>(s.serviceActor); },
         [](StoreSenders& s) {
             auto position = positionIn("two");
             position.Timestamp = {M_Common::TimeType(1, 0), M_Common::TimeType(2, 0)};
             s.service->ResponsePosition("two", position);
         },
         korvan::test::overBound("VendorData::M_Common::PositionType", "Timestamp", 2, 1),
         [](StoreSenders& s) { s.service->ResponsePosition("r", positionIn("fits")); },
         say("ResponsePosition", "r", "fits")},
    };
    return cases;
}

}  // namespace

// The interface library checks every bound of a sample before the DDS layer sees it: the
// caller gets the refusal with the type, member and bound named, the writer sends nothing, and
// the next call on it arrives alone, on either side and for every kind of operation.
TEST(StoreEndToEnd, AnOptionalOfTwoElementsIsRefusedToTheCallerAndTheNextCallArrivesAlone)
{
    const std::string serviceName = "storeBounds";
    PeerProcess peer("storeBothSides", {serviceName});
    ASSERT_TRUE(peer.waitForLine("ready")) << ::testing::PrintToString(peer.lines());
    StoreSenders senders(testSession(), serviceName);
    ASSERT_TRUE(senders.clientActor && senders.serviceActor);

    for (const BoundCase& c : boundCases()) {
        SCOPED_TRACE(c.operation);
        ASSERT_TRUE(c.readers(senders));
        EXPECT_EQ(korvan::test::lengthErrorOf([&] { c.overBound(senders); }), c.refusal);
        c.fits(senders);
        const auto& sender = c.byService ? senders.serviceActor : senders.clientActor;
        const std::string arrived = delivered(c.arrived, sender->actorId());
        // One writer delivers in order: once the call that fits is here, a sent refusal would be too.
        ASSERT_TRUE(peer.waitForLine(arrived)) << arrived << "\n" << ::testing::PrintToString(peer.lines());
        const auto lines = peer.lines();
        const std::string operation = c.operation + std::string(" ");
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.rfind(operation, 0) == 0; }),
                  1)
            << ::testing::PrintToString(lines);
    }
}
