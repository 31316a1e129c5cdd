// Closes that race a take: the close of the reader or of its participant on another thread, a
// close inside a take's callback, and takes inside the listeners that a close waits for. Every
// close returns, every take either gets what its reader held or sees the reader closed, and
// nothing waits for good. A close that never returns ends the program at once with a message,
// so that a hang fails within the test's time instead of holding CI.

#include "KitQos.hpp"

#include <CoreTakes.hpp>
#include <EndsFirst.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <pelmo/dds/core/Exception.hpp>
#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/pub/DataWriterListener.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/idls/vendor/TestTopic.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using pelmo_intern::TestTopic;
using namespace std::chrono_literals;

// What closes: the reader, its subscriber or its participant; each deletion takes the reader.
enum class Closing { Reader, Subscriber, Participant };

const char* nameOf(Closing closing)
{
    switch (closing) {
    case Closing::Reader:
        return "Reader";
    case Closing::Subscriber:
        return "Subscriber";
    case Closing::Participant:
        return "Participant";
    }
    return "?";
}

void PrintTo(Closing closing, std::ostream* os)
{
    *os << nameOf(closing);
}

// A close that does not return within the bound ends the program.
void endUnlessDone(const std::atomic<bool>& isDone, const char* what)
{
    pelmo::test::endUnlessDone([&] { return isDone.load(); }, what);
}

// A participant with a reader and a writer of one topic; the reader's listener, if any, must
// outlive the rig.
struct Rig {
    explicit Rig(const std::string& topicName, dds::sub::DataReaderListener<TestTopic>* listener = nullptr)
        : topic(participant, topicName, qos),
          reader(subscriber, topic, qos, listener),
          writer(publisher, topic, qos),
          writerHandle(writer.core()->handle())
    {
    }

    // `count` samples of instance 1, all in the reader once this returns.
    void fill(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i) {
            write(TestTopic(1, i));
        }
        const TestTopic last(2, 0);
        write(last);
        ASSERT_TRUE(pelmo::test::waitUntil([&] {
            pelmo_intern_TestTopic key{last.id(), 0};
            return dds_lookup_instance(reader.core()->handle(), &key) != DDS_HANDLE_NIL;
        }));
    }

    // False once the writer is gone with its participant.
    bool write(const TestTopic& sample)
    {
        const pelmo_intern_TestTopic c{sample.id(), sample.val()};
        return dds_write(writerHandle, &c) == DDS_RETCODE_OK;
    }

    void close(Closing closing)
    {
        switch (closing) {
        case Closing::Reader:
            reader.close();
            break;
        case Closing::Subscriber:
            subscriber.close();
            break;
        case Closing::Participant:
            participant.close();
            break;
        }
    }

    dds::core::Qos qos = pelmo::test::kitEntityQos(false);
    dds::domain::DomainParticipant participant{static_cast<uint32_t>(pelmo::test::testDomain())};
    dds::topic::Topic<TestTopic> topic;
    dds::pub::Publisher publisher{participant};
    dds::sub::Subscriber subscriber{participant};
    dds::sub::DataReader<TestTopic> reader;
    dds::pub::DataWriter<TestTopic> writer;
    // The C writer, written to from other threads while a close may run: a handle of a
    // deleted entity only fails the write.
    dds_entity_t writerHandle;
};

// What a take got: the samples, or the layer's exception for a closed reader.
struct Taken {
    std::size_t samples = 0;
    bool isRefused = false;
};

Taken takeFrom(dds::sub::DataReader<TestTopic>& reader)
{
    Taken taken;
    try {
        taken.samples = reader.take().length();
    } catch (const dds::core::Exception&) {
        taken.isRefused = true;
    }
    return taken;
}

// A close that starts in a take's window, between the core's lock of the cache and the take
// that unlocks it, and has the time to get as far as it can before the take goes on.
class ACloseInATakesWindow : public ::testing::TestWithParam<Closing> {};

TEST_P(ACloseInATakesWindow, WaitsForTheCopyAndReturns)
{
    const Closing closing = GetParam();
    Rig rig(std::string("Window") + nameOf(closing));
    constexpr int32_t count = 2000;
    rig.fill(count);
    // The deletion of a matched writer with the participant's would wait for the locked cache
    // before it reaches the reader.
    rig.writer.close();
    std::atomic<bool> isClosing{false};
    std::atomic<bool> isClosed{false};
    std::thread closer;
    pelmo::test::watchCoreTakes(rig.reader.core()->handle());
    pelmo::test::inTakeWindow([&] {
        if (closer.joinable()) {
            return;
        }
        closer = std::thread([&] {
            isClosing = true;
            rig.close(closing);
            isClosed = true;
        });
        pelmo::test::waitUntil([&] { return isClosing.load(); });
        // Enough for a close that did not wait for the window to start deleting the reader; a
        // close that waits passes however long this lasts.
        std::this_thread::sleep_for(50ms);
    });
    const Taken taken = takeFrom(rig.reader);
    pelmo::test::inTakeWindow({});
    pelmo::test::watchCoreTakes(0);
    endUnlessDone(isClosed, "a close begun in a take's window");
    closer.join();
    // The copy under way finished before the deletion: every sample came out.
    EXPECT_FALSE(taken.isRefused);
    EXPECT_EQ(taken.samples, static_cast<std::size_t>(count + 1));
    // A take of the closed reader is refused; of a reader whose subscriber or participant
    // closed, empty.
    const Taken after = takeFrom(rig.reader);
    EXPECT_EQ(after.isRefused, closing == Closing::Reader);
    EXPECT_EQ(after.samples, 0u);
}

