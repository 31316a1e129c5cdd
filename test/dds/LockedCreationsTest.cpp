// A station program's shape: its state sits under one mutex, which the listener of a reader of
// a feed topic takes for every sample, while a writer of that topic writes all the time, so that
// the listener runs inside Cyclone on the writer's thread. Threads make readers, writers,
// subscribers and topics of another topic while they hold the mutex, and end them once they
// have let it go; beside them, threads make and end readers and writers of both topics holding
// nothing. Cyclone frees an ended reader only once every thread that was awake at its deletion
// has moved on, the writer's thread in the listener among them: an end waits for the listener,
// which waits for the mutex. So no creation may wait for an end, in the only participant of the
// process or across several. A watchdog ends the program, naming the counts, once one of its
// threads has stopped moving.
//
// A reader or writer of the feed topic made under the mutex would wait in Cyclone itself: a
// reader's match takes the list of readers of the feed's writer, which the writer holds while the
// listener runs, and a writer's match waits for the listener of the reader it matches. Cyclone
// holds the subscriber or publisher of a creation while it matches, so a creation beside it in
// that subscriber or publisher waits as long. Those are Cyclone's own waits: the program makes no
// such reader or writer under the mutex, and makes those of the feed outside it in a subscriber
// and a publisher of their own.

#include "KitQos.hpp"

#include <RoundBudget.hpp>
#include <TestEnv.hpp>
#include <ThreadFailures.hpp>

#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/pub/Publisher.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/dds/sub/DataReaderListener.hpp>
#include <pelmo/dds/sub/Subscriber.hpp>
#include <pelmo/dds/topic/Topic.hpp>
#include <pelmo/idls/vendor/TestTopic.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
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
using dds::domain::DomainParticipant;
using dds::pub::Publisher;
using dds::sub::Subscriber;
using pelmo::test::ThreadFailures;
using namespace std::chrono_literals;

const char* const kFeedTopic = "LockedFeed";
const char* const kChurnTopic = "LockedChurn";

// Each round, every thread does this many more cycles (one creation and its end), and the feed
// writer as many writes. The rounds stop once the budget is spent, after a floor of rounds.
constexpr int kCyclesPerRound = 25;
constexpr int kRounds = 100;
constexpr int kFloorRounds = 3;
constexpr auto kBudget = 12s;
constexpr auto kFloorBound = 90s;
// A thread that has done nothing for this long hangs: a creation or an end takes milliseconds.
constexpr auto kStall = 30s;

constexpr int kLockedThreads = 2;
constexpr int kFreeChurnThreads = 2;

// One participant's entities of both topics.
struct Station {
    Station() : feed(participant, kFeedTopic, qos), churn(participant, kChurnTopic, qos) {}

    dds::core::Qos qos = pelmo::test::kitEntityQos(false);
    DomainParticipant participant{static_cast<uint32_t>(pelmo::test::testDomain())};
    Topic feed;
    Topic churn;
    // The feed's steady reader and writer, and what is made of the churned topic.
    Publisher publisher{participant};
    Subscriber subscriber{participant};
    // The feed's readers and writers that come and go.
    Publisher feedPublisher{participant};
    Subscriber feedSubscriber{participant};
};

// What each thread of the program has done, which a watchdog follows: it ends the program once
// one of them has not moved for kStall, since the test could neither return nor join them.
class Watchdog {
public:
    // The counter of a thread named `name`; before start().
    std::atomic<long>& lane(const std::string& name)
    {
        lanes_.push_back(std::make_unique<Lane>());
        lanes_.back()->name = name;
        return lanes_.back()->count;
    }

    void start()
    {
        thread_ = std::thread([this] { watch(); });
    }

    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            isStopped_ = true;
        }
        stopped_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    // Whether every thread has done at least `count`.
    bool allReached(long count) const
    {
        for (const auto& lane : lanes_) {
            if (lane->count.load() < count) {
                return false;
            }
        }
        return true;
    }

    std::string counts() const
    {
        std::string text;
        for (const auto& lane : lanes_) {
            text += (text.empty() ? "" : ", ") + lane->name + " " + std::to_string(lane->count.load());
        }
        return text;
    }

private:
    using Clock = std::chrono::steady_clock;

    struct Lane {
        std::string name;
        std::atomic<long> count{0};
        long seen = -1;
        Clock::time_point moved;
    };

    void watch()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopped_.wait_for(lock, 100ms, [&] { return isStopped_; })) {
            const Clock::time_point now = Clock::now();
            for (const auto& lane : lanes_) {
                const long count = lane->count.load();
                if (count != lane->seen) {
                    lane->seen = count;
                    lane->moved = now;
                } else if (now - lane->moved > kStall) {
                    std::fprintf(stderr, "%s has not moved for %lld s, a hang: %s\n", lane->name.c_str(),
                                 static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kStall).count()),
                                 counts().c_str());
                    std::fflush(nullptr);
                    std::_Exit(1);
                }
            }
        }
    }

    std::vector<std::unique_ptr<Lane>> lanes_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool isStopped_ = false;
    std::thread thread_;
};

// The program's state: the feed's listener takes its mutex for every sample.
struct FeedListener : dds::sub::DataReaderListener<TestTopic> {
    void on_data_available(Reader& reader) override
    {
        std::lock_guard<std::mutex> lock(state);
        for (const auto& sample : reader.take()) {
            taken += sample.info().valid() ? 1 : 0;
        }
    }

    std::mutex state;
    long taken = 0;
};

