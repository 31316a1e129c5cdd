// A multiplex actor whose followed peer, another process, leaves: what the peer had shown the
// program alive reaches it removed before the peer's actor ends. Each case forces the order
// that lost those removals: the peer ends while the monitor's dispatcher waits in a program
// callback of the peer's own reader, so that the registry's removal runs first at the next
// pass, and the first of the removals then waits in the program until the multiplex thread
// has seen the peer gone.

#include "EndsFirst.hpp"
#include "ProbeConversions.hpp"
#include "LogCapture.hpp"
#include "MultiplexPeers.hpp"
#include "PeerProcess.hpp"
#include "ProbeEndpoints.hpp"
#include "ProbeRecorder.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "pelmo/access/QosStrategyRm.hpp"
#include "pelmo/access/TopicPoolWrite.hpp"
#include "pelmo/access/TopicStrategies.hpp"
#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/MultiplexActorThread.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/utils/callback/Wrapper.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <signal.h>

PELMO_PEER_ROLE(leavingPeer)
{
    return pelmo::test::runFollowedPeer(args);
}

namespace {

using pelmo::actors::MultiplexActorPtr;
using pelmo::actors::MultiplexActorThread;
using pelmo::actors::SessionImpl;
using pelmo::actors::SimpleActor;
using pelmo::actors::SimpleActorPtr;
using pelmo::test::Delivery;
using pelmo::test::FollowingProgram;
using pelmo::test::offRemovals;
using pelmo::test::PeerProcess;
using pelmo::test::shownKeys;
using pelmo::test::waitUntil;
namespace probe = VendorData::M_Probe;

// The key whose data the program holds the dispatcher in.
constexpr int32_t heldKey = 9;

// A point in the program's handling where the first delivery that meets it waits until the
// test opens it, a minute at most; every later one passes.
class Gate {
public:
    explicit Gate(std::function<bool(const Delivery&)> meets) : m_meets(std::move(meets)) {}

    void pass(const Delivery& delivery)
    {
        if (!m_meets(delivery) || m_isReached.exchange(true)) {
            return;
        }
        waitUntil([this] { return m_isOpen.load(); }, std::chrono::seconds(60));
    }
    bool isReached() const { return m_isReached; }
    void open() { m_isOpen = true; }

private:
    const std::function<bool(const Delivery&)> m_meets;
    std::atomic<bool> m_isReached{false};
    std::atomic<bool> m_isOpen{false};
};

// Where the program holds the dispatcher: the data of the held key, and the first removal, on
// the followed name.
class Gates {
public:
    explicit Gates(std::string serviceName) : m_serviceName(std::move(serviceName)) {}

    void pass(const Delivery& delivery)
    {
        data.pass(delivery);
        removal.pass(delivery);
    }
    void openAll()
    {
        data.open();
        removal.open();
    }

    Gate data{[this](const Delivery& d) { return isFollowed(d) && !d.isRemoved && d.key == heldKey; }};
    Gate removal{[this](const Delivery& d) { return isFollowed(d) && d.isRemoved; }};

private:
    bool isFollowed(const Delivery& delivery) const { return delivery.serviceName == m_serviceName; }

    const std::string m_serviceName;
};

enum class Side { Client, Service };
enum class End { Killed, Clean, WithdrawsFirst };
// What the program hands the endpoint: its object, or a callback map of the report.
enum class Form { Object, CallbackMap };

struct LeaveCase {
    // The multiplex actor's side: a client follows services, a service follows clients.
    Side side;
    End end;
    Form form;
    // Whether another peer takes the name up while the removals are on their way.
    bool isTakenUpAgain;
    // Whether the program holds the removals until the bound of the left peer's writers has
    // passed, before the registry can serve the new peer's announcement.
    bool isHeldPastTheBound;
    const char* name;
};

void PrintTo(const LeaveCase& c, std::ostream* os)
{
    *os << c.name;
}

// The followed name of a case, and what the test sees of it in the monitor, in the registry
// and in the log.
class FollowedName {
protected:
    FollowedName(Side side, std::string serviceName) : m_side(side), name(std::move(serviceName)) {}

    bool isServiceSide() const { return m_side == Side::Service; }

    MultiplexActorPtr follow(const std::shared_ptr<SessionImpl>& monitorImpl, FollowingProgram& program) const
    {
        return isServiceSide() ? M_Probe::createServiceMultiplex(monitorImpl, program)
                               : M_Probe::createClientMultiplex(monitorImpl, program);
    }

    // The actor id of a peer process's endpoint, from its "ready" line; empty after a minute.
    static std::string readyActor(PeerProcess& peer)
    {
        std::string actor;
        waitUntil(
            [&] {
                for (const auto& line : peer.lines()) {
                    if (line.rfind("ready ", 0) == 0) {
                        actor = line.substr(6);
                        return true;
                    }
                }
                return false;
            },
            std::chrono::seconds(60));
        return actor;
    }

    // Whether the monitor's actor on the name has a writer of the followed operation matched.
    bool isFollowedWriterMatched(const std::shared_ptr<SessionImpl>& monitorImpl) const
    {
        const SimpleActorPtr actor = monitorImpl->findActor(name, isServiceSide(), M_Probe::moduleName);
        if (!actor) {
            return false;
        }
        return isServiceSide() ? pelmo::test::isReaderConnected<probe::IService::ConfigGain>(*actor)
                               : pelmo::test::isReaderConnected<probe::IClient::ReportChannel>(*actor);
    }

    // Whether the registry of the test's other session lists a peer on the name.
    bool isListed() const { return isListedIn(*witnessImpl, name); }
    // Whether the registry of `session` lists a peer on `serviceName`.
    bool isListedIn(SessionImpl& session, const std::string& serviceName) const
    {
        return !(isServiceSide() ? session.findRunningClients(serviceName, M_Probe::moduleName)
                                 : session.findRunningServices(serviceName, M_Probe::moduleName))
                    .empty();
    }
    // Whether the monitor's actor on `serviceName` is made, with its readers.
    bool isActorMade(SessionImpl& monitor, const std::string& serviceName) const
    {
        const SimpleActorPtr actor = monitor.findActor(serviceName, isServiceSide(), M_Probe::moduleName);
        return actor && actor->hasObserver();
    }

    // The lines with `text` about the followed name, which a configuration's text form gives
    // as `"name")` and an entry's as `: name, `.
    std::size_t countLines(const pelmo::test::LogCapture& log, const std::string& text) const
    {
        return countLinesOn(log, text, name);
    }
    // The lines with `text` about `serviceName`.
    static std::size_t countLinesOn(const pelmo::test::LogCapture& log, const std::string& text,
                                    const std::string& serviceName)
    {
        const std::string asConfiguration = "\"" + serviceName + "\")";
        const std::string asEntry = ": " + serviceName + ", ";
        const auto lines = log.lines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos &&
                   (line.find(asConfiguration) != std::string::npos || line.find(asEntry) != std::string::npos);
        });
    }
    bool hasLine(const pelmo::test::LogCapture& log, const std::string& text) const
    {
        return countLines(log, text) > 0;
    }

    const Side m_side;
    const std::string name;
    // Sees the peers come and go on a dispatcher of its own, which the program never holds.
    std::shared_ptr<pelmo::actors::Session> witness =
        std::make_shared<pelmo::actors::Session>(pelmo::test::testDomain());
    std::shared_ptr<SessionImpl> witnessImpl = SessionImpl::getSessionImpl(*witness);
};

class MultiplexLeavingPeer : public FollowedName, public ::testing::TestWithParam<LeaveCase> {
protected:
    MultiplexLeavingPeer() : FollowedName(GetParam().side, std::string("mxLeave") + GetParam().name) {}

    MultiplexActorPtr follow(const std::shared_ptr<SessionImpl>& monitorImpl, FollowingProgram& program) const
    {
        if (isServiceSide() || GetParam().form == Form::Object) {
            return FollowedName::follow(monitorImpl, program);
        }
        using ReportCallback =
            pelmo::utils::callback::Wrapper<M_Probe::IClient, int32_t, const M_Probe::ChannelType&, bool>;
        return M_Probe::createClientMultiplex(
            monitorImpl,
            pelmo::actors::CallbackMap{
                {"ReportChannel", {new ReportCallback([&program](int32_t key, const M_Probe::ChannelType& channel,
                                                                 bool isRemoved) {
                     program.ReportChannel(key, channel, isRemoved);
                 })}}});
    }
    std::vector<std::string> peerArgs(const char* start) const
    {
        return {isServiceSide() ? "client" : "service", name, start,
                GetParam().end == End::WithdrawsFirst ? "withdraw" : "keep"};
    }

};

