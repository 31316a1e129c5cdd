// The multiplex actor following the endpoints of one process's normal session from a
// monitor session of the same process.

#include "EndsFirst.hpp"
#include "LogCapture.hpp"
#include "ProbeEndpoints.hpp"
#include "ProbeRecorder.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/MultiplexActorThread.hpp"
#include "pelmo/actors/ReleaseElsewhere.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/actors/SessionImpl.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using pelmo::actors::MultiplexActorPtr;
using pelmo::actors::SessionFactory;
using pelmo::actors::SessionImpl;
using pelmo::actors::SimpleActor;
using pelmo::actors::SimpleActorPtr;
using pelmo::test::LogCapture;
using pelmo::test::waitUntil;
using pelmo::utils::log::Level;

// The removals of a channel of `serviceName` after its last data; -1 for a channel never shown.
int removalsAfterLastData(const std::vector<pelmo::test::ReceivedReport>& reports, const std::string& serviceName,
                          int32_t keyChannel)
{
    int removals = -1;
    for (const auto& report : reports) {
        if (report.info.serviceName != serviceName || report.keyChannel != keyChannel) {
            continue;
        }
        if (!report.isRemoved) {
            removals = 0;
        } else if (removals >= 0) {
            ++removals;
        }
    }
    return removals;
}

// A recorder whose data of one channel holds the dispatcher until the test opens it, a minute
// at most.
class HeldReports : public pelmo::test::ProbeRecorder {
public:
    explicit HeldReports(int32_t heldKey) : m_heldKey(heldKey) {}

    void ReportChannel(int32_t KeyChannel, const M_Probe::ChannelType& Channel, bool IsRemoved) override
    {
        ProbeRecorder::ReportChannel(KeyChannel, Channel, IsRemoved);
        if (KeyChannel == m_heldKey && !IsRemoved) {
            m_isHeld = true;
            waitUntil([this] { return m_isOpen.load(); }, std::chrono::seconds(60));
        }
    }
    bool isHeld() const { return m_isHeld; }
    void open() { m_isOpen = true; }

private:
    const int32_t m_heldKey;
    std::atomic<bool> m_isHeld{false};
    std::atomic<bool> m_isOpen{false};
};

class MultiplexActorTest : public ::testing::Test {
protected:
    // Before the sessions, which deliver into it until they have ended.
    pelmo::test::ProbeRecorder replies;
    std::shared_ptr<pelmo::actors::Session> session = SessionFactory::instance().getSession(pelmo::test::testDomain());
    std::shared_ptr<SessionImpl> impl = SessionImpl::getSessionImpl(*session);
    std::shared_ptr<pelmo::actors::MonitorSession> monitor =
        SessionFactory::instance().getMonitorSession(pelmo::test::testDomain());
    std::shared_ptr<SessionImpl> monitorImpl = SessionImpl::getSessionImpl(*monitor);

    // The sessions keep the test's actors, which a failed check leaves unreleased: declared
    // after the recorders they deliver into, this ends the sessions before they go.
    pelmo::test::EndsFirst deliveriesEnd()
    {
        return pelmo::test::EndsFirst([this] {
            monitorImpl.reset();
            monitor.reset();
            impl.reset();
            session.reset();
        });
    }

    SimpleActorPtr clientOn(const std::string& serviceName)
    {
        return M_Probe::createClientActor(impl, serviceName, replies);
    }

    static void report(SimpleActor& service, int32_t keyChannel)
    {
        service.sender<M_Probe::SenderIClient>()->ReportChannel(keyChannel, M_Probe::ChannelType{}, false);
    }

    // The service's announcement goes, its report's writer stays.
    void withdrawAnnouncement(const SimpleActor& service)
    {
        pelmo_intern::ActorInfo announcement;
        announcement.actorId(service.actorId());
        impl->disposeActorInfo(announcement);
    }

