// A write, dispose or unregistration goes out once to every matched reader, in this process
// and in another, however long a reader of this process whose history is full holds it, and
// however long a stopped reader of another process does: the readers count each sample once,
// and the core logs no delivery error for a wait the program asked to be unbounded. And the
// layer's writers send through the core's own serialised form of every topic type.

#include "TopicRig.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <pelmo/dds/core/Exception.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/dds/topic/Topic.hpp>
#include <pelmo/dds/topic/TypeSupport.hpp>
#include <pelmo/idls/vendor/TestTopic.hpp>

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using pelmo_intern::TestTopic;
using Reader = dds::sub::DataReader<TestTopic>;
using Writer = dds::pub::DataWriter<TestTopic>;
using pelmo::test::PeerProcess;
using pelmo::test::TopicRig;
using namespace std::chrono_literals;

// A stopped or dead peer stays matched far longer than the waits below.
const bool kLongLease = pelmo::test::withLongLease();

constexpr const char* kTopic = "SendOnce";

// The resource limits of a reader, through a policy of the program's own.
struct ResourceLimits {
    int32_t samples;
    int32_t instances;
    void applyTo(dds_qos_t* qos) const { dds_qset_resource_limits(qos, samples, instances, DDS_LENGTH_UNLIMITED); }
};

struct Blocking {
    dds::core::Duration time;
    void applyTo(dds_qos_t* qos) const
    {
        dds_qset_reliability(qos, DDS_RELIABILITY_RELIABLE, time.is_infinite() ? DDS_INFINITY : time.nanoseconds());
    }
};

// One line per sample taken: "S key value" for one that carries data, "I key" for one that
// only tells of its instance's end, which a reader takes or not depending on when it took last.
std::string lineOf(const dds::sub::Sample<TestTopic>& sample)
{
    std::ostringstream line;
    if (sample.info().valid()) {
        line << "S " << sample.data().id() << ' ' << sample.data().val();
    } else {
        line << "I " << sample.data().id();
    }
    return line.str();
}

}  // namespace

// A reader of the topic in another process that prints every sample it takes.
PELMO_PEER_ROLE(counter)
{
    TopicRig rig(kTopic);
    Reader reader(rig.subscriber, rig.topic, rig.qos);
    std::cout << "ready" << std::endl;
    for (;;) {
        for (const auto& sample : reader.take()) {
            std::cout << lineOf(sample) << std::endl;
        }
        std::this_thread::sleep_for(1ms);
    }
}