TEST_P(MultiplexLeavingPeer, HandsTheProgramEveryRemovalBeforeTheActorEnds)
{
    const LeaveCase& leave = GetParam();
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Debug);
    // Up before the monitor session, for the second peer's discovery to be done when it starts.
    std::unique_ptr<PeerProcess> second;
    if (leave.isTakenUpAgain) {
        second = std::make_unique<PeerProcess>("leavingPeer", peerArgs("onStart"));
        ASSERT_TRUE(second->waitForLine("session", std::chrono::seconds(60)));
    }
    // Before the monitor session, which delivers into them until it has ended.
    Gates gates(name);
    FollowingProgram program([&gates](const Delivery& delivery) { gates.pass(delivery); });
    auto monitor = std::make_unique<pelmo::actors::MonitorSession>(pelmo::test::testDomain());
    std::shared_ptr<SessionImpl> monitorImpl = SessionImpl::getSessionImpl(*monitor);
    MultiplexActorPtr multiplex = follow(monitorImpl, program);
    // On every way out the gates open before the monitor session ends, which waits for them.
    const pelmo::test::EndsFirst ends([&] {
        gates.openAll();
        M_Probe::releaseActor(std::move(multiplex));
        monitorImpl.reset();
        monitor.reset();
    });

    PeerProcess first("leavingPeer", peerArgs("now"));
    const std::string firstActor = readyActor(first);
    ASSERT_FALSE(firstActor.empty());
    ASSERT_TRUE(waitUntil([&] { return gates.data.isReached(); }, std::chrono::seconds(60)));

    // The peer ends while the dispatcher is held by its own reader's delivery: at the next
    // pass the registry's reader, which ran before it, runs first.
    if (leave.end == End::Killed) {
        first.kill();
    } else {
        ASSERT_EQ(::kill(first.pid(), SIGTERM), 0);
        ASSERT_EQ(first.waitForExit(std::chrono::seconds(60)), 0);
    }
    // Cyclone hands a peer's end to the readers of this process one at a time, so the witness's
    // registry may have it before the monitor's: the monitor's registry reader must hold it too
    // before the dispatcher goes on, and only the peer's end can be held there meanwhile.
    ASSERT_TRUE(waitUntil(
        [&] { return !isListed() && !isFollowedWriterMatched(monitorImpl) && monitorImpl->isAnnouncementHeld(); },
        std::chrono::seconds(60)))
        << "the peer's end never reached the monitor";
    gates.data.open();

    // The first removal holds the rest until the multiplex thread has seen the peer gone.
    ASSERT_TRUE(waitUntil([&] { return gates.removal.isReached(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(waitUntil([&] { return hasLine(log, "no running peer uses") || hasLine(log, "Remove actor: "); },
                          std::chrono::seconds(30)));
    const auto marked = std::chrono::steady_clock::now();
    std::string secondActor;
    if (leave.isTakenUpAgain) {
        ASSERT_EQ(::kill(second->pid(), SIGUSR1), 0);
        secondActor = readyActor(*second);
        ASSERT_FALSE(secondActor.empty());
        ASSERT_TRUE(waitUntil([&] { return isListed() && isFollowedWriterMatched(monitorImpl); },
                              std::chrono::seconds(60)));
    }
    if (leave.isHeldPastTheBound) {
        const auto bound = pelmo::actors::MultiplexActorThread::leftWritersBound;
        waitUntil([&] { return std::chrono::steady_clock::now() > marked + bound + std::chrono::seconds(1); },
                  bound + std::chrono::seconds(5));
    }
    gates.removal.open();

    if (!leave.isTakenUpAgain) {
        ASSERT_TRUE(waitUntil([&] { return hasLine(log, "Remove actor: "); }, std::chrono::seconds(30)));
        EXPECT_EQ(offRemovals(program.deliveries(), firstActor), "");
        EXPECT_TRUE(log.waitFor("Remove actor DONE"));
        EXPECT_EQ(countLines(log, "Remove actor: "), 1u);
        return;
    }
    // Taken up again before the end: the actor stays and follows the new peer.
    ASSERT_TRUE(waitUntil([&] { return hasLine(log, "again; its actor stays"); }, std::chrono::seconds(30)));
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto deliveries = program.deliveries();
            return std::count_if(deliveries.begin(), deliveries.end(), [&](const Delivery& d) {
                       return d.sendingActor == secondActor && !d.isRemoved;
                   }) == static_cast<long>(std::size(shownKeys));
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(offRemovals(program.deliveries(), firstActor), "");
    EXPECT_EQ(countLines(log, "Remove actor: "), 0u);
    EXPECT_EQ(countLines(log, "Found new actor:"), 1u);
    // The new peer's writers are no writers that outlived the left peer's announcement.
    EXPECT_EQ(countLines(log, "writers still match"), 0u);
}

// A row's name, from its table.
const auto caseName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(
    Peers, MultiplexLeavingPeer,
    ::testing::Values(
        LeaveCase{Side::Client, End::Killed, Form::Object, false, false, "ServiceKilled"},
        LeaveCase{Side::Client, End::Killed, Form::CallbackMap, false, false, "ServiceKilledBesideACallbackMap"},
        LeaveCase{Side::Client, End::Clean, Form::Object, false, false, "ServiceEndsCleanly"},
        LeaveCase{Side::Client, End::WithdrawsFirst, Form::Object, false, false, "ServiceWithdrawsSomeAndEnds"},
        LeaveCase{Side::Service, End::Killed, Form::Object, false, false, "ClientKilled"},
        LeaveCase{Side::Service, End::Clean, Form::Object, false, false, "ClientEndsCleanly"},
        LeaveCase{Side::Service, End::WithdrawsFirst, Form::Object, false, false, "ClientWithdrawsSomeAndEnds"},
        LeaveCase{Side::Client, End::Killed, Form::Object, true, false, "ServiceKilledAndBack"},
        LeaveCase{Side::Service, End::Clean, Form::Object, true, false, "ClientEndsAndIsBack"},
        LeaveCase{Side::Client, End::Clean, Form::Object, true, true, "ServiceEndsAndIsBackPastTheBound"},
        LeaveCase{Side::Service, End::Killed, Form::Object, true, true, "ClientKilledAndIsBackPastTheBound"}),
    caseName);

// The left peer's endpoint is in a session of this process, which ends it, makes it again or
// keeps its writer after its announcement, at the test's own time: the name's actor in the
// monitor ends soundly also where the writers it sees are of the left peer's own participant.
class MultiplexPeerOfThisProcess : public FollowedName {
protected:
    MultiplexPeerOfThisProcess(Side side, std::string serviceName) : FollowedName(side, std::move(serviceName)) {}

    // An endpoint of the peer session, or of `session`, that the monitor follows on `serviceName`.
    SimpleActorPtr makeEndpoint(const std::string& serviceName) { return makeEndpointIn(peerImpl, serviceName); }
    SimpleActorPtr makeEndpointIn(const std::shared_ptr<SessionImpl>& session, const std::string& serviceName)
    {
        return isServiceSide() ? M_Probe::createClientActor(session, serviceName, replies)
                               : M_Probe::createServiceActor(session, serviceName, commands);
    }
    void show(SimpleActor& endpoint, int32_t key, bool isRemoved = false) const
    {
        if (isServiceSide()) {
            endpoint.sender<M_Probe::SenderIService>()->ConfigGain(key, 1.0 * key, isRemoved);
        } else {
            endpoint.sender<M_Probe::SenderIClient>()->ReportChannel(key, M_Probe::ChannelType{1.0 * key, true},
                                                                     isRemoved);
        }
    }
    void showAll(SimpleActor& endpoint) const
    {
        for (const int32_t key : shownKeys) {
            show(endpoint, key);
        }
    }

    // The deliveries of `sendingActor`'s keys: how many were data and how many removals.
    static std::pair<long, long> dataAndRemovals(const std::vector<Delivery>& deliveries,
                                                 const std::string& sendingActor)
    {
        long data = 0;
        long removals = 0;
        for (const Delivery& d : deliveries) {
            if (d.sendingActor == sendingActor) {
                ++(d.isRemoved ? removals : data);
            }
        }
        return {data, removals};
    }

    // Before the peer session, which delivers into them until it has ended.
    pelmo::test::ProbeRecorder replies;
    pelmo::test::CommandRecorder commands;
    std::shared_ptr<pelmo::actors::Session> peer = std::make_shared<pelmo::actors::Session>(pelmo::test::testDomain());
    std::shared_ptr<SessionImpl> peerImpl = SessionImpl::getSessionImpl(*peer);
};

// When the peer session makes the endpoint again under the same name: once the monitor's
// refresh has found the name empty, or before it has, when only the registry's removal of the
// left endpoint has been served.
enum class Retake { AfterTheNameIsFoundEmpty, BeforeTheNameIsFoundEmpty };

struct RetakeCase {
    Side side;
    Retake when;
    const char* name;
};

void PrintTo(const RetakeCase& c, std::ostream* os)
{
    *os << c.name;
}

class MultiplexNameTakenUpAgain : public MultiplexPeerOfThisProcess, public ::testing::TestWithParam<RetakeCase> {
protected:
    MultiplexNameTakenUpAgain()
        : MultiplexPeerOfThisProcess(GetParam().side, std::string("mxRetake") + GetParam().name)
    {
    }
};

// The endpoint's announcement goes while the monitor's dispatcher is held in the endpoint's own
// reader's delivery, and once the monitor's registry has served that, the endpoint ends: the
// first of its removals holds the dispatcher. The same session makes the endpoint again and
// the hold lasts past the bound of the left peer's writers, before the registry can serve the
// new announcement. The test makes each step of that order happen before the next, the
// actor's whole making first: a registry that had not served the withdrawal when the hold
// began would list the endpoint for as long, and so would a refresh that waited in the making.
TEST_P(MultiplexNameTakenUpAgain, BySameSessionPastTheBoundKeepsTheActor)
{
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Debug);
    Gates gates(name);
    FollowingProgram program([&gates](const Delivery& delivery) { gates.pass(delivery); });
    auto monitor = std::make_unique<pelmo::actors::MonitorSession>(pelmo::test::testDomain());
    std::shared_ptr<SessionImpl> monitorImpl = SessionImpl::getSessionImpl(*monitor);
    MultiplexActorPtr multiplex = follow(monitorImpl, program);
    SimpleActorPtr first = makeEndpoint(name);
    SimpleActorPtr second;
    const pelmo::test::EndsFirst ends([&] {
        gates.openAll();
        if (first) {
            M_Probe::releaseActor(std::move(first));
        }
        if (second) {
            M_Probe::releaseActor(std::move(second));
        }
        M_Probe::releaseActor(std::move(multiplex));
        monitorImpl.reset();
        monitor.reset();
    });

    const std::string firstActor = first->actorId();
    ASSERT_TRUE(waitUntil([&] { return isActorMade(*monitorImpl, name); }, std::chrono::seconds(60)))
        << "the monitor never made the name's actor";
    showAll(*first);
    ASSERT_TRUE(waitUntil([&] { return gates.data.isReached(); }, std::chrono::seconds(60)));
    pelmo_intern::ActorInfo announcement;
    announcement.actorId(firstActor);
    peerImpl->disposeActorInfo(announcement);
    ASSERT_TRUE(waitUntil([&] { return !isListed(); }, std::chrono::seconds(60)))
        << "the endpoint's withdrawal never reached the test's other session";
    gates.data.open();
    ASSERT_TRUE(waitUntil([&] { return !isListedIn(*monitorImpl, name); }, std::chrono::seconds(60)))
        << "the monitor's registry never served the endpoint's withdrawal";
    M_Probe::releaseActor(std::move(first));
    ASSERT_TRUE(waitUntil([&] { return gates.removal.isReached(); }, std::chrono::seconds(60)));
    if (GetParam().when == Retake::AfterTheNameIsFoundEmpty) {
        ASSERT_TRUE(waitUntil([&] { return countLines(log, "no running peer uses") > 0; }, std::chrono::seconds(30)));
    }

    const auto marked = std::chrono::steady_clock::now();
    second = makeEndpoint(name);
    const std::string secondActor = second->actorId();
    showAll(*second);
    ASSERT_TRUE(waitUntil([&] { return isListed() && isFollowedWriterMatched(monitorImpl); },
                          std::chrono::seconds(60)));
    // A refresh comes once a second: the new endpoint's writers most often match before it.
    std::cout << "the new endpoint's writers matched "
              << (countLines(log, "no running peer uses") > 0 ? "after" : "before")
              << " the refresh that first found the name empty" << std::endl;
    // Its announcement waits behind the held delivery, so every refresh finds the name empty.
    ASSERT_TRUE(waitUntil([&] { return countLines(log, "no running peer uses") > 0; }, std::chrono::seconds(30)));
    const auto bound = pelmo::actors::MultiplexActorThread::leftWritersBound;
    waitUntil([&] { return std::chrono::steady_clock::now() > marked + bound + std::chrono::seconds(1); },
              bound + std::chrono::seconds(5));
    gates.removal.open();

    // The same actor hands the new endpoint's keys on, and none of them removed.
    EXPECT_TRUE(waitUntil([&] { return dataAndRemovals(program.deliveries(), secondActor).first >= 3; },
                          std::chrono::seconds(30)));
    ASSERT_TRUE(waitUntil([&] { return countLines(log, "again; its actor stays") > 0; }, std::chrono::seconds(30)));
    const auto deliveries = program.deliveries();
    EXPECT_EQ(offRemovals(deliveries, firstActor), "");
    EXPECT_EQ(dataAndRemovals(deliveries, secondActor), std::make_pair(3L, 0L));
    EXPECT_EQ(countLines(log, "Remove actor: "), 0u);
    EXPECT_EQ(countLines(log, "Found new actor:"), 1u);
    EXPECT_EQ(countLines(log, "writers still match"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    SameSession, MultiplexNameTakenUpAgain,
    ::testing::Values(RetakeCase{Side::Client, Retake::AfterTheNameIsFoundEmpty, "ServiceAfterTheNameIsFoundEmpty"},
                      RetakeCase{Side::Client, Retake::BeforeTheNameIsFoundEmpty, "ServiceBeforeTheNameIsFoundEmpty"},
                      RetakeCase{Side::Service, Retake::AfterTheNameIsFoundEmpty, "ClientAfterTheNameIsFoundEmpty"},
                      RetakeCase{Side::Service, Retake::BeforeTheNameIsFoundEmpty, "ClientBeforeTheNameIsFoundEmpty"}),
    caseName);

class MultiplexOutlivingFastWriter : public MultiplexPeerOfThisProcess, public ::testing::TestWithParam<Side> {
protected:
    MultiplexOutlivingFastWriter()
        : MultiplexPeerOfThisProcess(GetParam(), GetParam() == Side::Service ? "mxFloodC" : "mxFloodS")
    {
    }
};

// The left endpoint's writer outlives its announcement and sends a sample a millisecond, while
// the program takes 1.5 ms over each: the actor ends at the bound all the same, hands the
// program nothing of the endpoint after it but a removal of each key once, and meanwhile the
// session's other readers are served.
TEST_P(MultiplexOutlivingFastWriter, EndsAtTheBoundWithItsRemovalsAndLetsTheOthersThrough)
{
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    using Clock = std::chrono::steady_clock;
    const std::string otherName = name + "Other";
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Debug);
    FollowingProgram program([this](const Delivery& delivery) {
        if (delivery.serviceName == name) {
            std::this_thread::sleep_for(std::chrono::microseconds(1500));
        }
    });
    auto monitor = std::make_unique<pelmo::actors::MonitorSession>(pelmo::test::testDomain());
    std::shared_ptr<SessionImpl> monitorImpl = SessionImpl::getSessionImpl(*monitor);
    MultiplexActorPtr multiplex = follow(monitorImpl, program);
    SimpleActorPtr left = makeEndpoint(name);
    SimpleActorPtr other = makeEndpoint(otherName);
    std::atomic<bool> isFlooding{false};
    std::thread flood;
    const pelmo::test::EndsFirst ends([&] {
        isFlooding = false;
        if (flood.joinable()) {
            flood.join();
        }
        M_Probe::releaseActor(std::move(left));
        M_Probe::releaseActor(std::move(other));
        M_Probe::releaseActor(std::move(multiplex));
        monitorImpl.reset();
        monitor.reset();
    });

    const std::string leftActor = left->actorId();
    const std::string otherActor = other->actorId();
    showAll(*left);
    int32_t otherKey = 100;
    const auto hasOtherKey = [&](int32_t key) {
        const auto deliveries = program.deliveries();
        return std::any_of(deliveries.begin(), deliveries.end(),
                           [&](const Delivery& d) { return d.sendingActor == otherActor && d.key == key; });
    };
    ASSERT_TRUE(waitUntil([&] {
        show(*other, otherKey);
        return waitUntil([&] { return hasOtherKey(otherKey); }, milliseconds(200));
    }));
    ASSERT_TRUE(waitUntil([&] { return dataAndRemovals(program.deliveries(), leftActor).first >= 3; }));

    pelmo_intern::ActorInfo announcement;
    announcement.actorId(leftActor);
    peerImpl->disposeActorInfo(announcement);
    isFlooding = true;
    flood = std::thread([&] {
        while (isFlooding) {
            show(*left, shownKeys[0]);
            std::this_thread::sleep_for(milliseconds(1));
        }
    });
    ASSERT_TRUE(waitUntil([&] { return countLines(log, "no running peer uses") > 0; }, seconds(30)));
    const auto leftAt = Clock::now();
    // The other endpoint's samples, sent one after the other while the flood goes on, each
    // reach the program before the end, which waits for none of them.
    const auto bound = pelmo::actors::MultiplexActorThread::leftWritersBound;
    // The end is due at the first refresh past the bound, a second later at most; the rest is
    // slack for a loaded machine.
    const seconds endBound = bound + seconds(15);
    const auto isEnded = [&] { return log.count("Remove actor DONE") > 0; };
    Clock::duration longestWait{0};
    while (!isEnded() && Clock::now() < leftAt + endBound) {
        const auto sentAt = Clock::now();
        show(*other, ++otherKey);
        EXPECT_TRUE(waitUntil([&] { return hasOtherKey(otherKey); }, endBound))
            << "the other endpoint's key " << otherKey << " was not handed on";
        longestWait = std::max(longestWait, Clock::now() - sentAt);
    }
    ASSERT_TRUE(isEnded()) << "the actor had not ended " << endBound.count() << " s after its peer left";
    std::cout << "the actor ended " << std::chrono::duration_cast<milliseconds>(Clock::now() - leftAt).count()
              << " ms after its peer left; the other endpoint's samples waited "
              << std::chrono::duration_cast<milliseconds>(longestWait).count() << " ms at most" << std::endl;
    const std::size_t deliveredAtTheEnd = program.deliveries().size();
    std::this_thread::sleep_for(milliseconds(200));
    isFlooding = false;
    flood.join();

    const auto deliveries = program.deliveries();
    EXPECT_EQ(countLines(log, "writers still match"), 1u);
    EXPECT_EQ(countLines(log, "Remove actor: "), 1u);
    // Every key of the endpoint removed once after its last data, and nothing of it after.
    EXPECT_EQ(offRemovals(deliveries, leftActor), "");
    EXPECT_EQ(dataAndRemovals(deliveries, leftActor).second, static_cast<long>(std::size(shownKeys)));
    EXPECT_EQ(deliveries.size(), deliveredAtTheEnd);
}

INSTANTIATE_TEST_SUITE_P(Sides, MultiplexOutlivingFastWriter, ::testing::Values(Side::Client, Side::Service),
                         [](const auto& info) {
                             return std::string(info.param == Side::Client ? "ClientFollowsAService"
                                                                           : "ServiceFollowsAClient");
                         });

// The left endpoint's writer outlives its announcement and sends a sample a millisecond; the
// monitor's end posted before the bound waits on the dispatcher behind a take of that writer's
// data, or the writer is deleted once it has been cut off and before the end runs. Either way
// the cut is made at the first refresh past the bound, and none of the writer's data reaches
// the program after it.
class MultiplexCutAtTheBound : public MultiplexPeerOfThisProcess, public ::testing::Test {
protected:
    using Clock = std::chrono::steady_clock;

    MultiplexCutAtTheBound(Side side, const std::string& prefix)
        : MultiplexPeerOfThisProcess(side, prefix + (side == Side::Service ? "C" : "S"))
    {
    }
    ~MultiplexCutAtTheBound() override { stopFlood(); }

    // Withdraws the left endpoint's announcement and keeps its writer showing the first key
    // every millisecond; returns once the monitor's refresh has found the name empty.
    Clock::time_point leaveAndFlood(SimpleActor& left, const pelmo::test::LogCapture& log)
    {
        pelmo_intern::ActorInfo announcement;
        announcement.actorId(left.actorId());
        peerImpl->disposeActorInfo(announcement);
        m_isFlooding = true;
        m_flood = std::thread([this, &left] {
            while (m_isFlooding) {
                show(left, shownKeys[0]);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        EXPECT_TRUE(waitUntil([&] { return countLines(log, "no running peer uses") > 0; }, std::chrono::seconds(30)));
        return Clock::now();
    }
    void stopFlood()
    {
        m_isFlooding = false;
        if (m_flood.joinable()) {
            m_flood.join();
        }
    }
    // When the test saw the left writer's data stop: its cut, which comes before its line, or,
    // `orItsEnd`, the warning of an end that ran past the bound before a refresh could cut the
    // writer off, after which the end hands none of its data. An empty optional where neither
    // came within `bound`.
    static std::optional<Clock::time_point> awaitCut(const pelmo::test::LogCapture& log, Clock::duration bound,
                                                     bool orItsEnd = false)
    {
        std::vector<std::string> texts{cutLine};
        if (orItsEnd) {
            texts.push_back("writers still match");
        }
        if (!log.waitForAny(texts, std::chrono::duration_cast<std::chrono::milliseconds>(bound))) {
            return std::nullopt;
        }
        return Clock::now();
    }
    static constexpr const char* cutLine = "their data no longer reaches the program";
    // Polls `isDone` until `until`; each look walks the log, which holds a line for every
    // sample handed on, so 10 ms apart.
    static bool waitUntilAt(const std::function<bool()>& isDone, Clock::time_point until)
    {
        const auto left = std::max(Clock::duration(0), until - Clock::now());
        return waitUntil(isDone, std::chrono::duration_cast<std::chrono::milliseconds>(left),
                         std::chrono::milliseconds(10));
    }
    // The milliseconds from `from` to `at`.
    static long long msFrom(Clock::time_point from, Clock::time_point at)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(at - from).count();
    }
    // The data of `sendingActor` handed the program after `at`.
    static long dataAfter(const std::vector<Delivery>& deliveries, const std::string& sendingActor,
                          Clock::time_point at)
    {
        return std::count_if(deliveries.begin(), deliveries.end(), [&](const Delivery& d) {
            return d.sendingActor == sendingActor && !d.isRemoved && d.at > at;
        });
    }
    // One removal of every key of the left endpoint after its last data, or of each of its
    // lives where it may have up to `maxLives`, nothing after them, and one warning and one end
    // of the actor.
    void expectEndedOnce(const std::vector<Delivery>& deliveries, const std::string& leftActor,
                         const pelmo::test::LogCapture& log, std::size_t maxLives = 1) const
    {
        EXPECT_EQ(offRemovals(deliveries, leftActor, maxLives), "");
        std::size_t lives = 0;
        for (const int32_t key : shownKeys) {
            lives += pelmo::test::livesOf(pelmo::test::deliveriesOf(deliveries, leftActor, key)).size();
        }
        EXPECT_EQ(dataAndRemovals(deliveries, leftActor).second,
                  static_cast<long>(maxLives == 1 ? std::size(shownKeys) : lives));
        EXPECT_EQ(countLines(log, "writers still match"), 1u);
        EXPECT_EQ(countLines(log, "Remove actor: "), 1u);
    }

private:
    std::atomic<bool> m_isFlooding{false};
    std::thread m_flood;
};

// The end is due within a refresh of the bound, plus the program callback in progress; the
// rest is slack for a loaded machine and the sanitizers. The cut, or an end that comes first,
// is due at the first refresh past the bound, which the program's callbacks do not hold up.
constexpr std::chrono::seconds pastTheBound{4};
constexpr std::chrono::seconds cutPastTheBound{2};

// The left endpoint beside another endpoint of the peer session, on a name of its own, and
// one on a third name that a test makes later: the scene of an outpaced writer's cut, in
// which a monitor follows them all and its program hands each delivery to a test's handler.
// A test ends the scene before its own objects that the handler uses.
class MultiplexBesideOthers : public MultiplexCutAtTheBound {
protected:
    MultiplexBesideOthers(Side side, const std::string& prefix)
        : MultiplexCutAtTheBound(side, prefix), otherName(name + "Other"), lateName(name + "Late")
    {
    }
    ~MultiplexBesideOthers() override { end(); }

    // Makes the monitor and the two endpoints and returns once the program has had the left
    // endpoint's keys and a sample of the other one; `handle` gets every delivery from then on.
    // `isLeftFollowedLast`: the monitor's actor of the left endpoint is made after the other's.
    void start(std::function<void(const Delivery&)> handle, bool isLeftFollowedLast = false)
    {
        m_handle = std::move(handle);
        monitor = std::make_unique<pelmo::actors::MonitorSession>(pelmo::test::testDomain());
        monitorImpl = SessionImpl::getSessionImpl(*monitor);
        multiplex = follow(monitorImpl, program);
        if (!isLeftFollowedLast) {
            left = makeEndpoint(name);
        }
        other = makeEndpoint(otherName);
        otherActor = other->actorId();
        ASSERT_TRUE(waitUntil([&] {
            show(*other, 100);
            return waitUntil([&] { return hasOtherKey(100); }, std::chrono::milliseconds(200));
        }));
        if (isLeftFollowedLast) {
            left = makeEndpoint(name);
        }
        leftActor = left->actorId();
        showAll(*left);
        ASSERT_TRUE(waitUntil([&] { return dataAndRemovals(program.deliveries(), leftActor).first >= 3; }));
    }
    void end()
    {
        stopFlood();
        for (SimpleActorPtr* endpoint : {&left, &other, &late}) {
            if (*endpoint) {
                M_Probe::releaseActor(std::move(*endpoint));
            }
        }
        if (multiplex) {
            M_Probe::releaseActor(std::move(multiplex));
        }
        monitorImpl.reset();
        monitor.reset();
    }
    bool hasOtherKey(int32_t key) const { return hasKeyOf(otherActor, key); }
    bool hasKeyOf(const std::string& sendingActor, int32_t key) const
    {
        const auto deliveries = program.deliveries();
        return std::any_of(deliveries.begin(), deliveries.end(),
                           [&](const Delivery& d) { return d.sendingActor == sendingActor && d.key == key; });
    }
    // The deliveries of the left endpoint among `all`.
    long ofLeft(const std::vector<Delivery>& all) const
    {
        return std::count_if(all.begin(), all.end(), [&](const Delivery& d) { return d.sendingActor == leftActor; });
    }

    const std::string otherName;
    const std::string lateName;
    // Before the monitor session, which delivers into it until it has ended.
    FollowingProgram program{[this](const Delivery& delivery) { m_handle(delivery); }};
    std::unique_ptr<pelmo::actors::MonitorSession> monitor;
    std::shared_ptr<SessionImpl> monitorImpl;
    MultiplexActorPtr multiplex;
    SimpleActorPtr left;
    SimpleActorPtr other;
    SimpleActorPtr late;
    std::string leftActor;
    std::string otherActor;

private:
    std::function<void(const Delivery&)> m_handle;
};

// The program takes 10 ms over each sample of the left endpoint, ten times the writer's
// period: each take finds more than the last, and the end posted before the bound waits
// behind one. The cut stops that take, the end comes at the dispatcher's next turn, and the
// session's other endpoint and a peer announced at the bound are served within the bound too.
class MultiplexOutpacedWriter : public MultiplexBesideOthers, public ::testing::WithParamInterface<Side> {
protected:
    MultiplexOutpacedWriter() : MultiplexBesideOthers(GetParam(), "mxOutpaced") {}
};

TEST_P(MultiplexOutpacedWriter, IsCutAtTheBoundAlsoBehindAPostedEnd)
{
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Debug);
    const pelmo::test::EndsFirst ends([&] { end(); });
    start([this](const Delivery& delivery) {
        if (delivery.serviceName == name) {
            std::this_thread::sleep_for(milliseconds(10));
        }
    });
    if (HasFatalFailure()) {
        return;
    }

    const auto leftAt = leaveAndFlood(*left, log);
    std::optional<Clock::time_point> cutAt;
    std::thread cutWatch([&] { cutAt = awaitCut(log, MultiplexActorThread::leftWritersBound + seconds(30), true); });
    const auto boundAt = leftAt + MultiplexActorThread::leftWritersBound;
    const auto within = boundAt + pastTheBound;
    std::this_thread::sleep_until(boundAt);
    // At the bound: a sample of the other endpoint, and a peer on a name not followed yet.
    show(*other, 101);
    late = makeEndpoint(lateName);
    const auto waitWithin = [&](const std::function<bool()>& isDone) { return waitUntilAt(isDone, within); };
    const bool isEnded = waitWithin([&] { return log.count("Remove actor DONE") > 0; });
    const auto endedAt = Clock::now();
    const bool isOtherServed = waitWithin([&] { return hasOtherKey(101); });
    const auto otherAt = Clock::now();
    const bool isLateFound = waitWithin([&] {
        const auto lines = log.lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find("Found new actor:") != std::string::npos &&
                   line.find(": " + lateName + ", ") != std::string::npos;
        });
    });
    const auto lateAt = Clock::now();
    cutWatch.join();
    const auto ms = [&](Clock::time_point at) { return msFrom(boundAt, at); };
    std::cout << "past the bound: the " << (log.contains(cutLine) ? "cut" : "end without a cut") << " seen at "
              << (cutAt ? ms(*cutAt) : -1) << " ms, the end at " << ms(endedAt)
              << " ms, the other endpoint's sample at " << ms(otherAt) << " ms, the late peer found at "
              << ms(lateAt) << " ms" << std::endl;
    ASSERT_TRUE(cutAt) << "the left writer was never cut off";
    EXPECT_LE(*cutAt, boundAt + cutPastTheBound) << "the left writer's data went on past the bound";
    EXPECT_TRUE(isEnded) << "the actor had not ended " << pastTheBound.count() << " s after the bound";
    EXPECT_TRUE(isOtherServed) << "the other endpoint's sample was not handed on within the bound";
    EXPECT_TRUE(isLateFound) << "the peer announced at the bound was not found within the bound";
    const std::size_t deliveredAtTheEnd = program.deliveries().size();
    std::this_thread::sleep_for(milliseconds(200));
    stopFlood();

    const auto deliveries = program.deliveries();
    // The sample whose look at the cut came just before it may still be handed after the test
    // has seen the cut, at most one as one reader is flooded.
    EXPECT_LE(dataAfter(deliveries, leftActor, *cutAt), 1);
    expectEndedOnce(deliveries, leftActor, log);
    EXPECT_EQ(ofLeft(deliveries), ofLeft(std::vector<Delivery>(deliveries.begin(), deliveries.begin() + deliveredAtTheEnd)));
}

// The program's callback holds the dispatcher from before the bound; the writer is cut off
// while the posted end waits, then deleted, and only then the hold ends: the end hands none of
// the writer's data held since, gives the warning, and each key is removed once.
class MultiplexCutWriterGone : public MultiplexCutAtTheBound, public ::testing::WithParamInterface<Side> {
protected:
    MultiplexCutWriterGone() : MultiplexCutAtTheBound(GetParam(), "mxCutGone") {}
};

TEST_P(MultiplexCutWriterGone, StaysCutAndEndsWithTheWarning)
{
    using std::chrono::seconds;
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Debug);
    std::atomic<bool> isLeft{false};
    Gate hold([&](const Delivery& d) { return isLeft && d.serviceName == name && !d.isRemoved; });
    FollowingProgram program([&hold](const Delivery& delivery) { hold.pass(delivery); });
    auto monitor = std::make_unique<pelmo::actors::MonitorSession>(pelmo::test::testDomain());
    std::shared_ptr<SessionImpl> monitorImpl = SessionImpl::getSessionImpl(*monitor);
    MultiplexActorPtr multiplex = follow(monitorImpl, program);
    SimpleActorPtr left = makeEndpoint(name);
    const pelmo::test::EndsFirst ends([&] {
        hold.open();
        stopFlood();
        if (left) {
            M_Probe::releaseActor(std::move(left));
        }
        M_Probe::releaseActor(std::move(multiplex));
        monitorImpl.reset();
        monitor.reset();
    });

    const std::string leftActor = left->actorId();
    showAll(*left);
    ASSERT_TRUE(waitUntil([&] { return dataAndRemovals(program.deliveries(), leftActor).first >= 3; }));
    leaveAndFlood(*left, log);
    isLeft = true;
    ASSERT_TRUE(waitUntil([&] { return hold.isReached(); }, seconds(30)));
    const auto cutAt = awaitCut(log, MultiplexActorThread::leftWritersBound + seconds(30));
    ASSERT_TRUE(cutAt) << "the left writer was never cut off while the end waited";
    stopFlood();
    M_Probe::releaseActor(std::move(left));
    ASSERT_TRUE(waitUntil([&] { return !isFollowedWriterMatched(monitorImpl); }, seconds(30)));
    EXPECT_EQ(countLines(log, "Remove actor: "), 0u) << "the end ran before the writer had gone";
    hold.open();
    ASSERT_TRUE(waitUntil([&] { return log.count("Remove actor DONE") > 0; }, seconds(30)));

    const auto deliveries = program.deliveries();
    EXPECT_EQ(dataAfter(deliveries, leftActor, *cutAt), 0);
    expectEndedOnce(deliveries, leftActor, log);
}

// A peer on a name not followed yet is found while the program holds the dispatcher in a take
// of the left endpoint's writer, from the registry's serving of that peer's announcement on:
// the new name's actor is made in the hold, and the refreshes go on and cut the left writer
// off at the bound while the take still holds the dispatcher. From that announcement on the
// program takes 10 ms over each sample of the left endpoint, ten times the writer's period.
// Once the hold ends, the end, the other endpoint's sample and the new peer's data come within
// the bound.
class MultiplexNameFoundInATake : public MultiplexBesideOthers, public ::testing::WithParamInterface<Side> {
protected:
    MultiplexNameFoundInATake() : MultiplexBesideOthers(GetParam(), "mxFoundInTake") {}
};

TEST_P(MultiplexNameFoundInATake, IsFollowedAndTheBoundHolds)
{
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Debug);
    // Set before the new peer is announced, and left alone while the scene ends.
    SessionImpl* monitorOfProgram = nullptr;
    std::atomic<bool> isLateAnnounced{false};
    Gate hold([&](const Delivery&) { return isLateAnnounced && isListedIn(*monitorOfProgram, lateName); });
    const pelmo::test::EndsFirst ends([&] {
        hold.open();
        end();
    });
    start([&](const Delivery& delivery) {
        if (delivery.serviceName != name || delivery.isRemoved) {
            return;
        }
        hold.pass(delivery);
        if (isLateAnnounced) {
            std::this_thread::sleep_for(milliseconds(10));
        }
    });
    if (HasFatalFailure()) {
        return;
    }

    monitorOfProgram = monitorImpl.get();
    const auto leftAt = leaveAndFlood(*left, log);
    const auto boundAt = leftAt + MultiplexActorThread::leftWritersBound;
    std::this_thread::sleep_until(boundAt - milliseconds(2500));
    late = makeEndpoint(lateName);
    const std::string lateActor = late->actorId();
    showAll(*late);
    isLateAnnounced = true;
    ASSERT_TRUE(waitUntilAt([&] { return hold.isReached(); }, boundAt - milliseconds(500)))
        << "the monitor's registry did not serve the new peer's announcement before the bound";
    const auto heldAt = Clock::now();
    // The refresh that finds the name comes at the earliest in the pass that served it, and
    // the making, which takes longer than that pass, ends in the hold.
    const bool isMadeBeforeTheHold = isActorMade(*monitorImpl, lateName);
    const bool isMadeInTheHold = waitUntilAt([&] { return isActorMade(*monitorImpl, lateName); }, boundAt);
    const auto madeAt = Clock::now();
    const auto cutAt = awaitCut(log, std::max(Clock::duration(0), boundAt + cutPastTheBound - Clock::now()));
    show(*other, 101);
    hold.open();
    ASSERT_FALSE(isMadeBeforeTheHold) << "the new name's actor was made before the hold";
    ASSERT_TRUE(isMadeInTheHold) << "the new name's actor was not made while a take held the dispatcher";
    ASSERT_TRUE(cutAt) << "the left writer was not cut off at the bound while a take held the dispatcher";
    EXPECT_LE(*cutAt, boundAt + cutPastTheBound) << "the left writer's data went on past the bound";

    const auto within = boundAt + pastTheBound;
    const bool isEnded = waitUntilAt([&] { return log.count("Remove actor DONE") > 0; }, within);
    const auto endedAt = Clock::now();
    const bool isOtherServed = waitUntilAt([&] { return hasOtherKey(101); }, within);
    const bool isLateFollowed =
        waitUntilAt([&] { return dataAndRemovals(program.deliveries(), lateActor).first >= 3; }, within);
    const auto followedAt = Clock::now();
    std::cout << "the new peer's announcement served " << msFrom(heldAt, boundAt) << " ms before the bound, its actor made "
              << msFrom(heldAt, madeAt) << " ms into the hold; past the bound: the cut at " << msFrom(boundAt, *cutAt)
              << " ms, the end at " << msFrom(boundAt, endedAt) << " ms, the new peer's data and the other endpoint's "
              << "sample by " << msFrom(boundAt, followedAt) << " ms" << std::endl;
    EXPECT_TRUE(isEnded) << "the actor had not ended " << pastTheBound.count() << " s after the bound";
    EXPECT_TRUE(isOtherServed) << "the other endpoint's sample was not handed on within the bound";
    EXPECT_TRUE(isLateFollowed) << "the new peer's data did not reach the program within the bound";
    const std::size_t deliveredAtTheEnd = program.deliveries().size();
    std::this_thread::sleep_for(milliseconds(200));
    stopFlood();

    const auto deliveries = program.deliveries();
    // The held delivery was handed before the cut, and the take hands nothing of the writer after it.
    EXPECT_EQ(dataAfter(deliveries, leftActor, *cutAt), 0);
    expectEndedOnce(deliveries, leftActor, log);
    EXPECT_EQ(dataAndRemovals(deliveries, lateActor), std::make_pair(3L, 0L));
    EXPECT_EQ(countLines(log, "Found new actor:"), 1u);
    EXPECT_EQ(ofLeft(deliveries), ofLeft(std::vector<Delivery>(deliveries.begin(), deliveries.begin() + deliveredAtTheEnd)));
}