    // Sends until the monitor has it: the read-only actor of that name appears only at a refresh.
    static bool commandReaches(const SimpleActorPtr& client, const pelmo::test::CommandRecorder& monitored)
    {
        return waitUntil([&] {
            client->sender<M_Probe::SenderIService>()->CmdSetMode(M_Probe::ModeType{1, "probe"});
            return waitUntil([&] { return monitored.hasCommandOn(client->serviceName()); },
                             std::chrono::milliseconds(200));
        });
    }
};

TEST_F(MultiplexActorTest, FollowsEachServiceNameOnceUntilItsLastClientEnds)
{
    LogCapture log(Level::Debug);
    pelmo::test::CommandRecorder monitored;
    const auto ends = deliveriesEnd();
    MultiplexActorPtr multiplex = M_Probe::createServiceMultiplex(monitorImpl, monitored);
    EXPECT_TRUE(multiplex->isValid());
    SimpleActorPtr firstOnA = clientOn("mxA");
    SimpleActorPtr secondOnA = clientOn("mxA");
    SimpleActorPtr onB = clientOn("mxB");

    ASSERT_TRUE(commandReaches(firstOnA, monitored));
    ASSERT_TRUE(commandReaches(onB, monitored));
    const auto commands = monitored.infos();
    EXPECT_TRUE(commands.front().isFromClient);
    EXPECT_EQ(commands.front().operationName, "CmdSetMode");

    M_Probe::releaseActor(std::move(firstOnA));
    ASSERT_TRUE(commandReaches(secondOnA, monitored));
    M_Probe::releaseActor(std::move(secondOnA));
    ASSERT_TRUE(log.waitFor("\"mxA\")"));
    EXPECT_TRUE(log.waitFor("Remove actor DONE"));

    // One actor per name throughout: mxA was never removed while a client used it.
    EXPECT_EQ(log.count("Found new actor:"), 2u);
    EXPECT_EQ(log.count("Remove actor: "), 1u);
    EXPECT_EQ(log.count("\"mxB\")"), 0u);
    EXPECT_TRUE(commandReaches(onB, monitored));
    M_Probe::releaseActor(std::move(onB));
    M_Probe::releaseActor(std::move(multiplex));
}

TEST_F(MultiplexActorTest, FailingCreationIsLoggedRetriedAndKeepsTheOthersFollowed)
{
    LogCapture log(Level::Error);
    pelmo::test::CommandRecorder monitored;
    std::atomic<int> refused{0};
    const auto ends = deliveriesEnd();
    MultiplexActorPtr multiplex = monitorImpl->createActorMultiplex(
        true, M_Probe::moduleName,
        [&](const std::shared_ptr<SessionImpl>& monitorSession, const std::string& serviceName) -> SimpleActorPtr {
            if (serviceName == "mxBad") {
                ++refused;
                throw std::runtime_error("refused on purpose");
            }
            SimpleActorPtr actor = monitorSession->createActor(serviceName, true, M_Probe::moduleName);
            actor->createObserver<M_Probe::ObserverIService>(monitored, M_Probe::getMethodsAllIService());
            return actor;
        });
    SimpleActorPtr bad = clientOn("mxBad");
    SimpleActorPtr good = clientOn("mxGood");

    ASSERT_TRUE(commandReaches(good, monitored));
    EXPECT_TRUE(waitUntil([&] { return refused >= 2; }));
    EXPECT_TRUE(log.contains("refused on purpose"));
    EXPECT_TRUE(multiplex->isValid());
    M_Probe::releaseActor(std::move(bad));
    M_Probe::releaseActor(std::move(good));
    M_Probe::releaseActor(std::move(multiplex));
}