// Takes on a thread of their own in a loop, or in the reader's data-available listener while a
// writer floods, and a close of the reader or of its participant at a random moment, each on a
// new thread, so that every take is the first large one of its thread, whose window is widest.
struct Race {
    Closing closing;
    bool isTakenInListener;
};

void PrintTo(const Race& race, std::ostream* os)
{
    *os << nameOf(race.closing) << (race.isTakenInListener ? ", taken in a listener" : ", taken by a thread");
}

struct TakingListener : dds::sub::DataReaderListener<TestTopic> {
    std::atomic<std::size_t> samples{0};
    void on_data_available(dds::sub::DataReader<TestTopic>& reader) override
    {
        if (!reader.is_nil()) {
            samples += takeFrom(reader).samples;
        }
    }
};

class TakesRacingCloses : public ::testing::TestWithParam<Race> {};

TEST_P(TakesRacingCloses, EveryCloseReturnsAndEveryTakeEnds)
{
    const Race race = GetParam();
    std::mt19937 random(20261228);
    std::uniform_int_distribution<int> delayUs(0, 8000);
    for (int round = 0; round < 15; ++round) {
        TakingListener listener;
        Rig rig("Race" + std::to_string(round), race.isTakenInListener ? &listener : nullptr);
        std::atomic<bool> isStopped{false};
        std::thread feeder;
        std::thread taker;
        // Both stop on every way out, a failed check's included.
        const pelmo::test::EndsFirst stops([&] {
            isStopped = true;
            for (std::thread* t : {&feeder, &taker}) {
                if (t->joinable()) {
                    t->join();
                }
            }
        });
        if (race.isTakenInListener) {
            feeder = std::thread([&] {
                for (int32_t i = 0; !isStopped && rig.write(TestTopic(1, i)); ++i) {
                }
            });
            ASSERT_TRUE(pelmo::test::waitUntil([&] { return listener.samples > 0; }));
        } else {
            rig.fill(20000);
            std::atomic<bool> isTaking{false};
            taker = std::thread([&] {
                isTaking = true;
                while (!isStopped && !takeFrom(rig.reader).isRefused) {
                }
            });
            // The delay counts from the first take, not from the thread's start, which a loaded
            // machine may put off past any delay: else the close would race no take at all.
            ASSERT_TRUE(pelmo::test::waitUntil([&] { return isTaking.load(); }));
        }
        // Only spreads the close over the take; no delay fails a correct close.
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        std::atomic<bool> isClosed{false};
        std::thread closer([&] {
            rig.close(race.closing);
            isClosed = true;
        });
        endUnlessDone(isClosed, "a close racing takes");
        closer.join();
    }
}

INSTANTIATE_TEST_SUITE_P(Closes, TakesRacingCloses,
                         ::testing::Values(Race{Closing::Reader, false}, Race{Closing::Subscriber, false},
                                           Race{Closing::Participant, false}, Race{Closing::Reader, true},
                                           Race{Closing::Subscriber, true}, Race{Closing::Participant, true}),
                         [](const ::testing::TestParamInfo<Race>& info) {
                             return std::string(nameOf(info.param.closing)) +
                                    (info.param.isTakenInListener ? "_takenInAListener" : "_takenByAThread");
                         });