// The left endpoint is of another process, and its writer outlives its announcement, sending
// each key every millisecond, while the program takes 10 ms over each sample. Soon after the
// name is found empty the process stops for longer than the lease: Cyclone drops the writer,
// and finds it again under a new instance handle once the process goes on. It is still the
// left peer's writer: it is cut off at the bound, also of what it sent under the old handle,
// and the actor ends with the warning and each removal once. A refresh that listed the peer
// noted its writers before it left, or the peer left before the monitor's next refresh.
// The lapse leaves the instances without writers, and the writer's next data begins a new
// life of each. Mostly the program is still behind when the bound passes, and the cut drops
// that data; where a take meets the lapse first, the key's first life ends there with its
// removal and the second one reaches the program until the cut, whose end removes it again.
class MultiplexWriterFoundAgain : public MultiplexCutAtTheBound, public ::testing::WithParamInterface<Side> {
protected:
    // A name of each test's own: a peer of the one before may still be known for a lease.
    MultiplexWriterFoundAgain()
        : MultiplexCutAtTheBound(GetParam(),
                                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                             .find("WhileListed") != std::string::npos
                                     ? "mxFoundListed"
                                     : "mxFoundAtLeave")
    {
    }

    void leaveStopAndGoOn(bool isNotedWhileListed)
    {
        using std::chrono::milliseconds;
        using std::chrono::seconds;
        pelmo::test::LogCapture log(pelmo::utils::log::Level::Debug);
        std::atomic<bool> isLeaving{false};
        FollowingProgram program([&](const Delivery& delivery) {
            if (isLeaving && delivery.serviceName == name) {
                std::this_thread::sleep_for(milliseconds(10));
            }
        });
        auto monitor = std::make_unique<pelmo::actors::MonitorSession>(pelmo::test::testDomain());
        std::shared_ptr<SessionImpl> monitorImpl = SessionImpl::getSessionImpl(*monitor);
        MultiplexActorPtr multiplex = follow(monitorImpl, program);
        const pelmo::test::EndsFirst ends([&] {
            M_Probe::releaseActor(std::move(multiplex));
            monitorImpl.reset();
            monitor.reset();
        });

        PeerProcess peer("leavingPeer", {isServiceSide() ? "client" : "service", name, "now", "keep", "outlive", "30000"});
        const std::string peerActor = readyActor(peer);
        ASSERT_FALSE(peerActor.empty());
        const auto isNoted = [&] {
            const auto lines = log.lines();
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find("writers of the peers on") != std::string::npos &&
                       line.find(" " + name + " ") != std::string::npos;
            });
        };
        if (isNotedWhileListed) {
            ASSERT_TRUE(waitUntil([&] { return dataAndRemovals(program.deliveries(), peerActor).first >= 3; },
                                  seconds(60)));
            ASSERT_TRUE(waitUntil(isNoted, seconds(30)))
                << "no refresh noted the peer's writers while it was listed";
        } else {
            // The actor is made at a refresh, and the next one comes a second later.
            ASSERT_TRUE(waitUntil([&] { return isActorMade(*monitorImpl, name); }, seconds(60)));
            ASSERT_FALSE(isNoted()) << "a refresh noted the peer's writers before it left";
        }
        isLeaving = true;
        ASSERT_EQ(::kill(peer.pid(), SIGTERM), 0);
        ASSERT_TRUE(waitUntil([&] { return countLines(log, "no running peer uses") > 0; }, seconds(30)));
        EXPECT_TRUE(isNoted()) << "the left peer's writers were never noted";
        const auto boundAt = Clock::now() + MultiplexActorThread::leftWritersBound;
        std::this_thread::sleep_for(milliseconds(300));
        const auto stoppedAt = Clock::now();
        ASSERT_TRUE(peer.stop());
        const bool isDropped = waitUntil([&] { return !isFollowedWriterMatched(monitorImpl); }, seconds(10));
        const auto droppedAt = Clock::now();
        ASSERT_EQ(::kill(peer.pid(), SIGCONT), 0);
        ASSERT_TRUE(isDropped) << "the stopped peer's writer was never dropped";
        ASSERT_TRUE(waitUntilAt([&] { return isFollowedWriterMatched(monitorImpl); }, boundAt))
            << "the peer's writer was not found again before the bound";
        const auto foundAt = Clock::now();
        const auto cutAt = awaitCut(log, std::max(Clock::duration(0), boundAt + cutPastTheBound - Clock::now()));
        const bool isEnded = waitUntilAt([&] { return log.count("Remove actor DONE") > 0; }, boundAt + pastTheBound);
        const auto endedAt = Clock::now();
        std::cout << "the writer dropped " << msFrom(droppedAt, boundAt) << " ms before the bound and found again "
                  << msFrom(foundAt, boundAt) << " ms before it; past the bound: the cut at "
                  << (cutAt ? msFrom(boundAt, *cutAt) : -1) << " ms, the end at " << msFrom(boundAt, endedAt) << " ms"
                  << std::endl;
        ASSERT_TRUE(cutAt) << "the writer found again was never cut off";
        EXPECT_LE(*cutAt, boundAt + cutPastTheBound) << "the writer's data went on past the bound";
        EXPECT_TRUE(isEnded) << "the actor had not ended " << pastTheBound.count() << " s after the bound";
        const std::size_t deliveredAtTheEnd = program.deliveries().size();
        std::this_thread::sleep_for(milliseconds(200));

        const auto deliveries = program.deliveries();
        EXPECT_LE(dataAfter(deliveries, peerActor, *cutAt), 1);
        // A second life of a key is the lapse's: its first life ended after the stop, and the
        // second began with what the writer sent once it went on.
        std::string secondLives;
        for (const int32_t key : shownKeys) {
            const auto lives = pelmo::test::livesOf(pelmo::test::deliveriesOf(deliveries, peerActor, key));
            if (lives.size() < 2) {
                continue;
            }
            secondLives += " " + std::to_string(key);
            EXPECT_GT(lives[0].back().at, stoppedAt) << "key " << key << " ended a life before the writer lapsed";
            EXPECT_GT(lives[1].front().at, droppedAt) << "key " << key << " began a life before the writer went on";
        }
        std::cout << (secondLives.empty() ? "the cut came before a take met the lapse"
                                          : "a take met the lapse before the cut: a second life of key" + secondLives)
                  << std::endl;
        expectEndedOnce(deliveries, peerActor, log, 2);
        EXPECT_EQ(deliveries.size(), deliveredAtTheEnd);
    }
};