TEST_F(MultiplexActorTest, ReadOnlyActorsShareTheCallbackObjectsAndDeleteThemOnce)
{
    std::atomic<int> calls{0};
    std::atomic<int> deletions{0};
    MultiplexActorPtr multiplex = M_Probe::createClientMultiplex(
        monitorImpl, pelmo::actors::CallbackMap{
                         {"ReportChannel", {new pelmo::test::CountedReportCallback(calls, deletions)}}});
    pelmo::test::CommandRecorder commands;
    const auto ends = deliveriesEnd();
    SimpleActorPtr serviceA = M_Probe::createServiceActor(impl, "mxMapA", commands);
    SimpleActorPtr serviceB = M_Probe::createServiceActor(impl, "mxMapB", commands);

    // Reports are kept for late joiners, so each read-only actor gets one when it is made.
    serviceA->sender<M_Probe::SenderIClient>()->ReportChannel(1, M_Probe::ChannelType{}, false);
    serviceB->sender<M_Probe::SenderIClient>()->ReportChannel(1, M_Probe::ChannelType{}, false);
    ASSERT_TRUE(waitUntil([&] { return calls == 2; }));

    // A service that ends takes its read-only actor along; the other still uses the object.
    M_Probe::releaseActor(std::move(serviceA));
    serviceB->sender<M_Probe::SenderIClient>()->ReportChannel(2, M_Probe::ChannelType{}, false);
    EXPECT_TRUE(waitUntil([&] { return calls == 3; }));
    EXPECT_EQ(deletions, 0);

    M_Probe::releaseActor(std::move(multiplex));
    EXPECT_EQ(deletions, 1);
    M_Probe::releaseActor(std::move(serviceB));
}

TEST_F(MultiplexActorTest, AWriterThatOutlivesItsAnnouncementHoldsTheActorOnlyToTheBound)
{
    LogCapture log(Level::Debug);
    pelmo::test::ProbeRecorder monitored;
    const auto ends = deliveriesEnd();
    MultiplexActorPtr multiplex = M_Probe::createClientMultiplex(monitorImpl, monitored);
    pelmo::test::CommandRecorder commands;
    SimpleActorPtr service = M_Probe::createServiceActor(impl, "mxOutlived", commands);
    report(*service, 1);
    ASSERT_TRUE(waitUntil([&] { return monitored.hasReport("mxOutlived", 1, false); }));

    withdrawAnnouncement(*service);
    ASSERT_TRUE(log.waitFor("no running peer uses"));
    const auto bound = pelmo::actors::MultiplexActorThread::leftWritersBound;
    ASSERT_TRUE(log.waitFor("writers still match its readers of", bound + std::chrono::seconds(30)));
    const auto lines = log.lines();
    const auto warning = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("writers still match its readers of") != std::string::npos;
    });
    EXPECT_NE(warning->find("\"mxOutlived\")"), std::string::npos) << *warning;
    EXPECT_NE(warning->find("ReportChannel"), std::string::npos) << *warning;
    EXPECT_TRUE(log.waitFor("Remove actor DONE"));
    EXPECT_EQ(log.count("Remove actor: "), 1u);
    // The kit no longer follows the instance its writer still shows: the program is told so.
    EXPECT_EQ(removalsAfterLastData(monitored.reports(), "mxOutlived", 1), 1);
    M_Probe::releaseActor(std::move(service));
    M_Probe::releaseActor(std::move(multiplex));
}

TEST_F(MultiplexActorTest, AWriterThatOutlivesItsAnnouncementPastTheBoundOfAHeldDeliveryEndsWithItsRemovals)
{
    LogCapture log(Level::Debug);
    HeldReports monitored(2);
    const auto ends = deliveriesEnd();
    const pelmo::test::EndsFirst opens([&] { monitored.open(); });
    MultiplexActorPtr multiplex = M_Probe::createClientMultiplex(monitorImpl, monitored);
    pelmo::test::CommandRecorder commands;
    SimpleActorPtr service = M_Probe::createServiceActor(impl, "mxOutlivedHeld", commands);
    report(*service, 1);
    ASSERT_TRUE(waitUntil([&] { return monitored.hasReport("mxOutlivedHeld", 1, false); }));

    withdrawAnnouncement(*service);
    ASSERT_TRUE(log.waitFor("no running peer uses"));
    const auto marked = std::chrono::steady_clock::now();

    // The program holds the dispatcher in the actor's delivery of key 2 until past the bound.
    report(*service, 2);
    ASSERT_TRUE(waitUntil([&] { return monitored.isHeld(); }));
    const auto bound = pelmo::actors::MultiplexActorThread::leftWritersBound;
    waitUntil([&] { return std::chrono::steady_clock::now() > marked + bound + std::chrono::seconds(1); },
              bound + std::chrono::seconds(5));
    // Nothing ends under a delivery in progress, and the thread has waited for none.
    EXPECT_EQ(log.count("Remove actor: "), 0u);
    monitored.open();

    ASSERT_TRUE(log.waitFor("writers still match its readers of", std::chrono::seconds(30)));
    ASSERT_TRUE(log.waitFor("Remove actor DONE"));
    EXPECT_EQ(log.count("Remove actor: "), 1u);
    const auto reports = monitored.reports();
    for (const int32_t key : {1, 2}) {
        EXPECT_EQ(removalsAfterLastData(reports, "mxOutlivedHeld", key), 1) << "key " << key;
    }
    M_Probe::releaseActor(std::move(service));
    M_Probe::releaseActor(std::move(multiplex));
}

