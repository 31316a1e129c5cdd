// Copies of reader and writer handles that callbacks keep beyond the callback, while the
// program's only handle of the entity goes inside that callback: each entity ends once, and
// its core is freed once, wherever and whenever the copies go (inside another reader's
// callback, inside a writer's matched callback, inside the next kept entity's callback, on a
// plain thread, during the process's end), while other threads make and drop readers and
// writers. And the parents: the participant leaves the domain with the program's last handles,
// whatever copies callbacks keep of its children.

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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <iostream>
#include <iterator>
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
using pelmo::test::participantsInDomain;
using namespace std::chrono_literals;

// Threads that run until the object goes.
class Loops {
public:
    Loops() = default;
    ~Loops() { stop(); }
    Loops(const Loops&) = delete;
    Loops& operator=(const Loops&) = delete;

    template <typename Step>
    void add(Step step)
    {
        threads_.emplace_back([this, step]() mutable {
            while (!isStopped_) {
                step();
            }
        });
    }

    void stop()
    {
        isStopped_ = true;
        for (std::thread& thread : threads_) {
            thread.join();
        }
        threads_.clear();
    }

private:
    std::atomic<bool> isStopped_{false};
    std::vector<std::thread> threads_;
};

// The copies callbacks keep. Each goes once its entity has been deleted, so that it is the
// core's last hold then.
class Bin {
public:
    template <typename Handle>
    void put(const Handle& handle)
    {
        Copy copy{handle.core()->handle(), std::make_shared<Handle>(handle)};
        std::lock_guard<std::mutex> lock(mutex_);
        copies_.push_back(std::move(copy));
    }

    // Outside the lock: a copy's end may run a deletion here.
    void empty(bool all = false)
    {
        std::vector<Copy> ended;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto kept = std::partition(copies_.begin(), copies_.end(),
                                       [&](const Copy& copy) { return !all && dds_get_parent(copy.entity) > 0; });
            ended.assign(std::make_move_iterator(kept), std::make_move_iterator(copies_.end()));
            copies_.erase(kept, copies_.end());
        }
        emptied_ += ended.size();
    }

    std::size_t emptied() const { return emptied_; }

private:
    struct Copy {
        dds_entity_t entity;
        std::shared_ptr<void> handle;
    };

    std::mutex mutex_;
    std::vector<Copy> copies_;
    std::atomic<std::size_t> emptied_{0};
};

enum class Kept { Reader, Writer };

enum class DroppedIn { AnotherReadersCallback, AWritersMatchedCallback, TheNextKeptCallback, APlainThread };

// Keeps a copy of the handle its first armed callback receives, then drops the program's only
// handle of the entity there: a reader's data-available callback, a writer's
// publication-matched one.
template <typename Handle>
struct KeepingListener {
    std::mutex mutex;
    std::optional<Handle> program;
    std::atomic<bool> isArmed{false};
    std::atomic<bool> isDropped{false};
    std::atomic<int> lateCalls{0};
    dds_entity_t entity = 0;
    Bin* bin = nullptr;
    bool emptiesBin = false;
    std::chrono::microseconds pause{0};

    void keep(Handle& handle)
    {
        if (isDropped) {
            ++lateCalls;
            return;
        }
        if (!isArmed.exchange(false)) {
            return;
        }
        if (emptiesBin) {
            bin->empty();
        }
        bin->put(handle);
        std::optional<Handle> last;
        {
            std::lock_guard<std::mutex> lock(mutex);
            last.swap(program);
        }
        last.reset();
        std::this_thread::sleep_for(pause);
        isDropped = true;
    }
};

struct KeepingReaderListener : dds::sub::DataReaderListener<TestTopic>, KeepingListener<Reader> {
    void on_data_available(Reader& reader) override
    {
        (void)reader.take();
        keep(reader);
    }
};

struct KeepingWriterListener : dds::pub::DataWriterListener<TestTopic>, KeepingListener<Writer> {
    void on_publication_matched(Writer& writer, const dds::core::status::PublicationMatchedStatus&) override
    {
        keep(writer);
    }
};

struct EmptyingReaderListener : dds::sub::DataReaderListener<TestTopic> {
    Bin* bin = nullptr;
    void on_data_available(Reader& reader) override
    {
        (void)reader.take();
        bin->empty();
    }
};

struct EmptyingWriterListener : dds::pub::DataWriterListener<TestTopic> {
    Bin* bin = nullptr;
    void on_publication_matched(Writer&, const dds::core::status::PublicationMatchedStatus&) override { bin->empty(); }
};