TEST_P(MultiplexWriterFoundAgain, IsStillTheLeftPeersWriterNotedWhileListed)
{
    leaveStopAndGoOn(true);
}

TEST_P(MultiplexWriterFoundAgain, IsStillTheLeftPeersWriterNotedAtTheLeave)
{
    leaveStopAndGoOn(false);
}

// A DDS writer of a followed name's topic in a participant of its own that announces nothing:
// the probe module's writer without the endpoint around it. Its samples name `sendingActor`.
class PlainWriter {
public:
    static constexpr const char* sendingActor = "mxPlainWriter";

    PlainWriter(Side side, const std::string& serviceName)
        : m_isServiceSide(side == Side::Service),
          m_writers(m_impl->participant(),
                    std::make_shared<pelmo::access::QosStrategyRm>(std::vector<std::string>{serviceName}, false),
                    std::make_shared<pelmo::access::TopicStrategyRmodel>(serviceName))
    {
    }

    void show(int32_t key)
    {
        if (m_isServiceSide) {
            m_writers.writeUnconnectedOk(VendorData::M_Probe::IService::ConfigGain(sendingActor, key, 1.0 * key));
        } else {
            m_writers.writeUnconnectedOk(VendorData::M_Probe::IClient::ReportChannel(
                sendingActor, key, pelmo_intern_writer::rmodel2vendor(M_Probe::ChannelType{1.0 * key, true})));
        }
    }

private:
    const bool m_isServiceSide;
    // Before the writers, which end first.
    std::shared_ptr<pelmo::actors::Session> m_session =
        std::make_shared<pelmo::actors::Session>(pelmo::test::testDomain());
    std::shared_ptr<SessionImpl> m_impl = SessionImpl::getSessionImpl(*m_session);
    pelmo::access::TopicPoolWrite m_writers;
};

