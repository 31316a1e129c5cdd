// A session's release beside another session's sends and ends: a send that waits for a
// stopped reader holds off no deletion of the process, nor the release of the sending session
// itself while its send waits for a stopped, a dead or a live but full reader; and sessions made
// and released in a loop beside another session's clients made and ended under a peer's reports
// all return.

#include "PeerProcess.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/idls/vendor/ActorInfo.hpp"

#include <dds/dds.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using pelmo::actors::Session;
using pelmo::actors::SessionImpl;
using pelmo::test::PeerProcess;
using pelmo::test::waitUntil;

// A stopped or dead peer stays matched far longer than the waits below.
const bool kLongLease = pelmo::test::withLongLease();

// Within this a release completes on a loaded machine; a release held off by the send ends
// only with a stopped or dead peer's lease, and never for a live peer's full reader.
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

// Whether the sends counted in `sent` have filled the writer's room: none has returned for a
// second, within 30 s; `seen` is the count then. Also once `hasEnded` holds.
bool waitUntilSendsWait(const std::atomic<long>& sent, long& seen,
                        const std::function<bool()>& hasEnded = [] { return false; })
{
    auto lastSend = std::chrono::steady_clock::now();
    return waitUntil(
        [&] {
            if (sent != seen) {
                seen = sent;
                lastSend = std::chrono::steady_clock::now();
            }
            return hasEnded() || std::chrono::steady_clock::now() - lastSend > std::chrono::seconds(1);
        },
        std::chrono::seconds(30), std::chrono::milliseconds(10));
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

namespace {

std::vector<dds_entity_t> childrenOf(dds_entity_t entity)
{
    std::vector<dds_entity_t> children(64);
    const dds_return_t n = dds_get_children(entity, children.data(), children.size());
    children.resize(n > 0 ? std::min(static_cast<std::size_t>(n), children.size()) : 0);
    return children;
}

int participantsHere()
{
    dds_entity_t participants[8];
    return dds_lookup_participant(static_cast<dds_domainid_t>(domain()), participants, 8);
}

// Whether the subscriber's partitions name the service: the kit's endpoints of a service's
// operations live in the partition of the service's name.
bool isInPartitionOf(dds_entity_t subscriber, const std::string& serviceName)
{
    dds_qos_t* qos = dds_create_qos();
    uint32_t n = 0;
    char** names = nullptr;
    bool isIn = false;
    if (dds_get_qos(subscriber, qos) == DDS_RETCODE_OK && dds_qget_partition(qos, &n, &names)) {
        for (uint32_t i = 0; i < n; ++i) {
            isIn = isIn || serviceName == names[i];
            dds_free(names[i]);
        }
        dds_free(names);
    }
    dds_delete_qos(qos);
    return isIn;
}

// The core's reader that the kit made in this process for the commands of type `typeName` of the
// service `serviceName`, or 0.
dds_entity_t kitReaderOf(const std::string& serviceName, const char* typeName)
{
    dds_entity_t participants[8];
    const dds_return_t n = dds_lookup_participant(static_cast<dds_domainid_t>(domain()), participants, 8);
    for (dds_return_t p = 0; p < std::min<dds_return_t>(n, 8); ++p) {
        for (const dds_entity_t group : childrenOf(participants[p])) {
            for (const dds_entity_t reader : childrenOf(group)) {
                if (dds_get_subscriber(reader) != group || !isInPartitionOf(group, serviceName)) {
                    continue;
                }
                char name[256];
                // The length of the name, or a failure.
                if (dds_get_type_name(dds_get_topic(reader), name, sizeof name) >= 0 &&
                    std::strcmp(name, typeName) == 0) {
                    return reader;
                }
            }
        }
    }
    return 0;
}

}  // namespace

// A service (args: service name) whose commands a second reader beside the kit's takes as well:
// the kit's reader's own QoS with room for four samples, and it takes nothing. Once it is full
// the peer acknowledges no more of the commands, while it runs on and stays matched.
PELMO_PEER_ROLE(fullListener)
{
    Session session(domain());
    auto service = SessionImpl::getSessionImpl(session)->createActor(args.at(0), true, "M_Rig");
    service->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>([](const pelmo_intern::ActorInfo&) {}, {});
    const dds_entity_t kitReader = kitReaderOf(args.at(0), "pelmo_intern::ActorInfo");
    if (kitReader <= 0) {
        std::cout << "the kit made no reader of the service's commands" << std::endl;
        return 1;
    }
    dds_qos_t* qos = dds_create_qos();
    (void)dds_get_qos(kitReader, qos);
    dds_qset_history(qos, DDS_HISTORY_KEEP_ALL, 0);
    dds_qset_resource_limits(qos, 4, DDS_LENGTH_UNLIMITED, DDS_LENGTH_UNLIMITED);
    const dds_entity_t full = dds_create_reader(dds_get_parent(kitReader), dds_get_topic(kitReader), qos, nullptr);
    dds_delete_qos(qos);
    if (full <= 0) {
        std::cout << "no full reader: " << dds_strretcode(full) << std::endl;
        return 1;
    }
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
    long seen = -1;
    const bool isWaiting = waitUntilSendsWait(sent, seen);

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

enum class Holder { Stopped, Dead, Full };

struct HolderCase {
    const char* name;
    Holder holder;
};

void PrintTo(const HolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class SendingSessionsRelease : public ::testing::TestWithParam<HolderCase> {};

// The client's sends soon wait for the peer, which acknowledges nothing; meanwhile the client's
// own session is released. A send that the session's end overtakes fails as every later one
// does: the waiting send ends with the release. A writer the release leaves standing, or one
// whose deletion waits for the send, holds it until a stopped or dead peer's lease ends, and
// for ever for a live peer's full reader.
TEST_P(SendingSessionsRelease, EndsWhileItsClientsSendWaits)
{
    const HolderCase& c = GetParam();
    ASSERT_TRUE(kLongLease);
    const std::string serviceName = std::string("held") + c.name;
    PeerProcess peer(c.holder == Holder::Full ? "fullListener" : "listener", {serviceName});
    ASSERT_TRUE(peer.waitForLine("ready"));
    auto sending = std::make_unique<Session>(domain());
    auto client = SessionImpl::getSessionImpl(*sending)->createActor(serviceName, false, "M_Rig");
    client->waitUntilConnected();
    bool isStopped = false;
    if (c.holder == Holder::Stopped) {
        ASSERT_EQ(kill(peer.pid(), SIGSTOP), 0);
        isStopped = true;
    } else if (c.holder == Holder::Dead) {
        peer.kill();
    }

    std::atomic<long> sent{0};
    std::atomic<bool> isEnded{false};
    std::string ending;
    std::thread sender([&] {
        const pelmo_intern::ActorInfo sample = report("big", 50000);
        try {
            for (;;) {
                client->topicPoolWrite().writeUnconnectedOk(sample);
                ++sent;
            }
        } catch (const std::exception& e) {
            ending = e.what();
        }
        isEnded = true;
    });
    long seen = -1;
    const bool isWaiting = waitUntilSendsWait(sent, seen, [&] { return isEnded.load(); });
    EXPECT_TRUE(isWaiting && !isEnded) << "the sends never waited for the " << c.name << " peer: " << ending;

    const auto start = std::chrono::steady_clock::now();
    auto release = std::async(std::launch::async, [&] { sending.reset(); });
    const bool isReleased = release.wait_for(kRelease) == std::future_status::ready;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << c.name << ": the release took " << took.count() << " ms" << std::endl;
    EXPECT_TRUE(isReleased) << "the release of the sending session did not end within " << kRelease.count()
                            << " s while its client's send waited for a " << c.name << " peer";
    // Ended by the release, not by the peer: a stopped one goes on only after this.
    EXPECT_TRUE(isReleased && waitUntil([&] { return isEnded.load(); }, std::chrono::seconds(20)))
        << "the send that waited for a " << c.name << " peer did not end with its session; "
        << participantsHere() << " participants of this process stay in the domain";
    if (isStopped) {
        // What a failure left waiting ends with the peer going on.
        kill(peer.pid(), SIGCONT);
    }
    pelmo::test::endUnlessDone([&] { return release.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                               "the release of the session whose client's send waits");
    pelmo::test::endUnlessDone([&] { return isEnded.load(); }, "the send that waited for the peer");
    sender.join();
}

INSTANTIATE_TEST_SUITE_P(Holders, SendingSessionsRelease,
                         ::testing::Values(HolderCase{"StoppedReader", Holder::Stopped},
                                           HolderCase{"DeadReader", Holder::Dead},
                                           HolderCase{"LiveFullReader", Holder::Full}),
                         [](const ::testing::TestParamInfo<HolderCase>& info) { return std::string(info.param.name); });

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
