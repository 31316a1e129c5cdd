// The object manager and mission control modules against a plain Cyclone C peer whose types
// are written to the modules' interface description (peer/StoreMissionPeer.idl): each side
// sends the other one command and one report that carry the module's enumeration. The
// peer's enumerations are appendable; a module whose enumeration is final never matches it.

#include "EndpointPeer.hpp"

#include "korvan/api/MissionCtrl.hpp"
#include "korvan/api/ObjectManager.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

using korvan::test::Lines;
using korvan::test::origin;
using pelmo::test::PeerProcess;

// Runs a module's service and client in this process beside a peer program, all on one service
// name, and compares what both sides print. The recorder classes turn each overridden callback
// into a text line in the exchange's shared list, while the peer's own output lines show what it
// received. Each test builds an exchange, waits until the peer is ready and matched, reports once,
// checks what the peer sent, and then repeats a command until the peer prints it. Enumeration
// values are compared as numbers, so a line shows which value crossed over.
std::shared_ptr<pelmo::actors::Session> session()
{
    return pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
}

// A service and a client of one module on the service name `name`, recording what they
// receive, and the plain peer of that module in the partition of that name.
template <typename Service, typename Client, typename Commands, typename Reports>
struct Exchange {
    // Members are built in declaration order. The service and client therefore exist before
    // actorOf looks up their actors (true for the service's, false for the client's), and the peer
    // program starts last.
    Exchange(const std::string& name, const char* module, const char* peerModule)
        : commands(received),
          reports(received),
          service(Service::createCustom(session(), name, commands)),
          client(Client::createCustom(session(), name, reports)),
          serviceActor(korvan::test::actorOf(session(), name, true, module)->actorId()),
          clientActor(korvan::test::actorOf(session(), name, false, module)->actorId()),
          peer(PeerProcess::Program{KORVAN_STORE_MISSION_PEER}, {peerModule, name})
    {
    }

    // Fails unless the peer's command and report writers meet the module's readers.
    void expectMatched()
    {
        // An ASSERT leaves only this helper, not the test that called it, so the caller has to
        // check HasFatalFailure afterwards.
        ASSERT_TRUE(peer.waitForLine("ready")) << ::testing::PrintToString(peer.lines());
        ASSERT_TRUE(peer.waitForLine("matched"))
            << "the plain peer's command and report writers never matched the module's readers: "
            << ::testing::PrintToString(peer.lines());
    }

    // Shared by both recorders, which hold references to it, so it has to be declared before them.
    // The words "command" and "report" at the start of a line tell the two directions apart.
    Lines received;
    // Declared ahead of service and client so that the recorders are destroyed after them and a
    // callback does not meet a dead object.
    Commands commands;
    Reports reports;
    Service service;
    Client client;
    // The peer prints the sender's actor id in its lines, so the tests build their expected text
    // from these two.
    std::string serviceActor;
    std::string clientActor;
    PeerProcess peer;
};

// "<key> <label> <acknowledge number>"
std::string pointOf(const M_Common::ObjectIdType& key, const M_ObjectManager::PointObjectType& point)
{
    // The cast prints the number even for a value that has no enumerator. Key "module-command"
    // with label "added" and NotAcknowledged gives "module-command added 1".
    return key + " " + point.Label + " " + std::to_string(static_cast<int>(point.OperatorAcknowledge));
}

class ObjectCommands : public M_ObjectManager::IService {
public:
    explicit ObjectCommands(Lines& lines) : m_lines(lines) {}
    void CmdAddUpdatePoint(const M_Common::ObjectIdType& KeyId, const M_ObjectManager::PointObjectType& Obj) override
    {
        // origin() supplies the end of the line, such as " from plain-peer op CmdAddUpdatePoint".
        // It is called inside the callback because it describes the delivery in progress.
        m_lines.add("command " + pointOf(KeyId, Obj) + origin());
    }

private:
    Lines& m_lines;
};

class ObjectReports : public M_ObjectManager::IClient {
public:
    explicit ObjectReports(Lines& lines) : m_lines(lines) {}
    void ReportPoint(const M_Common::ObjectIdType& KeyId, const M_ObjectManager::PointObjectType& Obj,
                     bool IsRemoved) override
    {
        // The removal mark stands between the number and the origin, so a withdrawn point cannot
        // pass for the awaited "reported 4 from plain-peer".
        m_lines.add("report " + pointOf(KeyId, Obj) + (IsRemoved ? " removed" : "") + origin());
    }

private:
    Lines& m_lines;
};

std::string taskOf(const M_MissionCtrl::TaskType& task)
{
    // The value is a list used as an optional: empty prints "none", otherwise the first element
    // counts, so Takeoff prints "9".
    return task.EnumeratedValue.empty() ? "none" : std::to_string(static_cast<int>(task.EnumeratedValue[0]));
}

M_MissionCtrl::TaskType task(M_MissionCtrl::TaskCategoryKind::Type kind)
{
    M_MissionCtrl::TaskType t;
    t.EnumeratedValue = {kind};
    return t;
}