// Who comes back under the left name while the end waits: an endpoint of another participant
// that shows its data and ends cleanly, a plain DDS writer of another participant that a
// refresh sees matched and that is deleted, or an endpoint that shows nothing, whose
// announcement and its withdrawal the registry serves only when the end runs.
enum class Back { Endpoint, PlainWriter, AnnouncementAlone };

// A row of a table: the side the monitor follows, what the row varies, and its name.
template <typename Kind>
struct SideCase {
    Side side;
    Kind kind;
    const char* name;
};

template <typename Kind>
void PrintTo(const SideCase<Kind>& c, std::ostream* os)
{
    *os << c.name;
}

using BackCase = SideCase<Back>;

// The left endpoint's writer outlives its announcement and sends every millisecond. From a
// second before the bound the program holds the dispatcher in a callback for the other
// endpoint's sample, so that the end posted past the bound waits behind it, and the cut comes
// meanwhile. During the hold a peer comes back under the name and has gone again by the time
// the hold ends: the actor stays all the same, the cut is lifted and the peer's data reaches
// the program, then its removals; the actor's end follows once the peer has gone, at a bound
// of its own, with the warning for the left writer and its removals once.
class MultiplexPeerBackInAWait : public MultiplexBesideOthers, public ::testing::WithParamInterface<BackCase> {
protected:
    MultiplexPeerBackInAWait() : MultiplexBesideOthers(GetParam().side, std::string("mxBack") + GetParam().name) {}

