// Takes through the layer's reader that cannot make room for every sample its reader holds:
// the buffers cannot grow inside a take's window, or no large block can be had. A take gets
// what fits and returns it, the next take gets the rest, and the samples keep the states the
// core reports, which the user of the reader sees.

#include "KitQos.hpp"
#include "LayerTestTypes.hpp"

#include <RefusedAllocations.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/idls/vendor/TestTopic.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

using pelmo_intern::TestTopic;
using dds::sub::status::SampleState;

// A participant with a reader and a writer of each topic a test names.
class TakeRoom : public ::testing::Test {
protected:
    template <typename T>
    struct Pair {
        Pair(TakeRoom& rig, const std::string& name)
            : topic(rig.participant, name, rig.qos),
              reader(rig.subscriber, topic, rig.qos),
              writer(rig.publisher, topic, rig.qos)
        {
        }
        dds::topic::Topic<T> topic;
        dds::sub::DataReader<T> reader;
        dds::pub::DataWriter<T> writer;
    };

    // Until a sample of `id` written last is in the reader: a writer's samples arrive in order.
    static bool awaitInstance(const Pair<TestTopic>& pair, int32_t id)
    {
        const pelmo_intern_TestTopic key{id, 0};
        return pelmo::test::waitUntil(
            [&] { return dds_lookup_instance(pair.reader.core()->handle(), &key) != DDS_HANDLE_NIL; });
    }

    // The takes of a test run on a thread of its own, whose buffers no other test grew.
    static void onNewThread(const std::function<void()>& takes) { std::thread(takes).join(); }

    ~TakeRoom() override
    {
        pelmo::test::refuseGrowthInTakeWindows(false);
        pelmo::test::refuseAllocationsAbove(0);
    }

    dds::core::Qos qos = pelmo::test::kitEntityQos(false);
    dds::domain::DomainParticipant participant{static_cast<uint32_t>(pelmo::test::testDomain())};
    dds::pub::Publisher publisher{participant};
    dds::sub::Subscriber subscriber{participant};
};

// The takes are cut inside a life of an instance and between instances; every sample left in
// the reader is one the program has not read.
TEST_F(TakeRoom, ATakeCutShortReturnsWhatItTookAndMarksNothingRead)
{
    Pair<TestTopic> pair(*this, "CutTakes");
    std::map<int32_t, std::vector<int32_t>> written;
    for (int32_t val = 0; val < 300; ++val) {
        const int32_t id = val < 200 ? 1 : 2 + val % 3;
        pair.writer.write(TestTopic(id, val));
        written[id].push_back(val);
    }
    pair.writer.write(TestTopic(9, 0));
    written[9].push_back(0);
    ASSERT_TRUE(awaitInstance(pair, 9));

    pelmo::test::refuseGrowthInTakeWindows(true);
    std::map<int32_t, std::vector<int32_t>> taken;
    int takes = 0;
    int thrown = 0;
    int read = 0;
    // Ends with the first empty take; a take that loses its samples throws on the way.
    onNewThread([&] {
        for (bool isEmpty = false; !isEmpty && takes < 100; ++takes) {
            try {
                const dds::sub::LoanedSamples<TestTopic> samples = pair.reader.take();
                isEmpty = samples.length() == 0;
                for (const auto& s : samples) {
                    taken[s.data().id()].push_back(s.data().val());
                    read += s.info().state().sample_state() == SampleState::read() ? 1 : 0;
                }
            } catch (const std::bad_alloc&) {
                ++thrown;
            }
        }
    });
    pelmo::test::refuseGrowthInTakeWindows(false);
    EXPECT_EQ(thrown, 0);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(taken, written);
    // Cut short: more than one take, and an empty one, got them.
    EXPECT_GT(takes, 2);
}

// After a large take of a narrow type, a thread takes a few samples of a wider one where no
// allocation of the narrow take's size can be had: they get room, and arrive whole.
TEST_F(TakeRoom, ATakeOfAWiderTypeMakesRoomOnlyForWhatItTakes)
{
    constexpr int32_t count = 50000;
    Pair<TestTopic> narrow(*this, "Narrow");
    for (int32_t val = 0; val < count; ++val) {
        narrow.writer.write(TestTopic(1, val));
    }
    narrow.writer.write(TestTopic(2, 0));
    ASSERT_TRUE(awaitInstance(narrow, 2));
    static_assert(sizeof(pelmo_test_Keyed) > sizeof(pelmo_intern_TestTopic), "the wider type");
    Pair<pelmo_test::Keyed> wide(*this, "Wide");
    std::vector<pelmo_test::Keyed> values;
    for (int32_t id = 7; id < 10; ++id) {
        pelmo_test::Keyed value;
        value.id = id;
        value.label = "wide " + std::to_string(id);
        value.names = {"a", "b"};
        wide.writer.write(value);
        values.push_back(value);
    }
    ASSERT_TRUE(pelmo::test::waitUntil([&] {
        const pelmo_test_Keyed key{values.back().id, {}, {}, {}, {}};
        return dds_lookup_instance(wide.reader.core()->handle(), &key) != DDS_HANDLE_NIL;
    }));
    uint32_t narrowTaken = 0;
    std::vector<pelmo_test::Keyed> taken;
    onNewThread([&] {
        narrowTaken = narrow.reader.take().length();
        // Far less than the narrow take's infos alone.
        pelmo::test::refuseAllocationsAbove(std::size_t(1) << 20);
        try {
            for (const auto& s : wide.reader.take()) {
                taken.push_back(s.data());
            }
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "the take found no room";
        }
        pelmo::test::refuseAllocationsAbove(0);
    });
    ASSERT_EQ(narrowTaken, static_cast<uint32_t>(count + 1));
    EXPECT_EQ(taken, values);
}

}  // namespace