TEST_F(MultiplexActorTest, EndsWithItsSessionAndThenCannotLeaveIt)
{
    // Before the monitor session, which delivers into it until it has ended.
    pelmo::test::CommandRecorder monitored;
    auto ownMonitor = std::make_unique<pelmo::actors::MonitorSession>(pelmo::test::testDomain());
    MultiplexActorPtr multiplex =
        M_Probe::createServiceMultiplex(SessionImpl::getSessionImpl(*ownMonitor), monitored);
    ASSERT_TRUE(multiplex->isValid());

    ownMonitor.reset();

    EXPECT_FALSE(multiplex->isValid());
    try {
        multiplex->shutdown();
        FAIL() << "left a session that is gone";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failure locking std::weak_ptr<SessionImpl> in IActor");
    }
}

// What the normal session's services do while a monitor session that follows them with a
// multiplex actor is released.
enum class Peers {
    // stay; the multiplex actor is in the middle of a slow creation
    StayWhileCreated,
    // leave: the release meets the removal of their read-only actors
    Leave,
    // one comes and goes again and again, before and during the release
    ComeAndGo,
};

struct ReleaseCase {
    Peers peers;
    const char* name;
};

class MonitorSessionRelease : public MultiplexActorTest, public ::testing::WithParamInterface<ReleaseCase> {
protected:
    // What the multiplex actor's creation function has done, shared with it: it may run until
    // the multiplex actor ends, inside the release.
    struct Creations {
        std::atomic<int> begun{0};
        std::atomic<int> made{0};
    };

    // A monitor session whose multiplex actor follows every running service of the probe module.
    std::unique_ptr<pelmo::actors::MonitorSession> followingMonitor(const std::shared_ptr<Creations>& creations,
                                                                    bool isCreationSlow)
    {
        auto monitorSession = std::make_unique<pelmo::actors::MonitorSession>(pelmo::test::testDomain());
        SessionImpl::getSessionImpl(*monitorSession)
            ->createActorMultiplex(false, M_Probe::moduleName,
                                   [this, creations, isCreationSlow](const std::shared_ptr<SessionImpl>& session,
                                                                     const std::string& serviceName) {
                                       ++creations->begun;
                                       if (isCreationSlow) {
                                           // some work first: the release comes in the middle
                                           std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                       }
                                       SimpleActorPtr actor =
                                           session->createActor(serviceName, false, M_Probe::moduleName);
                                       actor->createObserver<M_Probe::ObserverIClient>(
                                           replies, M_Probe::getMethodsAllIClient());
                                       ++creations->made;
                                       return actor;
                                   });
        return monitorSession;
    }

    // Releases the session on a thread of its own; a release that does not end ends the program,
    // as its thread cannot be joined.
    static void releaseEnds(std::unique_ptr<pelmo::actors::MonitorSession>& monitorSession, int round)
    {
        auto released = std::make_shared<std::promise<void>>();
        std::thread releasing([&monitorSession, released] {
            monitorSession.reset();
            released->set_value();
        });
        if (released->get_future().wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "releasing the monitor session hangs (round " << round << ")";
            std::_Exit(1);
        }
        releasing.join();
    }
};

