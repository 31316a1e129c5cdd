// What ends around the layer's listeners: an entity whose last handle goes while its callbacks
// run on other threads, or inside one of them; the process's end while the layer's thread
// holds a deletion that waits for a callback; and a writer whose liveliness-lost callback,
// which the core runs holding the writer, calls that writer.

#include "TopicRig.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <pelmo/dds/core/Exception.hpp>
#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/pub/DataWriterListener.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/dds/sub/DataReaderListener.hpp>
#include <pelmo/idls/vendor/TestTopic.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using pelmo_intern::TestTopic;
using Reader = dds::sub::DataReader<TestTopic>;
using Writer = dds::pub::DataWriter<TestTopic>;
using pelmo::test::TopicRig;
using namespace std::chrono_literals;

// Threads that make and drop writers of the rig's topic in a loop, so that the readers of the
// topic have their subscription-matched callbacks run on those threads.
class MatchingWriters {
public:
    MatchingWriters(TopicRig& rig, int count)
    {
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this, &rig] {
                while (!isStopped_) {
                    Writer(rig.publisher, rig.topic, rig.qos);
                }
            });
        }
    }
    ~MatchingWriters()
    {
        isStopped_ = true;
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    MatchingWriters(const MatchingWriters&) = delete;
    MatchingWriters& operator=(const MatchingWriters&) = delete;

private:
    std::atomic<bool> isStopped_{false};
    std::vector<std::thread> threads_;
};

// Every callback that runs on once its reader's last handle has gone counts as late; a program
// frees such a listener right after, and a late callback would reach freed memory.
std::atomic<int> lateCalls{0};

struct DroppedReaderListener : dds::sub::DataReaderListener<TestTopic> {
    std::atomic<int> calls{0};
    std::atomic<bool> isDropped{false};

    void on_subscription_matched(Reader&, const dds::core::status::SubscriptionMatchedStatus&) override
    {
        if (isDropped) {
            ++lateCalls;
        }
        ++calls;
        // Long enough for the last handle to go meanwhile, now and then.
        std::this_thread::sleep_for(200us);
        if (isDropped) {
            ++lateCalls;
        }
    }
};

TEST(TheLastHandle, OnAnotherThreadLetsNoCallbackReachTheListenerAfterItWent)
{
    TopicRig rig("DroppedReaders");
    MatchingWriters writers(rig, 4);
    lateCalls = 0;
    int calls = 0;
    for (int round = 0; round < 500; ++round) {
        // Declared before its reader, so freed right after the reader's last handle, as a
        // program's member listener is.
        auto listener = std::make_unique<DroppedReaderListener>();
        {
            Reader reader(rig.subscriber, rig.topic, rig.qos, listener.get());
            ASSERT_TRUE(pelmo::test::waitUntil([&] { return listener->calls > 0; }));
        }
        listener->isDropped = true;
        calls += listener->calls;
    }
    EXPECT_EQ(lateCalls.load(), 0) << "of " << calls << " callbacks";
}

// Drops its reader's last handle inside its first armed callback, on whichever thread runs it.
struct SelfDroppingListener : dds::sub::DataReaderListener<TestTopic> {
    std::mutex mutex;
    std::optional<Reader> reader;
    std::atomic<bool> isArmed{false};
    std::atomic<bool> isDropped{false};
    std::atomic<int> lateCalls{0};
    dds_entity_t dropped = 0;

    void on_subscription_matched(Reader&, const dds::core::status::SubscriptionMatchedStatus&) override
    {
        if (isDropped) {
            ++lateCalls;
            return;
        }
        if (!isArmed.exchange(false)) {
            return;
        }
        std::optional<Reader> last;
        {
            std::lock_guard<std::mutex> lock(mutex);
            last.swap(reader);
        }
        dropped = last->core()->handle();
        last.reset();
        isDropped = true;
    }
};

TEST(TheLastHandle, InsideACallbackEndsTheEntityOnceItReturnedAndLetsNoLaterOneIn)
{
    TopicRig rig("SelfDroppedReaders");
    MatchingWriters writers(rig, 4);
    for (int round = 0; round < 100; ++round) {
        SelfDroppingListener listener;
        {
            std::lock_guard<std::mutex> lock(listener.mutex);
            listener.reader.emplace(rig.subscriber, rig.topic, rig.qos, &listener);
        }
        listener.isArmed = true;
        ASSERT_TRUE(pelmo::test::waitUntil([&] { return listener.isDropped.load(); }));
        // Deleted on the layer's thread once the callback has returned; the listener may go then.
        ASSERT_TRUE(pelmo::test::waitUntil([&] { return dds_get_parent(listener.dropped) < 0; }));
        EXPECT_EQ(listener.lateCalls.load(), 0) << "round " << round;
    }
}