    // The writers the core has matched to the readers of the monitor's actor on the name.
    std::size_t matchedWriters() const
    {
        const SimpleActorPtr actor = monitorImpl->findActor(name, isServiceSide(), M_Probe::moduleName);
        return actor ? actor->topicPoolRead().matchedWritersWithKeys().size() : 0;
    }

    // Another participant, in which the peer back has its endpoint.
    std::shared_ptr<pelmo::actors::Session> backSession =
        std::make_shared<pelmo::actors::Session>(pelmo::test::testDomain());
    std::shared_ptr<SessionImpl> backImpl = SessionImpl::getSessionImpl(*backSession);
};

TEST_P(MultiplexPeerBackInAWait, KeepsTheActorAndHandsItsData)
{
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Debug);
    constexpr int32_t heldOtherKey = 200;
    Gate hold([this](const Delivery& d) { return d.sendingActor == otherActor && d.key == heldOtherKey; });
    SimpleActorPtr back;
    std::unique_ptr<PlainWriter> plain;
    const pelmo::test::EndsFirst ends([&] {
        hold.open();
        plain.reset();
        if (back) {
            M_Probe::releaseActor(std::move(back));
        }
        end();
    });
    start([&hold](const Delivery& delivery) { hold.pass(delivery); });
    if (HasFatalFailure()) {
        return;
    }

    const auto leftAt = leaveAndFlood(*left, log);
    const auto boundAt = leftAt + MultiplexActorThread::leftWritersBound;
    std::this_thread::sleep_until(boundAt - seconds(1));
    show(*other, heldOtherKey);
    ASSERT_TRUE(waitUntilAt([&] { return hold.isReached(); }, boundAt)) << "the hold did not begin before the bound";
    const auto cutAt = awaitCut(log, std::max(Clock::duration(0), boundAt + cutPastTheBound - Clock::now()));
    ASSERT_TRUE(cutAt) << "the left writer was not cut off at the bound while the end waited";

    std::string backActor;
    switch (GetParam().kind) {
    case Back::Endpoint:
        back = makeEndpointIn(backImpl, name);
        backActor = back->actorId();
        showAll(*back);
        ASSERT_TRUE(waitUntil([&] { return matchedWriters() == 2; })) << "the peer back's writer never matched";
        M_Probe::releaseActor(std::move(back));
        break;
    case Back::PlainWriter:
        plain = std::make_unique<PlainWriter>(GetParam().side, name);
        backActor = PlainWriter::sendingActor;
        for (const int32_t key : shownKeys) {
            plain->show(key);
        }
        ASSERT_TRUE(waitUntil([&] { return matchedWriters() == 2; })) << "the plain writer never matched";
        ASSERT_TRUE(waitUntil([&] { return hasLine(log, "a writer the left peers did not have matches"); }, seconds(30)))
            << "no refresh saw the plain writer";
        plain.reset();
        break;
    case Back::AnnouncementAlone:
        back = makeEndpointIn(backImpl, name);
        ASSERT_TRUE(waitUntil([&] { return isListed(); })) << "the peer back's announcement never came";
        M_Probe::releaseActor(std::move(back));
        break;
    }
    ASSERT_TRUE(waitUntil([&] { return !isListed() && matchedWriters() == 1; }))
        << "the peer back never went again";
    EXPECT_EQ(countLines(log, "Remove actor: "), 0u) << "the end did not wait for the hold";
    const auto openedAt = Clock::now();
    hold.open();

    ASSERT_TRUE(waitUntil([&] { return hasLine(log, "again; its actor stays"); }, seconds(30)))
        << "the actor did not stay for the peer back";
    const auto stayedAt = Clock::now();
    EXPECT_EQ(countLines(log, "Remove actor: "), 0u) << "the actor ended although a peer had come back";
    if (!backActor.empty()) {
        EXPECT_TRUE(waitUntil(
            [&] { return dataAndRemovals(program.deliveries(), backActor) == std::make_pair(3L, 3L); }, seconds(30)))
            << "the peer back's data and removals did not reach the program";
    }
    const auto handedAt = Clock::now();
    // Once the peer back has gone too, the end follows at a bound of its own.
    ASSERT_TRUE(waitUntil([&] { return log.count("Remove actor DONE") > 0; },
                          MultiplexActorThread::leftWritersBound + pastTheBound + seconds(2)))
        << "the actor did not end after the peer back had gone";
    std::cout << "the hold ended " << msFrom(boundAt, openedAt) << " ms past the bound; the actor stayed "
              << msFrom(openedAt, stayedAt) << " ms after it, the peer back's data and removals by "
              << msFrom(openedAt, handedAt) << " ms, and the actor ended " << msFrom(openedAt, Clock::now())
              << " ms after it" << std::endl;
    const std::size_t deliveredAtTheEnd = program.deliveries().size();
    std::this_thread::sleep_for(milliseconds(200));
    stopFlood();

    const auto deliveries = program.deliveries();
    EXPECT_GT(dataAfter(deliveries, leftActor, stayedAt), 0) << "the cut was not lifted for the actor that stayed";
    expectEndedOnce(deliveries, leftActor, log);
    if (!backActor.empty()) {
        EXPECT_EQ(offRemovals(deliveries, backActor), "");
        EXPECT_EQ(dataAndRemovals(deliveries, backActor), std::make_pair(3L, 3L));
    }
    EXPECT_EQ(deliveries.size(), deliveredAtTheEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Backs, MultiplexPeerBackInAWait,
    ::testing::Values(BackCase{Side::Client, Back::Endpoint, "ServiceBack"},
                      BackCase{Side::Service, Back::Endpoint, "ClientBack"},
                      BackCase{Side::Client, Back::PlainWriter, "PlainWriterOfServices"},
                      BackCase{Side::Service, Back::PlainWriter, "PlainWriterOfClients"},
                      BackCase{Side::Client, Back::AnnouncementAlone, "ServiceAnnounced"},
                      BackCase{Side::Service, Back::AnnouncementAlone, "ClientAnnounced"}),
    caseName);