// What a thread makes of the churned topic while it holds the mutex; its end comes once the
// mutex is free again, also for what a creation that threw had made before.
struct Made {
    std::optional<Subscriber> subscriber;
    std::optional<Topic> topic;
    std::optional<Reader> reader;
    std::optional<Writer> writer;

    void close()
    {
        if (reader) {
            reader->close();
        }
        if (writer) {
            writer->close();
        }
        if (subscriber) {
            subscriber->close();
        }
        if (topic) {
            topic->close();
        }
    }
};

void makeOfChurn(Station& station, int cycle, Made& made)
{
    switch (cycle % 4) {
    case 0:
        made.reader.emplace(station.subscriber, station.churn, station.qos);
        break;
    case 1:
        made.writer.emplace(station.publisher, station.churn, station.qos);
        made.writer->write(TestTopic(7, cycle));
        break;
    case 2:
        made.subscriber.emplace(station.participant);
        made.reader.emplace(*made.subscriber, station.churn, station.qos);
        break;
    default:
        made.topic.emplace(station.participant, kChurnTopic, station.qos);
        made.reader.emplace(station.subscriber, *made.topic, station.qos);
        break;
    }
}

struct Case {
    const char* name;
    int participants;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class LockedCreations : public ::testing::TestWithParam<Case> {};

TEST_P(LockedCreations, NoCreationWaitsForTheCallbacksOfTheDomain)
{
    const Case& c = GetParam();
    std::vector<std::unique_ptr<Station>> stations;
    for (int p = 0; p < c.participants; ++p) {
        stations.push_back(std::make_unique<Station>());
    }
    auto stationOf = [&](int thread, int cycle) -> Station& {
        return *stations[static_cast<std::size_t>(thread + cycle) % stations.size()];
    };
    Station& first = *stations.front();
    Station& last = *stations.back();

    FeedListener listener;
    Reader feedReader(first.subscriber, first.feed, first.qos, &listener,
                      dds::core::status::StatusMask::data_available());
    Writer feedWriter(last.publisher, last.feed, last.qos);

    ThreadFailures failures;
    Watchdog watchdog;
    std::atomic<bool> isStopped{false};
    // Runs `cycle` until the rounds are done, counting each one that returned, thrown or not.
    auto lane = [&](std::atomic<long>& done, std::function<void(int)> cycle) {
        return std::thread([&done, &failures, &isStopped, cycle = std::move(cycle)] {
            for (int i = 0; !isStopped.load(); ++i) {
                try {
                    cycle(i);
                } catch (const std::exception& e) {
                    failures.add(std::string("a creation, an end or a send failed: ") + e.what());
                }
                ++done;
            }
        });
    };

    std::vector<std::thread> threads;
    std::atomic<long>& writes = watchdog.lane("feed writes");
    std::vector<std::atomic<long>*> counters;
    for (int t = 0; t < kLockedThreads; ++t) {
        counters.push_back(&watchdog.lane("creations under the mutex (thread " + std::to_string(t) + ")"));
    }
    for (int t = 0; t < kFreeChurnThreads; ++t) {
        counters.push_back(&watchdog.lane("free creations of the churned topic (thread " + std::to_string(t) + ")"));
    }
    std::atomic<long>& freeFeed = watchdog.lane("free creations of the feed topic");
    watchdog.start();

    threads.push_back(lane(writes, [&](int i) {
        feedWriter.write(TestTopic(1, i));
        // Lets a thread that waits for the mutex have it between two samples' callbacks.
        std::this_thread::yield();
    }));
    for (int t = 0; t < kLockedThreads; ++t) {
        threads.push_back(lane(*counters[static_cast<std::size_t>(t)], [&, t](int i) {
            Made made;
            {
                std::lock_guard<std::mutex> lock(listener.state);
                makeOfChurn(stationOf(t, i), i + t, made);
            }
            // Half of them by close(), half by the last handles.
            if (i % 8 < 4) {
                made.close();
            }
        }));
    }
    for (int t = 0; t < kFreeChurnThreads; ++t) {
        threads.push_back(lane(*counters[static_cast<std::size_t>(kLockedThreads + t)], [&, t](int i) {
            Station& station = stationOf(t, i);
            if (i % 2 == 0) {
                Reader reader(station.subscriber, station.churn, station.qos);
                (void)reader.take();
                reader.close();
            } else {
                Writer writer(station.publisher, station.churn, station.qos);
                writer.write(TestTopic(8, i));
            }
        }));
    }
    threads.push_back(lane(freeFeed, [&](int i) {
        Station& station = stationOf(0, i);
        if (i % 2 == 0) {
            Reader reader(station.feedSubscriber, station.feed, station.qos);
            (void)reader.take();
        } else {
            // Runs the listener on this thread.
            Writer writer(station.feedPublisher, station.feed, station.qos);
            writer.write(TestTopic(2, i));
            writer.close();
        }
    }));

    // Every thread keeps going until the last round is done; the watchdog ends a hang.
    pelmo::test::RoundBudget rounds(kRounds, kFloorRounds, kBudget, kFloorBound);
    for (int round = 0; rounds.allows(round); ++round) {
        const long target = static_cast<long>(round + 1) * kCyclesPerRound;
        while (!watchdog.allReached(target)) {
            std::this_thread::sleep_for(5ms);
        }
    }
    isStopped = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
    rounds.report();
    std::printf("%s\n", watchdog.counts().c_str());
    failures.report();
    {
        std::lock_guard<std::mutex> lock(listener.state);
        EXPECT_GT(listener.taken, 0) << "the feed's listener took nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LockedCreations,
                         ::testing::Values(Case{"InTheOnlyParticipant", 1}, Case{"InThreeParticipants", 3}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