// Where the copies go, running until it is destroyed.
class Emptier {
public:
    Emptier(DroppedIn where, TopicRig& rig, Bin& bin) : drain_(rig.participant, "Drain", rig.qos)
    {
        readerListener_.bin = &bin;
        writerListener_.bin = &bin;
        switch (where) {
        case DroppedIn::AnotherReadersCallback:
            reader_.emplace(rig.subscriber, drain_, rig.qos, &readerListener_);
            writer_.emplace(rig.publisher, drain_, rig.qos);
            loops_.add([this] {
                writer_->write(TestTopic(1, 1));
                std::this_thread::sleep_for(500us);
            });
            break;
        case DroppedIn::AWritersMatchedCallback:
            writer_.emplace(rig.publisher, drain_, rig.qos, &writerListener_);
            loops_.add([this, &rig] { Reader(rig.subscriber, drain_, rig.qos); });
            break;
        case DroppedIn::TheNextKeptCallback:
            break;
        case DroppedIn::APlainThread:
            loops_.add([&bin] {
                bin.empty();
                std::this_thread::sleep_for(500us);
            });
            break;
        }
    }
    ~Emptier() { loops_.stop(); }

private:
    dds::topic::Topic<TestTopic> drain_;
    EmptyingReaderListener readerListener_;
    EmptyingWriterListener writerListener_;
    std::optional<Reader> reader_;
    std::optional<Writer> writer_;
    Loops loops_;
};

struct Case {
    const char* name;
    Kept kept;
    DroppedIn droppedIn;
};

// Makes `count` kept entities of the rig's topic, a few in flight at a time, while other
// threads make and drop readers and writers of the topic (whose matches run the kept writers'
// callbacks) and three write on (whose samples run the kept readers' callbacks).
template <typename Handle, typename Listener>
void keepCopies(TopicRig& rig, Bin& bin, bool emptiesBin, int count, std::chrono::microseconds pause,
                std::deque<Listener>& listeners)
{
    constexpr int inFlight = 64;
    std::deque<Writer> feeders;
    for (int i = 0; i < 3; ++i) {
        feeders.emplace_back(rig.publisher, rig.topic, rig.qos);
    }
    Loops churn;
    for (int i = 0; i < 2; ++i) {
        churn.add([&rig] { Reader(rig.subscriber, rig.topic, rig.qos); });
        churn.add([&rig] { Writer(rig.publisher, rig.topic, rig.qos); });
    }
    for (Writer& feeder : feeders) {
        churn.add([&feeder] {
            feeder.write(TestTopic(2, 2));
            std::this_thread::sleep_for(200us);
        });
    }
    for (int i = 0; i < count; ++i) {
        Listener& listener = listeners.emplace_back();
        listener.bin = &bin;
        listener.emptiesBin = emptiesBin;
        listener.pause = pause;
        {
            std::lock_guard<std::mutex> lock(listener.mutex);
            if constexpr (std::is_same_v<Handle, Reader>) {
                listener.program.emplace(rig.subscriber, rig.topic, rig.qos, &listener);
            } else {
                listener.program.emplace(rig.publisher, rig.topic, rig.qos, &listener);
            }
            listener.entity = listener.program->core()->handle();
        }
        listener.isArmed = true;
        // Some in flight at a time, so that the layer's thread has a queue to walk.
        if (i >= inFlight) {
            Listener& earlier = listeners[static_cast<std::size_t>(i - inFlight)];
            ASSERT_TRUE(pelmo::test::waitUntil([&] { return earlier.isDropped.load(); }, 60s))
                << "kept entity " << i - inFlight;
        }
    }
    for (Listener& listener : listeners) {
        ASSERT_TRUE(pelmo::test::waitUntil([&] { return listener.isDropped.load(); }, 60s));
    }
}

template <typename Listener>
void expectAllEnded(std::deque<Listener>& listeners)
{
    int late = 0;
    for (Listener& listener : listeners) {
        // Deleted on the layer's thread once the callback that dropped it has returned.
        ASSERT_TRUE(pelmo::test::waitUntil([&] { return dds_get_parent(listener.entity) < 0; }, 60s));
        late += listener.lateCalls;
    }
    EXPECT_EQ(late, 0);
}

class KeptCopies : public ::testing::TestWithParam<Case> {};