// The process's end. A role runs as a process of its own, and ends it with std::exit, which
// destroys the static objects as a return from main does.

// A reader whose data-available callback drops the last handle of the writer matched to it,
// whose deletion on the layer's thread then waits for this callback to return (the writer's
// unmatch changes the reader's status), and ends the process right there.
struct ExitingListener : dds::sub::DataReaderListener<TestTopic> {
    std::optional<Writer> writer;
    void on_data_available(Reader&) override
    {
        const dds_entity_t handle = writer->core()->handle();
        writer.reset();
        // Its deletion has begun once the core no longer knows the handle.
        if (!pelmo::test::waitUntil([&] { return dds_get_parent(handle) < 0; })) {
            std::exit(1);
        }
        std::cout << "exiting" << std::endl;
        std::exit(3);
    }
};

PELMO_PEER_ROLE(exitInAListener)
{
    TopicRig rig("ExitInAListener");
    ExitingListener listener;
    Reader reader(rig.subscriber, rig.topic, rig.qos, &listener);
    listener.writer.emplace(rig.publisher, rig.topic, rig.qos);
    Writer trigger(rig.publisher, rig.topic, rig.qos);
    std::thread([&] { trigger.write(TestTopic(1, 1)); }).detach();
    std::this_thread::sleep_for(60s);
    return 1;
}

TEST(TheProcessEnd, ByExitInsideAListenerThatADeletionWaitsForEnds)
{
    pelmo::test::PeerProcess peer("exitInAListener");
    ASSERT_TRUE(peer.waitForLine("exiting"));
    EXPECT_EQ(peer.waitForExit(), 3);
}

// Readers whose data-available callbacks run all the time, inside the writes of four threads.
// One callback drops the last handle of every reader, so that the layer's thread deletes them
// one after the other, each once its callbacks have returned; the process ends meanwhile.
struct BusyListener : dds::sub::DataReaderListener<TestTopic> {
    void on_data_available(Reader& reader) override
    {
        (void)reader.take();
        ++calls;
        if (readers != nullptr && !isDropped.exchange(true)) {
            std::lock_guard<std::mutex> lock(*mutex);
            readers->clear();
        }
    }
    std::atomic<int> calls{0};
    std::mutex* mutex = nullptr;
    std::vector<Reader>* readers = nullptr;
    std::atomic<bool> isDropped{false};
};

PELMO_PEER_ROLE(endWithDeletionsQueued)
{
    // Never destroyed: the writing threads go on until the process has ended.
    auto* rig = new TopicRig("EndWithDeletionsQueued");
    auto* listeners = new std::vector<BusyListener>(16);
    auto* mutex = new std::mutex;
    auto* readers = new std::vector<Reader>;
    {
        std::lock_guard<std::mutex> lock(*mutex);
        for (BusyListener& listener : *listeners) {
            readers->emplace_back(rig->subscriber, rig->topic, rig->qos, &listener);
        }
    }
    for (int i = 0; i < 4; ++i) {
        std::thread([rig, i] {
            Writer writer(rig->publisher, rig->topic, rig->qos);
            for (int32_t n = 0;; ++n) {
                writer.write(TestTopic(i, n));
            }
        }).detach();
    }
    BusyListener& first = listeners->front();
    if (!pelmo::test::waitUntil([&] { return first.calls > 100; })) {
        return 1;
    }
    first.mutex = mutex;
    first.readers = readers;
    if (!pelmo::test::waitUntil([&] { return first.isDropped.load(); })) {
        return 1;
    }
    std::cout << "ending" << std::endl;
    std::exit(0);
}