namespace {

// Counts the core's delivery errors, from its log, while it lives.
class DeliveryErrors {
public:
    DeliveryErrors() { dds_set_log_sink(&DeliveryErrors::write, this); }
    ~DeliveryErrors() { dds_set_log_sink(nullptr, nullptr); }
    DeliveryErrors(const DeliveryErrors&) = delete;
    DeliveryErrors& operator=(const DeliveryErrors&) = delete;
    int count() const { return count_; }

private:
    static void write(void* self, const dds_log_data_t* data)
    {
        if (std::string(data->message, data->size).find("could not deliver") != std::string::npos) {
            ++static_cast<DeliveryErrors*>(self)->count_;
        }
    }
    std::atomic<int> count_{0};
};

enum class Op { Write, DisposeByKey, UnregisterByHandle, DisposeByHandle };

enum class Holder {
    LocalFullBySamples,    // a reader here with room for two samples, which takes nothing meanwhile
    LocalFullByInstances,  // a reader here with room for one instance
    StoppedRemote          // a reader of another process, stopped
};

struct Case {
    const char* name;
    bool isUnbounded;
    Op op;
    Holder holder;
    bool isHolderFirst;  // the local holder made before the other reader of this process
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// The other readers' counts of each line, once the marker written after the sends has reached
// them: a sample the writer sent twice is counted twice.
using Counts = std::map<std::string, int>;

Counts countOf(const std::vector<std::string>& lines)
{
    Counts counts;
    for (const std::string& line : lines) {
        if (line.rfind("S ", 0) == 0) {
            ++counts[line];
        }
    }
    return counts;
}

class SendOnce : public ::testing::TestWithParam<Case> {};

TEST_P(SendOnce, ReachesEveryOtherReaderOnceWithoutADeliveryError)
{
    const Case& c = GetParam();
    ASSERT_TRUE(kLongLease);
    DeliveryErrors errors;
    PeerProcess remote("counter");
    ASSERT_TRUE(remote.waitForLine("ready"));
    std::optional<PeerProcess> stopped;
    if (c.holder == Holder::StoppedRemote) {
        stopped.emplace("counter");
        ASSERT_TRUE(stopped->waitForLine("ready"));
    }
    TopicRig rig(kTopic);
    dds::core::Qos writerQos = rig.qos;
    writerQos << Blocking{c.isUnbounded ? dds::core::Duration::infinite() : dds::core::Duration::from_millisecs(300)};
    Writer writer(rig.publisher, rig.topic, writerQos);
    dds::core::Qos holderQos = rig.qos;
    holderQos << (c.holder == Holder::LocalFullByInstances ? ResourceLimits{DDS_LENGTH_UNLIMITED, 1}
                                                            : ResourceLimits{2, DDS_LENGTH_UNLIMITED});
    std::optional<Reader> holder;
    std::optional<Reader> other;
    const bool isLocalHolder = c.holder != Holder::StoppedRemote;
    if (isLocalHolder && c.isHolderFirst) {
        holder.emplace(rig.subscriber, rig.topic, holderQos);
    }
    other.emplace(rig.subscriber, rig.topic, rig.qos);
    if (isLocalHolder && !c.isHolderFirst) {
        holder.emplace(rig.subscriber, rig.topic, holderQos);
    }
    const int32_t readers = 2 + (isLocalHolder ? 1 : 0) + (stopped ? 1 : 0);
    ASSERT_TRUE(pelmo::test::waitUntil([&] { return writer.publication_matched_status().current_count() == readers; },
                                       30s))
        << "the writer never matched every reader";

    // What the holder keeps until it is full: keys 1 and 2 (by samples), or key 1 (by
    // instances, whose sends are all of new keys); the removals act on them.
    std::vector<dds::core::InstanceHandle> handles;
    for (int32_t id = 1; id <= (c.holder == Holder::LocalFullByInstances ? 1 : 2); ++id) {
        writer.write(TestTopic(id, 10 * id));
        handles.push_back(writer.lookup_instance(TestTopic(id, 0)));
    }
    if (stopped) {
        ASSERT_EQ(kill(stopped->pid(), SIGSTOP), 0);
    }
    // Each send here has to wait for the holder: one more sample where it has room for two,
    // a new key where it has room for one instance, and, for the stopped reader, enough to
    // fill the writer's history.
    const int sends = c.holder == Holder::StoppedRemote ? 10000 : 4;
    std::atomic<int> sent{0};
    std::atomic<int> timedOut{0};
    std::thread sender([&] {
        for (int i = 0; i < sends; ++i) {
            try {
                switch (c.op) {
                case Op::Write:
                    writer.write(TestTopic(3 + i % 4, 100 + i));
                    break;
                case Op::DisposeByKey: {
                    const TestTopic key(1 + i % 2, 0);
                    (void)writer.core()->removeValue(dds::topic::typeSupport<TestTopic>(), &key);
                    writer.write(TestTopic(1 + i % 2, 200 + i));
                    break;
                }
                case Op::UnregisterByHandle:
                    writer.unregister_instance(handles[static_cast<std::size_t>(i % 2)]);
                    writer.write(TestTopic(1 + i % 2, 300 + i));
                    handles[static_cast<std::size_t>(i % 2)] = writer.lookup_instance(TestTopic(1 + i % 2, 0));
                    break;
                case Op::DisposeByHandle:
                    writer.dispose_instance(handles[static_cast<std::size_t>(i % 2)]);
                    writer.write(TestTopic(1 + i % 2, 400 + i));
                    break;
                }
            } catch (const dds::core::TimeoutError&) {
                ++timedOut;
            }
            ++sent;
        }
    });
    // The holder takes nothing for a while, long past the core's own waits of a send.
    std::this_thread::sleep_for(1500ms);
    if (stopped) {
        kill(stopped->pid(), SIGCONT);
    }
    const bool isDone = pelmo::test::waitUntil([&] {
        if (holder) {
            (void)holder->take();
        }
        return sent == sends;
    }, 120s, 5ms);
    pelmo::test::endUnlessDone([&] { return isDone; }, "the sends that waited for the holder");
    sender.join();
    // The marker, written once the holder has gone, reaches every reader.
    holder.reset();
    writer.write(TestTopic(99, 99));

    std::vector<std::string> here;
    ASSERT_TRUE(pelmo::test::waitUntil([&] {
        for (const auto& sample : other->take()) {
            here.push_back(lineOf(sample));
        }
        return !here.empty() && here.back() == "S 99 99";
    }, 60s)) << "the marker never reached the other reader here";
    ASSERT_TRUE(remote.waitForLine("S 99 99", 60s)) << "the marker never reached the other process";

    const Counts local = countOf(here);
    const Counts far = countOf(remote.lines());
    for (const Counts* counts : {&local, &far}) {
        for (const auto& [line, count] : *counts) {
            EXPECT_EQ(count, 1) << (counts == &local ? "here: " : "in another process: ") << line;
        }
    }
    if (c.isUnbounded) {
        // A send that timed out reached no reader of this process after the full one.
        EXPECT_EQ(local, far) << "the readers here and in another process took different samples";
        EXPECT_EQ(timedOut, 0);
        EXPECT_EQ(errors.count(), 0) << "the core logged delivery errors for a wait asked to be unbounded";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SendOnce,
    ::testing::Values(
        Case{"UnboundedWriteHeldBySamplesFirst", true, Op::Write, Holder::LocalFullBySamples, true},
        Case{"UnboundedWriteHeldBySamplesAfter", true, Op::Write, Holder::LocalFullBySamples, false},
        Case{"UnboundedDisposeByKeyHeldBySamples", true, Op::DisposeByKey, Holder::LocalFullBySamples, true},
        Case{"UnboundedUnregisterByHandleHeldBySamples", true, Op::UnregisterByHandle, Holder::LocalFullBySamples,
             false},
        Case{"UnboundedDisposeByHandleHeldBySamples", true, Op::DisposeByHandle, Holder::LocalFullBySamples, true},
        Case{"FiniteWriteHeldByInstancesFirst", false, Op::Write, Holder::LocalFullByInstances, true},
        Case{"FiniteWriteHeldByInstancesAfter", false, Op::Write, Holder::LocalFullByInstances, false},
        Case{"UnboundedWriteHeldByAStoppedPeer", true, Op::Write, Holder::StoppedRemote, false},
        Case{"UnboundedDisposeByHandleHeldByAStoppedPeer", true, Op::DisposeByHandle, Holder::StoppedRemote, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The layer's writers send through the core's own serialised form of the type: of a keyed and
// a keyless type, in the kit's QoS and in the core's default.
TEST(TheTopicsSertype, IsTheCoresOwn)
{
    TopicRig rig("SendOnceSertype");
    EXPECT_NE(rig.topic.core()->sertype(), nullptr);
    dds::topic::Topic<TestTopic> plain(rig.participant, "SendOnceSertypePlain");
    EXPECT_NE(plain.core()->sertype(), nullptr);
}

}  // namespace
