// Readers and writers of one topic made and ended on several threads at once, in the process's
// only participant or in several: each thread's ends (the last handles, close(), or the close of
// the publisher or subscriber it made them in) run beside the other threads' creations of that
// topic, some beside a peer process that makes and ends writers of it. Cyclone frees a deleted
// reader on its own thread, and a writer that had left its index by then, this process's or a
// peer's, keeps the freed reader in its list of readers, which it has marked invalid: a new
// reader's match reads only the freed reader's type there, to order that list, and no delivery
// uses it. So the program is held to Cyclone built with AddressSanitizer too (on a build that
// does not make that one read); on Debian's library a wrong read shows only as a crash or as a
// reader of the churned topic that misses what a writer sends to it.

#include "TopicRig.hpp"

#include <PeerProcess.hpp>
#include <RoundBudget.hpp>
#include <ThreadFailures.hpp>
#include <WaitUntil.hpp>

#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/pub/DataWriterListener.hpp>
#include <pelmo/dds/pub/Publisher.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/dds/sub/Subscriber.hpp>
#include <pelmo/dds/topic/Topic.hpp>
#include <pelmo/idls/vendor/TestTopic.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using pelmo_intern::TestTopic;
using Reader = dds::sub::DataReader<TestTopic>;
using Writer = dds::pub::DataWriter<TestTopic>;
using Topic = dds::topic::Topic<TestTopic>;
using dds::pub::Publisher;
using dds::sub::Subscriber;
using pelmo::test::TopicRig;
using pelmo::test::ThreadFailures;
using namespace std::chrono_literals;

const char* const kTopic = "EndpointChurn";

// How a thread ends what it made: the program's last handle, close(), or the close of a
// publisher or subscriber of its own, which takes the endpoint with it.
enum class End { LastHandles, Close, GroupsClose };

struct Case {
    const char* name;
    int participants;
    End end;
    // Whether readers of the topic are also made inside listener callbacks, whose last handles
    // end on the layer's thread once the callbacks have returned.
    bool inCallbacks;
    // Whether a peer process makes and ends writers of the topic all along: Cyclone learns of
    // their ends on its own threads.
    bool besidePeer;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Each round runs every thread for a number of cycles, a creation and an end each, and then
// looks whether the writers' lists of readers are whole. A shape stops early once its budget is
// spent, after a floor of rounds; a quiet machine does all of them (12 500 creations and ends a
// shape) well within it.
constexpr int kRounds = 100;
constexpr int kFloorRounds = 10;
constexpr auto kBudget = 20s;
constexpr auto kFloorBound = 60s;
constexpr int kCycles = 25;
constexpr int kReaderThreads = 3;
constexpr int kWriterThreads = 2;

// Makes writers of the churned topic, writes once in each and lets it go, on two threads, until
// the test kills it.
PELMO_PEER_ROLE(writerChurn)
{
    TopicRig rig(kTopic);
    auto churn = [&](int32_t id) {
        for (int32_t i = 0;; ++i) {
            Writer writer(rig.publisher, rig.topic, rig.qos);
            writer.write(TestTopic(id, i));
        }
    };
    std::thread other(churn, 51);
    std::cout << "ready" << std::endl;
    churn(50);
    other.join();
    return 0;
}

// Makes a reader of the churned topic inside each publication-matched callback of the writer it
// listens to, and lets it go there: the callback runs inside the creation of a reader of that
// writer's topic on another thread, beside the churn's creations and ends.
struct ReadersInCallbacks : dds::pub::DataWriterListener<TestTopic> {
    ReadersInCallbacks(const Subscriber& subscriber, const Topic& topic, ThreadFailures& failures)
        : subscriber(subscriber), topic(topic), failures(failures)
    {
    }
    void on_publication_matched(Writer&, const dds::core::status::PublicationMatchedStatus& status) override
    {
        if (status.current_count_change() <= 0) {
            return;
        }
        try {
            Reader reader(subscriber, topic, pelmo::test::kitEntityQos(false));
            (void)reader.take();
            ++made;
        } catch (const std::exception& e) {
            failures.add(std::string("a reader made in a callback failed: ") + e.what());
        }
    }