TEST_P(KeptCopies, EndEachEntityOnceAndFreeItsCoreOnce)
{
    const Case& c = GetParam();
    const int count = c.kept == Kept::Reader ? 1000 : 2000;
    TopicRig rig(std::string("Kept") + c.name);
    Bin bin;
    std::deque<KeepingReaderListener> readerListeners;
    std::deque<KeepingWriterListener> writerListeners;
    {
        Emptier emptier(c.droppedIn, rig, bin);
        const bool emptiesBin = c.droppedIn == DroppedIn::TheNextKeptCallback;
        if (c.kept == Kept::Reader) {
            keepCopies<Reader>(rig, bin, emptiesBin, count, 0us, readerListeners);
        } else {
            // Its deletion waits for the callback that dropped it: the ends of others queue up
            // behind it meanwhile.
            keepCopies<Writer>(rig, bin, emptiesBin, count, 200us, writerListeners);
        }
    }
    bin.empty(true);
    EXPECT_EQ(bin.emptied(), static_cast<std::size_t>(count));
    expectAllEnded(readerListeners);
    expectAllEnded(writerListeners);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, KeptCopies,
    ::testing::Values(Case{"ReadersInAnotherReadersCallback", Kept::Reader, DroppedIn::AnotherReadersCallback},
                      Case{"ReadersInAWritersMatchedCallback", Kept::Reader, DroppedIn::AWritersMatchedCallback},
                      Case{"ReadersInTheNextReadersCallback", Kept::Reader, DroppedIn::TheNextKeptCallback},
                      Case{"ReadersOnAPlainThread", Kept::Reader, DroppedIn::APlainThread},
                      Case{"WritersInAReadersCallback", Kept::Writer, DroppedIn::AnotherReadersCallback},
                      Case{"WritersInAWritersMatchedCallback", Kept::Writer, DroppedIn::AWritersMatchedCallback},
                      Case{"WritersInTheNextWritersCallback", Kept::Writer, DroppedIn::TheNextKeptCallback},
                      Case{"WritersOnAPlainThread", Kept::Writer, DroppedIn::APlainThread}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The same shape while the process returns from main: what the copies still hold goes with the
// static objects, as the layer's thread stops.
PELMO_PEER_ROLE(returnWithCopiesKept)
{
    // The threads go on until the process has ended: what they use is never destroyed.
    auto* rig = new TopicRig("KeptAtTheEnd");
    static Bin bin;
    auto* readerListeners = new std::deque<KeepingReaderListener>;
    auto* emptier = new Emptier(DroppedIn::AnotherReadersCallback, *rig, bin);
    (void)emptier;
    auto* feeder = new Writer(rig->publisher, rig->topic, rig->qos);
    std::thread([feeder] {
        for (;;) {
            feeder->write(TestTopic(2, 2));
            std::this_thread::sleep_for(200us);
        }
    }).detach();
    for (int i = 0; i < 500; ++i) {
        KeepingReaderListener& listener = readerListeners->emplace_back();
        listener.bin = &bin;
        {
            std::lock_guard<std::mutex> lock(listener.mutex);
            listener.program.emplace(rig->subscriber, rig->topic, rig->qos, &listener);
        }
        listener.isArmed = true;
    }
    // Some still queued for the layer's thread, some of their copies still kept.
    if (!pelmo::test::waitUntil([&] { return (*readerListeners)[250].isDropped.load(); }, 60s)) {
        return 1;
    }
    std::cout << "returning" << std::endl;
    return 0;
}

TEST(KeptCopiesAtTheProcessEnd, GoWithItWhenItReturnsFromMain)
{
    pelmo::test::PeerProcess peer("returnWithCopiesKept");
    ASSERT_TRUE(peer.waitForLine("returning", 60s));
    EXPECT_EQ(peer.waitForExit(60s), 0);
}

// Keeps a copy of its reader from the first sample on.
struct CopyKeepingListener : dds::sub::DataReaderListener<TestTopic> {
    std::mutex mutex;
    std::optional<Reader> copy;
    std::atomic<bool> hasCopy{false};
    void on_data_available(Reader& reader) override
    {
        (void)reader.take();
        std::lock_guard<std::mutex> lock(mutex);
        if (!copy) {
            copy.emplace(reader);
            hasCopy = true;
        }
    }
};

TEST(TheParentsOfAKeptCopy, EndWithTheProgramsLastHandlesOfThem)
{
    ASSERT_EQ(participantsInDomain(), 0);
    CopyKeepingListener listener;
    dds_entity_t participant = 0;
    {
        TopicRig rig("KeptChild");
        participant = rig.participant.core()->handle();
        Reader reader(rig.subscriber, rig.topic, rig.qos, &listener);
        Writer writer(rig.publisher, rig.topic, rig.qos);
        writer.write(TestTopic(1, 1));
        ASSERT_TRUE(pelmo::test::waitUntil([&] { return listener.hasCopy.load(); }));
        ASSERT_EQ(participantsInDomain(), 1);
    }
    EXPECT_EQ(participantsInDomain(), 0);
    EXPECT_LT(dds_get_parent(participant), 0);
    // The copy keeps memory only: its calls throw, and its topic's too.
    std::lock_guard<std::mutex> lock(listener.mutex);
    try {
        (void)listener.copy->take();
        ADD_FAILURE() << "a take on the copy of an ended reader returned";
    } catch (const dds::core::Exception& e) {
        EXPECT_EQ(e.code(), DDS_RETCODE_ALREADY_DELETED);
    }
    dds::topic::Topic<TestTopic> topic = listener.copy->topic();
    EXPECT_TRUE(topic.core()->closed());
    listener.copy.reset();
}

}  // namespace