class MissionCommands : public M_MissionCtrl::IService {
public:
    explicit MissionCommands(Lines& lines) : m_lines(lines) {}
    void CmdPerformAction(const M_MissionCtrl::CommandedActionType& Action) override
    {
        m_lines.add("command " + taskOf(Action.Task) + origin());
    }

private:
    Lines& m_lines;
};

class MissionReports : public M_MissionCtrl::IClient {
public:
    explicit MissionReports(Lines& lines) : m_lines(lines) {}
    void ReportMissionCtrlSettings(const M_MissionCtrl::MissionCtrlSettingsType& MissionCtrlSettings) override
    {
        // The tasks follow in list order, each after a space: Land and Resume give "report 10 17"
        // before the origin, and an empty list gives just "report".
        std::string line = "report";
        for (const auto& t : MissionCtrlSettings.AllowedMissionTasks) {
            line += " " + taskOf(t);
        }
        m_lines.add(line + origin());
    }

private:
    Lines& m_lines;
};

}  // namespace

TEST(StoreMissionPeer, ObjectManagerExchangesAPointBothWays)
{
    Exchange<M_ObjectManager::Service, M_ObjectManager::Client, ObjectCommands, ObjectReports> x(
        "plainobject", "M_ObjectManager", "object");
    x.expectMatched();
    // Without this return a peer that never matched would still send the test through all the
    // waits below.
    if (::testing::Test::HasFatalFailure()) {
        return;
    }

    using Ack = M_ObjectManager::OperatorAcknowledgeKind::Type;
    M_ObjectManager::PointObjectType reported;
    reported.Label = "kept";
    reported.OperatorAcknowledge = Ack::Acknowledged;
    // Sent once, unlike the command further down: StoreMissionWireTest.cpp lists ReportPoint as
    // transient local and CmdAddUpdatePoint as volatile, so a command written before the peer's
    // reader is matched would be lost. The "matched" line speaks only for the peer's writers and
    // gives no assurance about its readers.
    x.service->ReportPoint("module-report", reported, false);
    M_ObjectManager::PointObjectType commanded;
    commanded.Label = "added";
    commanded.OperatorAcknowledge = Ack::NotAcknowledged;

    // peer to module: Escalate (5) and Acknowledged_IsOfInterest (4)
    EXPECT_TRUE(x.received.waitFor("command peer-command commanded 5 from plain-peer op CmdAddUpdatePoint"))
        << ::testing::PrintToString(x.received.all());
    EXPECT_TRUE(x.received.waitFor("report peer-report reported 4 from plain-peer op ReportPoint"))
        << ::testing::PrintToString(x.received.all());
    // module to peer: NotAcknowledged (1) and Acknowledged (2)
    EXPECT_TRUE(korvan::test::sendUntil(
        [&] {
            // The wait of one millisecond makes this a quick poll, leaving it to sendUntil to
            // repeat the command until the line appears.
            return x.peer.waitForLine("command " + x.clientActor + " module-command added 1",
                                      std::chrono::milliseconds(1));
        },
        [&] { x.client->CmdAddUpdatePoint("module-command", commanded); }));
    EXPECT_TRUE(x.peer.waitForLine("report " + x.serviceActor + " module-report kept 2"))
        << ::testing::PrintToString(x.peer.lines());
}

TEST(StoreMissionPeer, MissionControlExchangesATaskBothWays)
{
    // The service name differs from the object manager test's, which keeps the two exchanges in
    // partitions of their own.
    Exchange<M_MissionCtrl::Service, M_MissionCtrl::Client, MissionCommands, MissionReports> x(
        "plainmission", "M_MissionCtrl", "mission");
    x.expectMatched();
    if (::testing::Test::HasFatalFailure()) {
        return;
    }

    using Kind = M_MissionCtrl::TaskCategoryKind::Type;
    M_MissionCtrl::MissionCtrlSettingsType settings;
    settings.AreMissionsSupported = true;
    // The order matters, since the peer is expected to print "15 16". The six task numbers used in
    // this test (9, 10, 17, 13, 15, 16) all differ, so no value can be mistaken for another.
    settings.AllowedMissionTasks = {task(Kind::Follow), task(Kind::Stop)};
    x.service->ReportMissionCtrlSettings(settings);
    M_MissionCtrl::CommandedActionType action;
    action.Task = task(Kind::Loiter);

    // peer to module: Takeoff (9), then Land (10) and Resume (17), the last enumerator
    EXPECT_TRUE(x.received.waitFor("command 9 from plain-peer op CmdPerformAction"))
        << ::testing::PrintToString(x.received.all());
    EXPECT_TRUE(x.received.waitFor("report 10 17 from plain-peer op ReportMissionCtrlSettings"))
        << ::testing::PrintToString(x.received.all());
    // module to peer: Loiter (13), then Follow (15) and Stop (16)
    EXPECT_TRUE(korvan::test::sendUntil(
        [&] { return x.peer.waitForLine("command " + x.clientActor + " 13", std::chrono::milliseconds(1)); },
        [&] { x.client->CmdPerformAction(action); }));
    EXPECT_TRUE(x.peer.waitForLine("report " + x.serviceActor + " 15 16")) << ::testing::PrintToString(x.peer.lines());
}