    Subscriber subscriber;
    Topic topic;
    ThreadFailures& failures;
    std::atomic<long> made{0};
};

class EndpointChurn : public ::testing::TestWithParam<Case> {};

TEST_P(EndpointChurn, EveryReaderMatchesTheWritersThatStay)
{
    const Case& c = GetParam();
    ThreadFailures failures;
    pelmo::test::RoundBudget rounds(kRounds, kFloorRounds, kBudget, kFloorBound);
    std::vector<std::unique_ptr<TopicRig>> rigs;
    for (int p = 0; p < c.participants; ++p) {
        rigs.push_back(std::make_unique<TopicRig>(kTopic));
    }
    // Stays through every round: its list of readers takes each churned reader in and out.
    Writer steady(rigs[0]->publisher, rigs[0]->topic, rigs[0]->qos);

    // The readers of the cue topic run the callback writer's callbacks on the churn's threads;
    // they are made in a subscriber of their own, since the core holds a subscriber whose
    // creation runs a callback.
    std::optional<Topic> cueTopic;
    std::optional<Subscriber> cueSubscriber;
    std::optional<ReadersInCallbacks> inCallbacks;
    std::optional<Writer> cueWriter;
    if (c.inCallbacks) {
        cueTopic.emplace(rigs[0]->participant, "EndpointChurnCue", rigs[0]->qos);
        cueSubscriber.emplace(rigs[0]->participant);
        inCallbacks.emplace(rigs[0]->subscriber, rigs[0]->topic, failures);
        cueWriter.emplace(rigs[0]->publisher, *cueTopic, rigs[0]->qos, &*inCallbacks);
    }

    std::optional<pelmo::test::PeerProcess> peer;
    if (c.besidePeer) {
        peer.emplace("writerChurn");
        ASSERT_TRUE(peer->waitForLine("ready")) << "the peer never began";
    }

    for (int round = 0; !HasFailure() && rounds.allows(round); ++round) {
        std::atomic<int> started{0};
        const int threads = kReaderThreads + kWriterThreads + (c.inCallbacks ? 1 : 0);
        std::vector<std::thread> churn;
        auto cycle = [&](int t, auto&& makeAndUse) {
            ++started;
            // Every thread's first end meets the others' creations.
            pelmo::test::waitUntil([&] { return started.load() == threads; }, 20s, 0ms);
            for (int i = 0; i < kCycles; ++i) {
                TopicRig& rig = *rigs[static_cast<std::size_t>(t + i) % rigs.size()];
                try {
                    makeAndUse(rig, i);
                } catch (const std::exception& e) {
                    failures.add(std::string("a creation or an end failed: ") + e.what());
                }
            }
        };
        for (int t = 0; t < kReaderThreads; ++t) {
            churn.emplace_back(cycle, t, [&](TopicRig& rig, int) {
                if (c.end == End::GroupsClose) {
                    Subscriber own(rig.participant);
                    Reader reader(own, rig.topic, rig.qos);
                    (void)reader.take();
                    own.close();
                    return;
                }
                Reader reader(rig.subscriber, rig.topic, rig.qos);
                (void)reader.take();
                if (c.end == End::Close) {
                    reader.close();
                }
            });
        }
        for (int t = 0; t < kWriterThreads; ++t) {
            churn.emplace_back(cycle, t, [&, t](TopicRig& rig, int i) {
                const TestTopic sample(t, i);
                if (c.end == End::GroupsClose) {
                    Publisher own(rig.participant);
                    Writer writer(own, rig.topic, rig.qos);
                    writer.write(sample);
                    own.close();
                    return;
                }
                Writer writer(rig.publisher, rig.topic, rig.qos);
                writer.write(sample);
                if (c.end == End::Close) {
                    writer.close();
                }
            });
        }
        if (c.inCallbacks) {
            churn.emplace_back(cycle, 0, [&](TopicRig&, int) {
                Reader cue(*cueSubscriber, *cueTopic, rigs[0]->qos);
                (void)cue.take();
            });
        }
        for (std::thread& thread : churn) {
            thread.join();
        }

        // A reader made now in each participant matches the steady writer, once the churned
        // readers' ends (on the layer's thread, for those of the callbacks) have left it, and
        // gets what it writes.
        std::vector<Reader> fresh;
        for (const auto& rig : rigs) {
            fresh.emplace_back(rig->subscriber, rig->topic, rig->qos);
        }
        const int32_t expected = static_cast<int32_t>(fresh.size());
        ASSERT_TRUE(pelmo::test::waitUntil(
            [&] { return steady.publication_matched_status().current_count() == expected; }, 20s))
            << "the steady writer matched " << steady.publication_matched_status().current_count() << " readers, not "
            << expected << ", after round " << round;
        const TestTopic marker(100, round);
        steady.write(marker);
        for (std::size_t r = 0; r < fresh.size(); ++r) {
            bool isReceived = false;
            EXPECT_TRUE(pelmo::test::waitUntil(
                [&] {
                    for (const auto& s : fresh[r].take()) {
                        isReceived = isReceived || (s.info().valid() && s.data() == marker);
                    }
                    return isReceived;
                },
                20s))
                << "the reader made in participant " << r << " after round " << round
                << " never got the steady writer's sample";
        }
    }
    rounds.report();
    if (peer) {
        peer->kill();
    }
    if (c.inCallbacks) {
        EXPECT_GT(inCallbacks->made.load(), 0) << "no reader was made inside a callback";
    }
    cueWriter.reset();
    failures.report();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EndpointChurn,
    ::testing::Values(Case{"LastHandlesInTheOnlyParticipant", 1, End::LastHandles, false, false},
                      Case{"ClosesInTheOnlyParticipant", 1, End::Close, false, false},
                      Case{"GroupsClosesInTheOnlyParticipant", 1, End::GroupsClose, false, false},
                      Case{"LastHandlesInThreeParticipants", 3, End::LastHandles, false, false},
                      Case{"ClosesInThreeParticipants", 3, End::Close, false, false},
                      Case{"GroupsClosesInThreeParticipants", 3, End::GroupsClose, false, false},
                      Case{"LastHandlesBesideReadersMadeInCallbacks", 1, End::LastHandles, true, false},
                      Case{"LastHandlesBesideAPeersWriters", 1, End::LastHandles, false, true},
                      Case{"GroupsClosesInThreeParticipantsBesideAPeersWriters", 3, End::GroupsClose, false, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