TEST_P(MonitorSessionRelease, Ends)
{
    const Peers peers = GetParam().peers;
    LogCapture log(Level::Info);
    pelmo::test::CommandRecorder commands;
    const auto ends = deliveriesEnd();
    std::vector<SimpleActorPtr> staying;
    if (peers == Peers::StayWhileCreated) {
        staying.push_back(M_Probe::createServiceActor(impl, "mxSlow1", commands));
        staying.push_back(M_Probe::createServiceActor(impl, "mxSlow2", commands));
    }
    for (int round = 0; round < 3; ++round) {
        log.clear();
        const auto creations = std::make_shared<Creations>();
        auto ownMonitor = followingMonitor(creations, peers == Peers::StayWhileCreated);
        const auto removals = [&log] { return log.count("Remove actor: "); };
        std::atomic<bool> isReleased{false};
        std::thread peer;
        if (peers == Peers::StayWhileCreated) {
            ASSERT_TRUE(waitUntil([&] { return creations->begun > 0; }, std::chrono::seconds(60)));
        } else if (peers == Peers::Leave) {
            std::vector<SimpleActorPtr> leaving;
            for (int i = 0; i < 8; ++i) {
                leaving.push_back(M_Probe::createServiceActor(
                    impl, "mxGone" + std::to_string(round) + "_" + std::to_string(i), commands));
            }
            ASSERT_TRUE(waitUntil([&] { return creations->made == 8; }, std::chrono::seconds(60)));
            peer = std::thread([leaving = std::move(leaving)]() mutable {
                for (SimpleActorPtr& actor : leaving) {
                    M_Probe::releaseActor(std::move(actor));
                }
            });
            // the rest of the removals go on while the release runs
            EXPECT_TRUE(waitUntil([&] { return removals() > 0; }, std::chrono::seconds(60)));
        } else {
            // Each coming is followed, and each going noticed, before the peer comes again: one
            // that came back unnoticed would be the same one to the multiplex actor.
            peer = std::thread([&] {
                const std::string name = "mxFlicker" + std::to_string(round);
                while (!isReleased) {
                    const int made = creations->made;
                    const std::size_t removed = removals();
                    SimpleActorPtr actor = M_Probe::createServiceActor(impl, name, commands);
                    waitUntil([&] { return creations->made > made || isReleased; }, std::chrono::seconds(60));
                    M_Probe::releaseActor(std::move(actor));
                    waitUntil([&] { return removals() > removed || isReleased; }, std::chrono::seconds(60));
                }
            });
            EXPECT_TRUE(waitUntil([&] { return creations->made >= 3; }, std::chrono::seconds(120)));
        }

        releaseEnds(ownMonitor, round);
        isReleased = true;
        if (peer.joinable()) {
            peer.join();
        }
    }
    for (SimpleActorPtr& actor : staying) {
        M_Probe::releaseActor(std::move(actor));
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, MonitorSessionRelease,
                         ::testing::Values(ReleaseCase{Peers::StayWhileCreated, "WhileItCreatesActors"},
                                           ReleaseCase{Peers::Leave, "WhileItsActorsAreRemoved"},
                                           ReleaseCase{Peers::ComeAndGo, "WhileAPeerComesAndGoes"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A report handler that tries to end its own multiplexed endpoint. Its dispatcher may call it
// before the endpoint is handed over and after it is released (a report of another service of
// the domain), so the endpoint is taken atomically and may be empty.
class EndingClient : public M_Probe::IClient {
public:
    void ReportChannel(int32_t, const M_Probe::ChannelType&, bool) override
    {
        const MultiplexActorPtr multiplex = std::atomic_load(&m_multiplex);
        if (!multiplex) {
            return;
        }
        try {
            multiplex->shutdown();
        } catch (const std::logic_error&) {
            refused = true;
        }
    }

    void hold(MultiplexActorPtr multiplex) { std::atomic_store(&m_multiplex, std::move(multiplex)); }
    MultiplexActorPtr release() { return std::atomic_exchange(&m_multiplex, MultiplexActorPtr()); }

    std::atomic<bool> refused{false};

private:
    MultiplexActorPtr m_multiplex;
};

TEST_F(MultiplexActorTest, ShutdownInsideItsOwnCallbackIsRefusedInsteadOfHanging)
{
    EndingClient ending;
    ending.hold(M_Probe::createClientMultiplex(monitorImpl, ending));
    pelmo::test::CommandRecorder commands;
    const auto ends = deliveriesEnd();
    SimpleActorPtr service = M_Probe::createServiceActor(impl, "mxSelf", commands);
    service->sender<M_Probe::SenderIClient>()->ReportChannel(1, M_Probe::ChannelType{}, false);

    EXPECT_TRUE(waitUntil([&] { return ending.refused.load(); }));
    MultiplexActorPtr multiplex = ending.release();
    EXPECT_TRUE(multiplex->isValid());
    M_Probe::releaseActor(std::move(multiplex));
    M_Probe::releaseActor(std::move(service));
}

// A report handler that ends its multiplexed endpoint inside its first report as an endpoint's
// destructor does there: the deliveries at once, the shutdown on another thread. It counts the
// reports that reach it afterwards.
class EndingInFirstReport : public M_Probe::IClient {
public:
    void ReportChannel(int32_t, const M_Probe::ChannelType&, bool) override
    {
        if (ended) {
            ++afterEnd;
            return;
        }
        // The first report may come before the test has handed the endpoint over.
        MultiplexActorPtr multiplex;
        waitUntil([&] { return (multiplex = std::atomic_exchange(&m_multiplex, MultiplexActorPtr())) != nullptr; });
        multiplex->endDeliveries();
        ended = true;
        pelmo::actors::releaseElsewhere("EndingInFirstReport", [multiplex]() mutable {
            multiplex->shutdown();
            multiplex.reset();
        });
    }

    void hold(MultiplexActorPtr multiplex) { std::atomic_store(&m_multiplex, std::move(multiplex)); }

    std::atomic<bool> ended{false};
    std::atomic<int> afterEnd{0};

private:
    MultiplexActorPtr m_multiplex;
};

TEST_F(MultiplexActorTest, EndedDeliveriesReachTheProgramNoMoreAlsoFromAnActorInTheMaking)
{
    pelmo::test::CommandRecorder commands;
    SimpleActorPtr service = M_Probe::createServiceActor(impl, "mxMany", commands);
    // The last report of each channel is kept for late joiners: the read-only actor finds
    // them all waiting and takes them at once.
    for (int32_t channel = 0; channel < 300; ++channel) {
        service->sender<M_Probe::SenderIClient>()->ReportChannel(channel, M_Probe::ChannelType{}, false);
    }
    EndingInFirstReport ending;
    const auto ends = deliveriesEnd();
    std::weak_ptr<pelmo::actors::IActor> released;
    {
        MultiplexActorPtr multiplex = monitorImpl->createActorMultiplex(
            false, M_Probe::moduleName,
            [&ending](const std::shared_ptr<SessionImpl>& monitorSession, const std::string& serviceName) {
                SimpleActorPtr actor = monitorSession->createActor(serviceName, false, M_Probe::moduleName);
                actor->createObserver<M_Probe::ObserverIClient>(ending, M_Probe::getMethodsAllIClient());
                // Its readers deliver already: the end comes while the thread still makes it.
                waitUntil([&] { return ending.ended.load(); });
                return actor;
            });
        released = multiplex;
        ending.hold(std::move(multiplex));
    }

    EXPECT_TRUE(waitUntil([&] { return released.expired(); })) << "the end handed over never completed";
    EXPECT_TRUE(ending.ended);
    EXPECT_EQ(ending.afterEnd.load(), 0) << "reports reached the program after its end";
    M_Probe::releaseActor(std::move(service));
}

}  // namespace