// The name a peer comes and goes on while the program holds the dispatcher: one whose actor
// has ended before the hold, or one not followed yet.
enum class Passed { EndedName, NewName };
using PassedCase = SideCase<Passed>;

// The program holds the dispatcher in a callback for the other endpoint's sample. Meanwhile a
// peer of another participant comes on a name without an actor, shows its keys and ends, so
// that the registry's reader serves its announcement and its withdrawal together, after the
// hold. A later peer on that name, once the dispatcher is free, is followed as any new one:
// its data reaches the program, then its removals when it ends, and its actor ends once.
class MultiplexLaterPeerAfterAWait : public MultiplexBesideOthers,
                                     public ::testing::WithParamInterface<PassedCase> {
protected:
    MultiplexLaterPeerAfterAWait() : MultiplexBesideOthers(GetParam().side, std::string("mxLater") + GetParam().name)
    {
    }

    // Another participant, in which both peers on the name have their endpoints.
    std::shared_ptr<pelmo::actors::Session> peersSession =
        std::make_shared<pelmo::actors::Session>(pelmo::test::testDomain());
    std::shared_ptr<SessionImpl> peersImpl = SessionImpl::getSessionImpl(*peersSession);
};

TEST_P(MultiplexLaterPeerAfterAWait, IsFollowedOnceTheDispatcherIsFree)
{
    using std::chrono::seconds;
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Debug);
    constexpr int32_t heldOtherKey = 200;
    Gate hold([this](const Delivery& d) { return d.sendingActor == otherActor && d.key == heldOtherKey; });
    SimpleActorPtr passing;
    SimpleActorPtr later;
    const pelmo::test::EndsFirst ends([&] {
        hold.open();
        for (SimpleActorPtr* endpoint : {&passing, &later}) {
            if (*endpoint) {
                M_Probe::releaseActor(std::move(*endpoint));
            }
        }
        end();
    });
    start([&hold](const Delivery& delivery) { hold.pass(delivery); });
    if (HasFatalFailure()) {
        return;
    }
    const bool isEndedName = GetParam().kind == Passed::EndedName;
    const std::string& passedName = isEndedName ? name : lateName;
    const std::size_t endsBefore = isEndedName ? 1 : 0;
    const auto actorEnds = [&] { return countLinesOn(log, "Remove actor: ", passedName); };
    if (isEndedName) {
        M_Probe::releaseActor(std::move(left));
        ASSERT_TRUE(waitUntil([&] { return actorEnds() == 1 && !isActorMade(*monitorImpl, name); }, seconds(30)))
            << "the name's actor did not end after its peer";
    }

    show(*other, heldOtherKey);
    ASSERT_TRUE(waitUntil([&] { return hold.isReached(); }, seconds(30))) << "the hold did not begin";
    const auto heldAt = Clock::now();
    passing = makeEndpointIn(peersImpl, passedName);
    const std::string passingActor = passing->actorId();
    showAll(*passing);
    ASSERT_TRUE(waitUntil([&] { return isListedIn(*witnessImpl, passedName); }))
        << "the passing peer's announcement never came";
    // Past a refresh of the multiplexed endpoint, which finds nothing of it in the registry.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    M_Probe::releaseActor(std::move(passing));
    ASSERT_TRUE(waitUntil([&] { return !isListedIn(*witnessImpl, passedName); })) << "the passing peer never went";
    const auto openedAt = Clock::now();
    hold.open();
    ASSERT_TRUE(waitUntil([&] { return !monitorImpl->isAnnouncementHeld(); }, seconds(30)))
        << "the monitor's registry did not serve what it held after the hold";

    const auto laterAt = Clock::now();
    later = makeEndpointIn(peersImpl, passedName);
    const std::string laterActor = later->actorId();
    showAll(*later);
    ASSERT_TRUE(waitUntil([&] { return dataAndRemovals(program.deliveries(), laterActor).first >= 3; }, seconds(30)))
        << "the later peer's data did not reach the program";
    const auto handedAt = Clock::now();
    M_Probe::releaseActor(std::move(later));
    const auto releasedAt = Clock::now();
    ASSERT_TRUE(waitUntil([&] { return actorEnds() == endsBefore + 1 && !isActorMade(*monitorImpl, passedName); },
                          seconds(30)))
        << "the later peer's actor did not end after it";
    const auto endedAt = Clock::now();

    const auto deliveries = program.deliveries();
    const auto passed = dataAndRemovals(deliveries, passingActor);
    std::cout << "the hold lasted " << msFrom(heldAt, openedAt) << " ms and the passing peer's keys reached the program "
              << passed.first + passed.second << " times; the later peer's data by "
              << msFrom(laterAt, handedAt) << " ms after its endpoint was made, and its actor ended "
              << msFrom(releasedAt, endedAt) << " ms after its release" << std::endl;
    EXPECT_EQ(offRemovals(deliveries, laterActor), "");
    EXPECT_EQ(dataAndRemovals(deliveries, laterActor), std::make_pair(3L, 3L));
    EXPECT_EQ(countLinesOn(log, "writers still match", passedName), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Later, MultiplexLaterPeerAfterAWait,
    ::testing::Values(PassedCase{Side::Client, Passed::EndedName, "ServiceOnAnEndedName"},
                      PassedCase{Side::Service, Passed::EndedName, "ClientOnAnEndedName"},
                      PassedCase{Side::Client, Passed::NewName, "ServiceOnANewName"},
                      PassedCase{Side::Service, Passed::NewName, "ClientOnANewName"}),
    caseName);