TEST(TheProcessEnd, WithDeletionsQueuedWhileThreadsWriteEndsWithoutWaitingForThemAll)
{
    pelmo::test::PeerProcess peer("endWithDeletionsQueued");
    ASSERT_TRUE(peer.waitForLine("ending"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(peer.waitForExit(), 0);
    std::cout << "the process ended " << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
              << " s after it began to" << std::endl;
}

// A writer whose liveliness the program asserts by writing, and which loses it 100 ms after
// its last write.
struct ManualLiveliness {
    void applyTo(dds_qos_t* qos) const { dds_qset_liveliness(qos, DDS_LIVELINESS_MANUAL_BY_TOPIC, DDS_MSECS(100)); }
};

enum class Answer { None, Returns, Refused, Fails };

// Calls its writer inside its first liveliness-lost callback.
struct LivelinessLostListener : dds::pub::DataWriterListener<TestTopic> {
    std::atomic<bool> isArmed{false};
    std::atomic<bool> isDone{false};
    std::atomic<bool>* isOtherWriting = nullptr;
    dds::core::InstanceHandle instance = dds::core::InstanceHandle::nil();
    Answer write = Answer::None;
    Answer dispose = Answer::None;
    Answer unregister = Answer::None;
    Answer lookUp = Answer::None;
    Answer status = Answer::None;
    std::string texts;

    template <typename Call>
    Answer answerOf(Call call)
    {
        try {
            call();
            return Answer::Returns;
        } catch (const dds::core::Exception& e) {
            texts += std::string(e.what()) + "\n";
            return e.code() == DDS_RETCODE_ILLEGAL_OPERATION ? Answer::Refused : Answer::Fails;
        }
    }

    void on_liveliness_lost(Writer& writer, const dds::core::status::LivelinessLostStatus&) override
    {
        if (!isArmed.exchange(false)) {
            return;
        }
        if (isOtherWriting != nullptr) {
            // The other thread's write then waits in the core for this callback.
            (void)pelmo::test::waitUntil([&] { return isOtherWriting->load(); });
            std::this_thread::sleep_for(50ms);
        }
        const TestTopic sample(1, 2);
        write = answerOf([&] { writer.write(sample); });
        dispose = answerOf([&] { writer.dispose_instance(instance); });
        unregister = answerOf([&] { writer.unregister_instance(instance); });
        lookUp = answerOf([&] { (void)writer.lookup_instance(sample); });
        status = answerOf([&] { (void)writer.publication_matched_status(); });
        isDone = true;
    }
};

class ALivelinessLostCallback : public ::testing::TestWithParam<bool> {};

TEST_P(ALivelinessLostCallback, IsRefusedEveryCallOfItsWriter)
{
    const bool isOtherWriting = GetParam();
    LivelinessLostListener listener;
    std::atomic<bool> otherWrites{false};
    if (isOtherWriting) {
        listener.isOtherWriting = &otherWrites;
    }
    TopicRig rig(isOtherWriting ? "LivelinessLostWhileWriting" : "LivelinessLost");
    dds::core::Qos writerQos = rig.qos;
    writerQos << ManualLiveliness();
    Writer writer(rig.publisher, rig.topic, writerQos, &listener);
    Reader reader(rig.subscriber, rig.topic, rig.qos);
    writer.write(TestTopic(1, 1));
    listener.instance = writer.lookup_instance(TestTopic(1, 1));
    listener.isArmed = true;
    std::thread other;
    if (isOtherWriting) {
        other = std::thread([&] {
            std::this_thread::sleep_for(150ms);
            otherWrites = true;
            writer.write(TestTopic(1, 3));
        });
    }
    pelmo::test::endUnlessDone([&] { return listener.isDone.load(); }, "the calls of a liveliness-lost callback");
    if (other.joinable()) {
        other.join();
    }
    EXPECT_EQ(listener.write, Answer::Refused) << listener.texts;
    EXPECT_EQ(listener.dispose, Answer::Refused) << listener.texts;
    EXPECT_EQ(listener.unregister, Answer::Refused) << listener.texts;
    EXPECT_EQ(listener.lookUp, Answer::Refused) << listener.texts;
    EXPECT_EQ(listener.status, Answer::Refused) << listener.texts;
    std::atomic<bool> isClosed{false};
    std::thread closing([&] {
        rig.participant.close();
        isClosed = true;
    });
    pelmo::test::endUnlessDone([&] { return isClosed.load(); }, "the close of the participant");
    closing.join();
}

INSTANTIATE_TEST_SUITE_P(Writers, ALivelinessLostCallback, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WhileAnotherThreadWrites" : "Alone";
                         });

}  // namespace