// More threads than cores take the participant's readers in loops while a writer feeds them, and
// the participant closes: the close waits only for the takes that began before it, so it
// returns within a copy per thread however many threads take.
TEST(ManyTakers, LetTheParticipantClose)
{
    const unsigned takers = 4 * std::max(1u, std::thread::hardware_concurrency());
    std::chrono::steady_clock::duration longest{};
    for (int round = 0; round < 5; ++round) {
        Rig rig("ManyTakers" + std::to_string(round));
        std::vector<dds::sub::DataReader<TestTopic>> readers{rig.reader};
        for (int i = 0; i < 3; ++i) {
            readers.emplace_back(rig.subscriber, rig.topic, rig.qos);
        }
        rig.fill(2000);
        std::atomic<bool> isStopped{false};
        std::atomic<unsigned> taking{0};
        std::atomic<bool> isFeeding{false};
        std::vector<std::thread> threads;
        // They stop on every way out, a failed check's included.
        const pelmo::test::EndsFirst stops([&] {
            isStopped = true;
            for (std::thread& t : threads) {
                t.join();
            }
        });
        threads.emplace_back([&] {
            for (int32_t i = 0; !isStopped && rig.write(TestTopic(3, i)); ++i) {
                isFeeding = true;
            }
        });
        for (unsigned t = 0; t < takers; ++t) {
            threads.emplace_back([&, t] {
                dds::sub::DataReader<TestTopic> reader = readers[t % readers.size()];
                ++taking;
                while (!isStopped && !takeFrom(reader).isRefused) {
                }
            });
        }
        // The close comes while every taker takes and the writer feeds, however late a loaded
        // machine starts their threads.
        ASSERT_TRUE(pelmo::test::waitUntil([&] { return taking.load() == takers && isFeeding.load(); }));
        std::atomic<bool> isClosed{false};
        const auto start = std::chrono::steady_clock::now();
        std::thread closer([&] {
            rig.participant.close();
            longest = std::max(longest, std::chrono::steady_clock::now() - start);
            isClosed = true;
        });
        endUnlessDone(isClosed, "a participant's close with many takers");
        closer.join();
    }
    std::cout << "the longest close with " << takers << " takers: "
              << std::chrono::duration_cast<std::chrono::microseconds>(longest).count() / 1000.0 << " ms" << std::endl;
}

// A take's callback closes its reader or its participant: the window has ended before the
// callbacks, so the close waits for nothing of the take.
TEST_P(ACloseInATakesWindow, MayAlsoRunInTheTakesCallback)
{
    const Closing closing = GetParam();
    Rig rig(std::string("Callback") + nameOf(closing));
    rig.fill(100);
    struct Target {
        Rig& rig;
        Closing closing;
        int32_t samples = 0;
    } target{rig, closing};
    std::atomic<bool> isDone{false};
    std::thread taker([&] {
        rig.reader.core()->takePresent(
            [](void* t, void* const*, const dds_sample_info_t*, int32_t count, bool) {
                auto& target = *static_cast<Target*>(t);
                target.samples += count;
                target.rig.close(target.closing);
            },
            &target);
        isDone = true;
    });
    endUnlessDone(isDone, "a take whose callback closes");
    taker.join();
    EXPECT_EQ(target.samples, 101);
    EXPECT_EQ(takeFrom(rig.reader).samples, 0u);
}

// The core runs a local writer's listener for a reader it matched while it deletes that reader,
// and the close waits for the listener: takes there, of the reader going and of another reader
// of the participant, wait for nothing of the close.
struct TakingOnUnmatch : dds::pub::DataWriterListener<TestTopic> {
    std::atomic<dds::sub::DataReader<TestTopic>*> going{nullptr};
    std::atomic<dds::sub::DataReader<TestTopic>*> staying{nullptr};
    std::atomic<std::size_t> samples{0};
    void on_publication_matched(dds::pub::DataWriter<TestTopic>&,
                                const dds::core::status::PublicationMatchedStatus& status) override
    {
        if (status.current_count_change() >= 0) {
            return;
        }
        for (dds::sub::DataReader<TestTopic>* reader : {going.load(), staying.load()}) {
            if (reader != nullptr) {
                samples += takeFrom(*reader).samples;
            }
        }
    }
};

TEST_P(ACloseInATakesWindow, LetsTheListenersItWaitsForTake)
{
    const Closing closing = GetParam();
    TakingOnUnmatch listener;
    Rig rig(std::string("Unmatch") + nameOf(closing));
    dds::sub::DataReader<TestTopic> staying(rig.subscriber, rig.topic, rig.qos);
    dds::pub::DataWriter<TestTopic> watched(rig.publisher, rig.topic, rig.qos, &listener);
    ASSERT_TRUE(pelmo::test::waitUntil([&] { return watched.publication_matched_status().current_count() == 2; }));
    const pelmo_intern_TestTopic sample{7, 70};
    ASSERT_EQ(dds_write(watched.core()->handle(), &sample), DDS_RETCODE_OK);
    ASSERT_TRUE(pelmo::test::waitUntil([&] { return dds_lookup_instance(staying.core()->handle(), &sample) != 0; }));
    listener.going = &rig.reader;
    listener.staying = &staying;
    std::atomic<bool> isClosed{false};
    std::thread closer([&] {
        rig.close(closing);
        isClosed = true;
    });
    endUnlessDone(isClosed, "a close that waits for a listener that takes");
    closer.join();
    if (closing == Closing::Reader) {
        // The staying reader's sample came out, in the listener or here.
        std::size_t takenHere = 0;
        EXPECT_TRUE(pelmo::test::waitUntil([&] {
            takenHere += takeFrom(staying).samples;
            return listener.samples + takenHere == 1;
        }));
    }
    listener.going = nullptr;
    listener.staying = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Closes, ACloseInATakesWindow,
                         ::testing::Values(Closing::Reader, Closing::Subscriber, Closing::Participant),
                         [](const ::testing::TestParamInfo<Closing>& info) { return std::string(nameOf(info.param)); });

}  // namespace