// Whose release ends the actors: the multiplexed endpoint's, or its monitor session's.
enum class Release { Endpoint, Session };
using ReleaseCase = SideCase<Release>;

// The release during a take of the outpaced writer of a left name, with two other names
// followed: every actor's deliveries end at once, so the release waits for the callback in
// progress and Cyclone's deletions, not for a take of that writer at each actor's shutdown.
// The actors that shut down first are those of the other names: the endpoint's release shuts
// its actors down from the last followed, its session's from the first made, so the left
// name's actor is made first or last.
class MultiplexReleaseInATake : public MultiplexBesideOthers, public ::testing::WithParamInterface<ReleaseCase> {
protected:
    MultiplexReleaseInATake() : MultiplexBesideOthers(GetParam().side, std::string("mxRelease") + GetParam().name) {}
};

// The callback in progress, 10 ms, and the deletions of the actors' readers; the rest is slack
// for a loaded machine and the sanitizers. Before, the release took a minute or more.
constexpr std::chrono::seconds releaseBound{3};

TEST_P(MultiplexReleaseInATake, EndsEveryActorAtOnce)
{
    using std::chrono::milliseconds;
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Debug);
    const pelmo::test::EndsFirst ends([&] { end(); });
    const bool isSessionReleased = GetParam().kind == Release::Session;
    start(
        [this](const Delivery& delivery) {
            if (delivery.serviceName == name) {
                std::this_thread::sleep_for(milliseconds(10));
            }
        },
        isSessionReleased);
    if (HasFatalFailure()) {
        return;
    }
    late = makeEndpoint(lateName);
    const std::string lateActor = late->actorId();
    ASSERT_TRUE(waitUntil([&] {
        show(*late, 100);
        return waitUntil([&] { return hasKeyOf(lateActor, 100); }, milliseconds(200));
    }));

    const auto leftAt = leaveAndFlood(*left, log);
    // Before the bound: the left actor waits for its writer, whose data the program takes at a
    // tenth of its pace.
    std::this_thread::sleep_until(leftAt + milliseconds(1500));
    const auto begunAt = Clock::now();
    if (isSessionReleased) {
        monitorImpl.reset();
        monitor.reset();
        // Shut down with its session.
        multiplex.reset();
    } else {
        M_Probe::releaseActor(std::move(multiplex));
    }
    const auto returnedAt = Clock::now();
    std::this_thread::sleep_for(milliseconds(200));
    stopFlood();

    const auto deliveries = program.deliveries();
    const auto startedSince = [&](Clock::time_point at) {
        return std::count_if(deliveries.begin(), deliveries.end(), [&](const Delivery& d) { return d.at > at; });
    };
    std::cout << "the release took " << msFrom(begunAt, returnedAt) << " ms; " << startedSince(begunAt)
              << " deliveries began after it had begun" << std::endl;
    EXPECT_LE(returnedAt - begunAt, releaseBound) << "the release waited for the outpaced writer's takes";
    // A callback that began as the release began, before its deliveries ended, at most.
    EXPECT_LE(startedSince(begunAt), 1);
    EXPECT_EQ(startedSince(returnedAt), 0);
    EXPECT_EQ(std::count_if(deliveries.begin(), deliveries.end(), [](const Delivery& d) { return d.isRemoved; }), 0)
        << "the release handed removals";
}

INSTANTIATE_TEST_SUITE_P(
    Releases, MultiplexReleaseInATake,
    ::testing::Values(ReleaseCase{Side::Client, Release::Endpoint, "ClientEndpoint"},
                      ReleaseCase{Side::Service, Release::Endpoint, "ServiceEndpoint"},
                      ReleaseCase{Side::Client, Release::Session, "ClientSession"},
                      ReleaseCase{Side::Service, Release::Session, "ServiceSession"}),
    caseName);

const auto sideName = [](const auto& info) {
    return std::string(info.param == Side::Client ? "ClientFollowsAService" : "ServiceFollowsAClient");
};
INSTANTIATE_TEST_SUITE_P(Sides, MultiplexOutpacedWriter, ::testing::Values(Side::Client, Side::Service), sideName);
INSTANTIATE_TEST_SUITE_P(Sides, MultiplexCutWriterGone, ::testing::Values(Side::Client, Side::Service), sideName);
INSTANTIATE_TEST_SUITE_P(Sides, MultiplexNameFoundInATake, ::testing::Values(Side::Client, Side::Service), sideName);
INSTANTIATE_TEST_SUITE_P(Sides, MultiplexWriterFoundAgain, ::testing::Values(Side::Client, Side::Service), sideName);

}  // namespace
