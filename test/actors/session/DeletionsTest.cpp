// A session's release beside another session's sends and ends: a send that waits for a
// stopped reader holds off no deletion of the process, and sessions made and released in a
// loop beside another session's clients made and ended under a peer's reports all return.

#include "PeerProcess.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/idls/vendor/ActorInfo.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace {

using pelmo::actors::Session;
using pelmo::actors::SessionImpl;
using pelmo::test::PeerProcess;
using pelmo::test::waitUntil;

// A stopped peer stays matched until its lease ends: a lease far longer than the waits below
// keeps it matched for all of them. Set before any participant, in the peers too, which run
// during static initialisation after this.
const bool kLongLease = [] {
    const char* uri = std::getenv("CYCLONEDDS_URI");
    const std::string longer = std::string(uri != nullptr ? uri : "") +
                               ",<Discovery><LeaseDuration>90s</LeaseDuration></Discovery>";
    return setenv("CYCLONEDDS_URI", longer.c_str(), 1) == 0;
}();

// Within this a release completes on a loaded machine; a release held off by the send ends
// only with the stopped peer's lease.
constexpr std::chrono::seconds kRelease{30};

int domain()
{
    return pelmo::test::testDomain();
}

[[noreturn]] void stayUntilKilled()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

pelmo_intern::ActorInfo report(const std::string& key, std::size_t size = 0)
{
    pelmo_intern::ActorInfo sample;
    sample.actorId(key);
    sample.clientName(std::string(size, 'x'));
    return sample;
}

}  // namespace

// A service (args: service name) that reads its clients' commands and does nothing with them.
PELMO_PEER_ROLE(listener)
{
    Session session(domain());
    auto service = SessionImpl::getSessionImpl(session)->createActor(args.at(0), true, "M_Rig");
    service->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>([](const pelmo_intern::ActorInfo&) {}, {});
    std::cout << "ready" << std::endl;
    stayUntilKilled();
}

// A service (args: service name) that reports on sixteen keys in turn, one report a
// millisecond, until killed.
PELMO_PEER_ROLE(reporter)
{
    Session session(domain());
    auto service = SessionImpl::getSessionImpl(session)->createActor(args.at(0), true, "M_Rig");
    std::cout << "ready" << std::endl;
    for (unsigned i = 0;; ++i) {
        service->topicPoolWrite().writeUnconnectedOk(report("r" + std::to_string(i % 16)));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

namespace {

// A stopped reader acknowledges nothing, so the client's sends soon wait for room; meanwhile
// another session of the process is released. The core holds every deletion of the process
// off while a send waits in it: unless the layer's wait lets them through, the release ends
// only with the stopped peer's lease, long after the bound.
TEST(Deletions, AReleaseEndsWhileAnotherSessionsSendWaitsForAStoppedReader)
{
    ASSERT_TRUE(kLongLease);
    PeerProcess peer("listener", {"stopped"});
    ASSERT_TRUE(peer.waitForLine("ready"));
    Session sending(domain());
    auto client = SessionImpl::getSessionImpl(sending)->createActor("stopped", false, "M_Rig");
    client->waitUntilConnected();
    auto released = std::make_unique<Session>(domain());

    ASSERT_EQ(kill(peer.pid(), SIGSTOP), 0);
    std::atomic<long> sent{0};
    std::atomic<bool> isStopping{false};
    std::thread sender([&] {
        const pelmo_intern::ActorInfo sample = report("big", 50000);
        while (!isStopping) {
            client->topicPoolWrite().writeUnconnectedOk(sample);
            ++sent;
        }
    });
    // The sends have filled the writer's room once none returns for a second.
    long seen = -1;
    auto lastSend = std::chrono::steady_clock::now();
    const bool isWaiting = waitUntil(
        [&] {
            if (sent != seen) {
                seen = sent;
                lastSend = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - lastSend > std::chrono::seconds(1);
        },
        std::chrono::seconds(30), std::chrono::milliseconds(10));

    auto release = std::async(std::launch::async, [&] { released.reset(); });
    const bool isReleased = release.wait_for(kRelease) == std::future_status::ready;
    // What a failure left waiting ends with the peer going on.
    isStopping = true;
    kill(peer.pid(), SIGCONT);
    release.wait();
    pelmo::test::endUnlessDone([&] { return sent != seen; }, "the send that waited for the resumed peer");
    sender.join();
    EXPECT_TRUE(isWaiting) << "the sends never waited for the stopped reader";
    EXPECT_TRUE(isReleased) << "the release of a session did not end within " << kRelease.count()
                            << " s while another session's send waited for a stopped reader";
}

// One thread makes and releases sessions; another makes clients of a second session, which
// the peer feeds with reports, and ends them. Both go on for the whole run.
TEST(Deletions, SessionReleasesBesideEndsOfAnotherSessionsClientsUnderReports)
{
    PeerProcess peer("reporter", {"feed"});
    ASSERT_TRUE(peer.waitForLine("ready"));
    Session second(domain());
    auto impl = SessionImpl::getSessionImpl(second);
    std::atomic<bool> isStopping{false};
    std::atomic<long> releases{0};
    std::atomic<long> ends{0};
    std::atomic<long> delivered{0};
    {
        // The reports reach the session's clients before the loops begin.
        auto first = impl->createActor("feed", false, "M_Rig");
        first->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>(
            [&](const pelmo_intern::ActorInfo&) { ++delivered; }, {});
        ASSERT_TRUE(waitUntil([&] { return delivered > 0; }, std::chrono::seconds(60))) << "no report arrived";
        first->shutdown();
    }
    std::thread releasing([&] {
        while (!isStopping) {
            Session session(domain());
            ++releases;
        }
    });
    std::thread ending([&] {
        while (!isStopping) {
            auto client = impl->createActor("feed", false, "M_Rig");
            client->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>(
                [&](const pelmo_intern::ActorInfo&) { ++delivered; }, {});
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            client->shutdown();
            const auto end = client->end();
            client.reset();
            end.wait();
            ++ends;
        }
    });
    // Both loops must move on in every window; a stall fails the test instead of hanging it.
    constexpr auto kRun = std::chrono::seconds(15);
    constexpr auto kWindow = std::chrono::seconds(60);
    const auto start = std::chrono::steady_clock::now();
    bool isMoving = true;
    while (isMoving && std::chrono::steady_clock::now() - start < kRun) {
        const long r = releases;
        const long e = ends;
        isMoving = waitUntil([&] { return releases != r && ends != e; }, kWindow);
    }
    isStopping = true;
    pelmo::test::endUnlessDone([&] { return isMoving; },
                               "a session's release or a client's end stopped beside the other loop");
    releasing.join();
    ending.join();
    EXPECT_GT(releases.load(), 0);
    EXPECT_GT(ends.load(), 0);
}

}  // namespace
