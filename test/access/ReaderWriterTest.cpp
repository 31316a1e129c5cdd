#include "AccessFixture.hpp"
#include "CoreTakes.hpp"
#include "Latch.hpp"
#include "RefusedAllocations.hpp"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace access_test;
using pelmo::utils::log::Level;
using pelmo::test::Latch;
using pelmo::test::waitUntil;
using Events = std::vector<std::string>;

namespace {

using ReaderWriterTest = AccessFixture;

TEST_F(ReaderWriterTest, SendLogsAMissingReaderUnlessTheCallerAcceptsItAndWritesAnyway)
{
    auto writer = writePool().writer<ReportState>();
    ASSERT_NE(writer, nullptr);
    writer->send(ReportState{1, 10}, false);
    EXPECT_EQ(m_log.count(Level::Info, {"Writer not connected while sending (",
                                        "VendorData::M_Test::IClient::ReportState", ")."}),
              1u);
    writer->send(ReportState{2, 20}, true);
    EXPECT_EQ(m_log.count(Level::Info, {"Writer not connected while sending ("}), 1u);

    // Late-join topic: a reader that comes later still gets what was written unconnected.
    Received received;
    const auto ends = deliveriesEnd();
    startDispatcher();
    readPool().createTopicRead<ReportState>(received.data<ReportState>(), received.removed<ReportState>());
    ASSERT_TRUE(received.waitForSize(2));
    EXPECT_EQ(received.events(), (Events{"data 1 10", "data 2 20"}));
}

TEST_F(ReaderWriterTest, DisposeOfAWrittenInstanceReachesTheReaderAsARemoval)
{
    Received received;
    const auto ends = deliveriesEnd();
    startDispatcher();
    readPool().createTopicRead<ReportState>(received.data<ReportState>(), received.removed<ReportState>());
    auto writer = writePool().writer<ReportState>();
    writer->send(ReportState{4, 40}, true);
    ASSERT_TRUE(received.waitForSize(1));
    writer->dispose(ReportState{4, 0});
    ASSERT_TRUE(received.waitForSize(2));
    EXPECT_EQ(received.events(), (Events{"data 4 40", "removed 4"}));
    EXPECT_EQ(m_log.count(Level::Error, {"Tried to remove object"}), 0u);
}

TEST_F(ReaderWriterTest, DisposeOfAnInstanceThisWriterNeverWroteLogsAndSendsNothing)
{
    Received received;
    const auto ends = deliveriesEnd();
    startDispatcher();
    readPool().createTopicRead<ReportState>(received.data<ReportState>(), received.removed<ReportState>());
    // Another writer knows the key: that must not make this writer's dispose go out.
    auto other = writePool().writer<ReportState>();
    other->send(ReportState{7, 70}, true);
    auto writer = writePool().writer<ReportState>();
    ASSERT_TRUE(received.waitForSize(1));

    writer->dispose(ReportState{7, 0});
    EXPECT_TRUE(m_log.has(Level::Error, {"Tried to remove object \"", "[id: 7, val: 0]",
                                         "\", which does not exist in dds."}));
    // Disposed once already: a second dispose of the same writer is unknown as well.
    other->dispose(ReportState{7, 0});
    other->dispose(ReportState{7, 0});
    EXPECT_EQ(m_log.count(Level::Error, {"Tried to remove object \""}), 2u);

    other->send(ReportState{8, 80}, true);
    ASSERT_TRUE(received.waitForSize(3));
    EXPECT_EQ(received.events(), (Events{"data 7 70", "removed 7", "data 8 80"}));
}

// A keyless topic's one instance is registered by its first write only: its removal must
// still find it after many writes, and a write after the removal must make it removable again.
TEST_F(ReaderWriterTest, AKeylessInstanceStaysRemovableAcrossWritesAndRemovals)
{
    Received received;
    const auto ends = deliveriesEnd();
    startDispatcher();
    readPool().createTopicRead<CmdGo>(received.data<CmdGo>(), received.removed<CmdGo>());
    auto writer = writePool().writer<CmdGo>();
    ASSERT_TRUE(waitUntil([&] { return writer->connectState().isConnected(); }));

    writer->dispose(CmdGo{0, 0});
    EXPECT_EQ(m_log.count(Level::Error, {"Tried to remove object \""}), 1u);
    for (int round = 0; round < 2; ++round) {
        writer->send(CmdGo{0, 1}, false);
        writer->send(CmdGo{0, 2}, false);
        writer->send(CmdGo{0, 3}, false);
        ASSERT_TRUE(received.waitForSize(4 * round + 3));
        writer->dispose(CmdGo{0, 0});
        ASSERT_TRUE(received.waitForSize(4 * round + 4));
    }
    EXPECT_EQ(m_log.count(Level::Error, {"Tried to remove object \""}), 1u);
    EXPECT_EQ(received.events(), (Events{"data 0 1", "data 0 2", "data 0 3", "removed 0", "data 0 1", "data 0 2",
                                         "data 0 3", "removed 0"}));
}

TEST_F(ReaderWriterTest, AThrowingCallbackDoesNotStopTheNextSampleOfTheTake)
{
    Received received;
    const auto ends = deliveriesEnd();
    auto throwing = [&](const ReportState& s) {
        received.add("data " + std::to_string(s.id) + " " + std::to_string(s.val));
        if (s.id == 1) {
            throw std::runtime_error("boom");
        }
    };
    readPool().createTopicRead<ReportState>(throwing, received.removed<ReportState>());
    auto writer = writePool().writer<ReportState>();
    // Written before the dispatcher runs, so that they are taken together.
    writer->send(ReportState{1, 1}, true);
    writer->send(ReportState{2, 2}, true);
    writer->send(ReportState{3, 3}, true);
    startDispatcher();
    ASSERT_TRUE(received.waitForSize(3));
    EXPECT_EQ(received.events(), (Events{"data 1 1", "data 2 2", "data 3 3"}));
    EXPECT_TRUE(m_log.has(Level::Error, {"boom"}));
    EXPECT_EQ(m_log.count(Level::Warn, {"failed to dispatch waitset: "}), 0u);

    // Removals are delivered on in the same way.
    writer->send(ReportState{5, 5}, true);
    ASSERT_TRUE(received.waitForSize(4));
    writer->dispose(ReportState{5, 0});
    ASSERT_TRUE(received.waitForSize(5));
}

TEST_F(ReaderWriterTest, DataTakenTogetherWithItsRemovalIsDeliveredAndThenRemoved)
{
    Received received;
    const auto ends = deliveriesEnd();
    readPool().createTopicRead<ReportState>(received.data<ReportState>(), received.removed<ReportState>());
    auto writer = writePool().writer<ReportState>();
    writer->send(ReportState{5, 50}, true);
    writer->send(ReportState{5, 51}, true);
    writer->dispose(ReportState{5, 0});
    writer->send(ReportState{6, 60}, true);
    startDispatcher();
    ASSERT_TRUE(received.waitForSize(4));
    EXPECT_EQ(received.events(), (Events{"data 5 50", "data 5 51", "removed 5", "data 6 60"}));
}

// Among the samples of many instances, an instance's samples and its removal come out of one
// take together, the removal once, right after its last sample.
TEST_F(ReaderWriterTest, ARemovalInALargeTakeFollowsItsInstancesLastSample)
{
    Received received;
    const auto ends = deliveriesEnd();
    readPool().createTopicRead<ReportState>(received.data<ReportState>(), received.removed<ReportState>());
    auto writer = writePool().writer<ReportState>();
    Events expected;
    // the instances come out of the take in the order they were first written
    for (int32_t id = 100; id < 300; ++id) {
        writer->send(ReportState{id, id}, true);
        expected.push_back("data " + std::to_string(id) + " " + std::to_string(id));
    }
    writer->send(ReportState{5, 50}, true);
    writer->send(ReportState{5, 51}, true);
    writer->dispose(ReportState{5, 0});
    writer->send(ReportState{6, 60}, true);
    for (const char* event : {"data 5 50", "data 5 51", "removed 5", "data 6 60"}) {
        expected.push_back(event);
    }
    startDispatcher();
    ASSERT_TRUE(received.waitForSize(expected.size()));
    EXPECT_EQ(received.events(), expected);
}

// An instance with many undelivered samples and its removal, taken while a new sample of the
// instance may be written during their delivery: whatever the count, the program sees all the
// data, the removal once, and then the new sample.
struct RemovalCase {
    int32_t undelivered;
    bool isRewrittenDuringDelivery;
};

void PrintTo(const RemovalCase& c, std::ostream* os)
{
    *os << c.undelivered << (c.isRewrittenDuringDelivery ? " rewritten" : " alone");
}

class RemovalAfterManySamples : public AccessFixture, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalAfterManySamples, ComesOnceAfterTheDataAndBeforeANewSample)
{
    const RemovalCase c = GetParam();
    Received received;
    auto writer = writePool().writer<ReportState>();
    bool isRewritten = false;
    auto onData = received.data<ReportState>();
    const auto ends = deliveriesEnd();
    readPool().createTopicRead<ReportState>(
        // Recording comes last: a test that saw every sample may end at once.
        [&](const ReportState& s) {
            if (c.isRewrittenDuringDelivery && !isRewritten) {
                isRewritten = true;
                writer->send(ReportState{5, -1}, true);
            }
            onData(s);
        },
        received.removed<ReportState>());
    Events expected;
    for (int32_t i = 0; i < c.undelivered; ++i) {
        writer->send(ReportState{5, i}, true);
        expected.push_back("data 5 " + std::to_string(i));
    }
    writer->dispose(ReportState{5, 0});
    expected.push_back("removed 5");
    if (c.isRewrittenDuringDelivery) {
        expected.push_back("data 5 -1");
    }
    startDispatcher();
    ASSERT_TRUE(received.waitForSize(expected.size()));
    // A removal repeated or come late would precede this sample of another instance.
    writer->send(ReportState{6, 60}, true);
    expected.push_back("data 6 60");
    ASSERT_TRUE(received.waitForSize(expected.size()));
    EXPECT_EQ(received.events(), expected);
}

INSTANTIATE_TEST_SUITE_P(Counts, RemovalAfterManySamples,
                         ::testing::ValuesIn([] {
                             std::vector<RemovalCase> cases;
                             for (int32_t n : {10, 62, 63, 64, 65, 100, 1000}) {
                                 cases.push_back({n, true});
                                 cases.push_back({n, false});
                             }
                             return cases;
                         }()),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) {
                             return std::to_string(info.param.undelivered) +
                                    (info.param.isRewrittenDuringDelivery ? "_rewritten" : "_alone");
                         });

// One instance's history, played on one topic by two writers of the same participant. The
// core drops a removal's key-only sample once new data of the instance arrives, so the
// removals of these scripts show only in the generation counts of the data after them, and
// the reader gives each the key-only value the core's sample would have had. A script's last
// removal, taken with the data before it, is the take's report that the instance is no longer
// alive, and carries that data.
struct Step {
    enum Kind { Data, Removal, Close } kind;
    int writer;
    int32_t val;
};

struct RemovalScript {
    const char* name;
    bool isKeyless;
    std::vector<Step> steps;
};


std::vector<RemovalScript> removalScripts()
{
    std::vector<Step> rewrites;
    for (int32_t i = 0; i < 1000; ++i) {
        rewrites.push_back({Step::Data, 0, i});
        rewrites.push_back({Step::Removal, 0, 0});
    }
    rewrites.push_back({Step::Data, 0, 1000});
    return {
        {"DataRemovalNewData", false, {{Step::Data, 0, 1}, {Step::Removal, 0, 0}, {Step::Data, 0, 2}}},
        {"DataRemovalNewDataRemoval", false,
         {{Step::Data, 0, 1}, {Step::Removal, 0, 0}, {Step::Data, 0, 2}, {Step::Removal, 0, 0}}},
        {"TwoWriters", false, {{Step::Data, 0, 1}, {Step::Removal, 0, 0}, {Step::Data, 1, 2}}},
        {"CloseThenAnotherWriter", false, {{Step::Data, 0, 1}, {Step::Close, 0, 0}, {Step::Data, 1, 2}}},
        {"Keyless", true, {{Step::Data, 0, 1}, {Step::Removal, 0, 0}, {Step::Data, 0, 2}}},
        {"ThousandLivesEndedByARewrite", false, rewrites},
    };
}

// Each script inside one take, and split into two takes after its first sample.
struct RemovalTakes {
    RemovalScript script;
    bool isSplit;
};

void PrintTo(const RemovalTakes& c, std::ostream* os)
{
    *os << c.script.name << (c.isSplit ? " across two takes" : " in one take");
}

class RemovalsInPlace : public AccessFixture, public ::testing::WithParamInterface<RemovalTakes> {
protected:
    template <typename T>
    void play(const std::vector<Step>& steps, std::size_t from, std::size_t to, int32_t id)
    {
        for (std::size_t i = from; i < to; ++i) {
            const Step& step = steps[i];
            pelmo::access::TopicPoolWrite& pool = *m_pools[static_cast<std::size_t>(step.writer)];
            switch (step.kind) {
            case Step::Data:
                pool.writer<T>()->send(T{id, step.val}, true);
                break;
            case Step::Removal:
                pool.writer<T>()->dispose(T{id, 0});
                break;
            case Step::Close:
                pool.closeWriters();
                break;
            }
        }
    }

    // What the program must see of the instance: every sample, and one removal after each
    // life that ended, right where it ended, with the value it carries. The steps from
    // `split` on are taken together.
    static Events expected(const std::vector<Step>& steps, std::size_t split, int32_t id)
    {
        Events events;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            if (step.kind == Step::Data) {
                events.push_back("data " + std::to_string(id) + " " + std::to_string(step.val));
                continue;
            }
            const bool isReported = i + 1 == steps.size() && i > split && steps[i - 1].kind == Step::Data;
            events.push_back("removed " + std::to_string(id) + " " +
                             std::to_string(isReported ? steps[i - 1].val : 0));
        }
        return events;
    }

    template <typename T>
    void run()
    {
        const RemovalTakes& c = GetParam();
        const std::vector<Step>& steps = c.script.steps;
        const int32_t id = c.script.isKeyless ? 0 : 5;
        Received received;
        Latch latch;
        const auto ends = deliveriesEnd([&] { latch.open(); });
        auto& reads = readPool();
        reads.createTopicRead<T>(received.data<T>(), received.removedWithValue<T>());
        reads.createTopicRead<LooseReport>([&](const LooseReport&) { latch.hold(); }, {});
        m_pools = {&writePool(), &writePool()};
        // Beside a keyed script, an instance of one life, written before it and after it.
        Events ofMarker;
        auto marker = [&](int32_t val) {
            if (!c.script.isKeyless) {
                m_pools[1]->writer<T>()->send(T{6, val}, true);
                ofMarker.push_back("data 6 " + std::to_string(val));
            }
        };
        marker(60);
        std::size_t split = 0;
        if (c.isSplit) {
            startDispatcher();
            play<T>(steps, 0, 1, id);
            split = 1;
            ASSERT_TRUE(received.waitForSize(ofMarker.size() + 1));
            // The rest comes in one take once the dispatcher is let go.
            m_pools[0]->writer<LooseReport>()->send(LooseReport{1, 1}, true);
            ASSERT_TRUE(latch.waitUntilHeld());
        }
        play<T>(steps, split, steps.size(), id);
        marker(61);
        latch.letGo();
        if (!c.isSplit) {
            startDispatcher();
        }
        Events ofInstance = expected(steps, split, id);
        ASSERT_TRUE(received.waitFor(ofInstance.back()));
        // A later take of the last life: a removal invented or repeated would come before it.
        ofInstance.push_back("data " + std::to_string(id) + " -1");
        m_pools[1]->writer<T>()->send(T{id, -1}, true);
        ASSERT_TRUE(received.waitFor(ofInstance.back()));
        Events seenOfInstance;
        Events seenOfMarker;
        for (const std::string& event : received.events()) {
            std::istringstream words(event);
            std::string what;
            int32_t of = 0;
            words >> what >> of;
            (of == id ? seenOfInstance : seenOfMarker).push_back(event);
        }
        EXPECT_EQ(seenOfInstance, ofInstance);
        EXPECT_EQ(seenOfMarker, ofMarker);
    }

    std::vector<pelmo::access::TopicPoolWrite*> m_pools;
};

TEST_P(RemovalsInPlace, OneAfterEachEndedLife)
{
    if (GetParam().script.isKeyless) {
        run<CmdGo>();
    } else {
        run<ReportState>();
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, RemovalsInPlace,
                         ::testing::ValuesIn([] {
                             std::vector<RemovalTakes> cases;
                             for (const RemovalScript& script : removalScripts()) {
                                 cases.push_back({script, false});
                                 cases.push_back({script, true});
                             }
                             return cases;
                         }()),
                         [](const ::testing::TestParamInfo<RemovalTakes>& info) {
                             return std::string(info.param.script.name) +
                                    (info.param.isSplit ? "_acrossTwoTakes" : "_inOneTake");
                         });

// A flood that feeds itself: every sample its reader delivers writes two more, until `total`
// are written, so that new samples keep arriving while a take is delivered.
struct Flood {
    Flood(std::shared_ptr<pelmo::access::Writer<ReportState>> floodWriter, int32_t count)
        : writer(std::move(floodWriter)), total(count)
    {
    }

    std::shared_ptr<pelmo::access::Writer<ReportState>> writer;
    const int32_t total;
    std::atomic<int32_t> written{0};
    std::atomic<int32_t> delivered{0};
    // Called on every delivery with the count delivered so far and the count still undelivered.
    std::function<void(int32_t delivered, int32_t undelivered)> onDelivery;

    void write(int32_t count)
    {
        for (int32_t i = 0; i < count && written < total; ++i) {
            writer->send(ReportState{1, written++}, true);
        }
    }
    std::function<void(const ReportState&)> callback()
    {
        // The count comes last: a test that saw the flood end may let the flood go.
        return [this](const ReportState&) {
            const int32_t count = delivered + 1;
            if (onDelivery) {
                onDelivery(count, written - count);
            }
            write(2);
            delivered = count;
        };
    }
    // Whether the flood ended; false once it has gone 20 s without a delivery. A busy machine
    // may slow it down however much, a lost sample or trigger stops it for good.
    bool waitForEnd() const
    {
        for (;;) {
            const int32_t before = delivered;
            if (!waitUntil([&] { return delivered == total || delivered != before; })) {
                return false;
            }
            if (delivered == total) {
                return true;
            }
        }
    }
};

TEST_F(ReaderWriterTest, ASampleOfAnotherTopicWaitsForTheFloodPresentWhenItCameAndOneTakeMore)
{
    auto& reads = readPool();
    Flood flood{writePool().writer<ReportState>(), 4000};
    auto commands = writePool().writer<CmdGo>();
    constexpr int32_t sentAt = 300;
    std::atomic<int32_t> undeliveredAtSend{-1};
    std::atomic<int32_t> deliveredBeforeCommand{-1};
    const auto ends = deliveriesEnd();
    flood.onDelivery = [&](int32_t delivered, int32_t undelivered) {
        if (delivered == sentAt) {
            undeliveredAtSend = undelivered;
            commands->send(CmdGo{1}, true);
        }
    };
    reads.createTopicRead<ReportState>(flood.callback(), {});
    reads.createTopicRead<CmdGo>([&](const CmdGo&) { deliveredBeforeCommand = flood.delivered.load(); }, {});
    startDispatcher();
    flood.write(1);
    ASSERT_TRUE(flood.waitForEnd());
    ASSERT_TRUE(waitUntil([&] { return deliveredBeforeCommand >= 0; }));
    // What was present, then at most one take of what arrived meanwhile: two a delivery.
    ASSERT_GT(undeliveredAtSend, 0);
    EXPECT_LE(deliveredBeforeCommand - sentAt, 3 * undeliveredAtSend);
}

// The core reports triggered readers in an order of its own, in which a flooded reader may
// always come first; readers that became triggered while its take was delivered run first.
TEST_F(ReaderWriterTest, ReadersTriggeredDuringADeliveryRunBeforeItsReaderTakesAgain)
{
    auto& reads = readPool();
    Latch latch;
    Received received;
    const auto ends = deliveriesEnd([&] { latch.open(); });
    reads.createTopicRead<ReportState>(
        [&](const ReportState& s) {
            if (s.val == 0) {
                latch.hold();
            }
            received.add("flood " + std::to_string(s.val));
        },
        {});
    reads.createTopicRead<OtherReport>(received.data<OtherReport>(), {});
    reads.createTopicRead<LooseReport>(received.data<LooseReport>(), {});
    auto& writes = writePool();
    auto flood = writes.writer<ReportState>();
    startDispatcher();
    flood->send(ReportState{1, 0}, true);
    ASSERT_TRUE(latch.waitUntilHeld());
    constexpr int32_t reports = 3;
    constexpr int32_t floodDuringHold = 200;
    for (int32_t i = 1; i <= reports; ++i) {
        writes.writer<OtherReport>()->send(OtherReport{i, i}, true);
        writes.writer<LooseReport>()->send(LooseReport{i, i}, true);
    }
    for (int32_t i = 1; i <= floodDuringHold; ++i) {
        flood->send(ReportState{1, i}, true);
    }
    latch.letGo();
    ASSERT_TRUE(received.waitForSize(1 + 2 * reports + floodDuringHold));
    const Events events = received.events();
    const auto firstOfHold = std::find(events.begin(), events.end(), "flood 1");
    const auto reportsBefore = std::count_if(events.begin(), firstOfHold, [](const std::string& e) {
        return e.rfind("data ", 0) == 0;
    });
    EXPECT_EQ(reportsBefore, 2 * reports) << ::testing::PrintToString(events);
}

TEST_F(ReaderWriterTest, AReaderMadeDuringAFloodOfTheSameDispatcherWaitsForOneTakeOnly)
{
    Flood flood{writePool().writer<ReportState>(), 50000};
    const auto ends = deliveriesEnd();
    readPool().createTopicRead<ReportState>(flood.callback(), {});
    startDispatcher();
    flood.write(1);
    ASSERT_TRUE(waitUntil([&] { return flood.delivered >= 300; }));
    readPool().createTopicRead<CmdGo>([](const CmdGo&) {}, {});
    const int32_t deliveredAtCreation = flood.delivered;
    EXPECT_LT(deliveredAtCreation, flood.total);
    ASSERT_TRUE(flood.waitForEnd());
}

TEST_F(ReaderWriterTest, AClosedWriterRemovesTheInstancesOnlyItWrote)
{
    Received received;
    const auto ends = deliveriesEnd();
    startDispatcher();
    readPool().createTopicRead<ReportState>(received.data<ReportState>(), received.removed<ReportState>());
    auto& pool = writePool();
    pool.writer<ReportState>()->send(ReportState{9, 90}, true);
    ASSERT_TRUE(received.waitForSize(1));
    pool.closeWriters();
    ASSERT_TRUE(received.waitForSize(2));
    EXPECT_EQ(received.events(), (Events{"data 9 90", "removed 9"}));
}

TEST_F(ReaderWriterTest, EmptyCallbacksDropTheirSamples)
{
    Received removals;
    Received data;
    const auto ends = deliveriesEnd();
    startDispatcher();
    auto& reads = readPool();
    reads.createTopicRead<ReportState>({}, removals.removed<ReportState>());
    readPool().createTopicRead<ReportState>(data.data<ReportState>(), {});
    auto writer = writePool().writer<ReportState>();
    writer->send(ReportState{1, 1}, true);
    ASSERT_TRUE(data.waitForSize(1));
    writer->dispose(ReportState{1, 0});
    ASSERT_TRUE(removals.waitForSize(1));
    writer->send(ReportState{2, 2}, true);
    ASSERT_TRUE(data.waitForSize(2));
    EXPECT_EQ(removals.events(), (Events{"removed 1"}));
    EXPECT_EQ(data.events(), (Events{"data 1 1", "data 2 2"}));
}

// Lives of instances, all in the reader before the dispatcher starts, taken by takes whose
// buffers cannot grow: each take gets a part, cut inside a life, at a life's end or between
// instances. The program sees every sample once, in order, and one removal after each life.
struct NoRoomCase {
    const char* name;
    int32_t instances;
    int32_t lives;
    int32_t samplesPerLife;
    // Whether a writer starts a new life of the first instance as soon as the first take's call
    // of the core has returned, before the layer has seen what that take got.
    bool isRaced = false;
};

void PrintTo(const NoRoomCase& c, std::ostream* os)
{
    *os << c.name;
}

class TakesWithoutRoom : public AccessFixture, public ::testing::WithParamInterface<NoRoomCase> {};

TEST_P(TakesWithoutRoom, LoseAndInventNothing)
{
    const NoRoomCase c = GetParam();
    Received received;
    const auto ends = deliveriesEnd();
    auto& reads = readPool();
    reads.createTopicRead<ReportState>(received.data<ReportState>(), received.removed<ReportState>());
    auto writer = writePool().writer<ReportState>();
    std::map<int32_t, Events> expected;
    std::size_t total = 0;
    for (int32_t life = 0; life < c.lives; ++life) {
        for (int32_t id = 1; id <= c.instances; ++id) {
            for (int32_t i = 0; i < c.samplesPerLife; ++i) {
                const int32_t val = life * 1000 + i;
                writer->send(ReportState{id, val}, true);
                expected[id].push_back("data " + std::to_string(id) + " " + std::to_string(val));
            }
            writer->dispose(ReportState{id, 0});
            expected[id].push_back("removed " + std::to_string(id));
            total += static_cast<std::size_t>(c.samplesPerLife) + 1;
        }
    }
    // No take of a later test runs the hook.
    struct Unhook {
        ~Unhook()
        {
            pelmo::test::afterCoreTake({});
            pelmo::test::watchCoreTakes(0);
        }
    } unhook;
    if (c.isRaced) {
        constexpr int32_t racing = 99999;
        pelmo::test::watchCoreTakes(readerOf<ReportState>(reads)->readerCore()->handle());
        auto isRun = std::make_shared<std::atomic<bool>>(false);
        pelmo::test::afterCoreTake([isRun, writer](int) {
            if (!isRun->exchange(true)) {
                writer->send(ReportState{1, racing}, true);
            }
        });
        expected[1].push_back("data 1 " + std::to_string(racing));
        ++total;
    }
    pelmo::test::refuseGrowthInTakeWindows(true);
    startDispatcher();
    const bool isAllThere = received.waitForSize(total);
    pelmo::test::refuseGrowthInTakeWindows(false);
    ASSERT_TRUE(isAllThere);
    // A later life of each instance: a removal come late or repeated would precede it.
    for (int32_t id = 1; id <= c.instances; ++id) {
        writer->send(ReportState{id, -1}, true);
        expected[id].push_back("data " + std::to_string(id) + " -1");
    }
    ASSERT_TRUE(received.waitForSize(total + static_cast<std::size_t>(c.instances)));
    std::map<int32_t, Events> seen;
    for (const std::string& event : received.events()) {
        std::istringstream words(event);
        std::string what;
        int32_t id = 0;
        words >> what >> id;
        seen[id].push_back(event);
    }
    EXPECT_EQ(seen, expected);
    // Where the removals fell, which the events themselves print too long to show.
    const auto removalsIn = [](const std::map<int32_t, Events>& events) {
        std::map<int32_t, std::vector<std::size_t>> places;
        for (const auto& [id, ofInstance] : events) {
            for (std::size_t i = 0; i < ofInstance.size(); ++i) {
                if (ofInstance[i].rfind("removed", 0) == 0) {
                    places[id].push_back(i);
                }
            }
        }
        return places;
    };
    EXPECT_EQ(removalsIn(seen), removalsIn(expected));
    // The takes were cut: each failure to grow is the dispatcher's.
    EXPECT_TRUE(m_log.has(Level::Warn, {"failed to dispatch waitset:", "std::bad_alloc"}));
}

INSTANTIATE_TEST_SUITE_P(Lives, TakesWithoutRoom,
                         ::testing::Values(NoRoomCase{"OneInstanceOfOneLife", 1, 1, 300},
                                           NoRoomCase{"InstancesOfSeveralLives", 4, 3, 40},
                                           NoRoomCase{"LivesOfOneTakesRoom", 3, 2, 63},
                                           // A take's room is 64 samples: each cut falls at the
                                           // end of an instance, or of a life of one.
                                           NoRoomCase{"InstancesEndingAtTheCuts", 3, 1, 64},
                                           NoRoomCase{"LivesEndingAtTheCuts", 1, 3, 64},
                                           // The new life changes the state of the samples
                                           // left, not their life.
                                           NoRoomCase{"ANewLifeRacingTheCut", 1, 1, 200, true},
                                           NoRoomCase{"ANewLifeRacingACutAtALifesEnd", 2, 1, 64, true}),
                         [](const ::testing::TestParamInfo<NoRoomCase>& info) { return std::string(info.param.name); });

TEST_F(ReaderWriterTest, AnUnloadedReaderDeliversNothingMoreAndDetachesOnce)
{
    Received received;
    // A second reader proves the sample went out; the unloaded one must not have it.
    Received witness;
    const auto ends = deliveriesEnd();
    startDispatcher();
    auto& reads = readPool();
    reads.createTopicRead<ReportState>(received.data<ReportState>(), received.removed<ReportState>());
    auto writer = writePool().writer<ReportState>();
    writer->send(ReportState{1, 1}, true);
    ASSERT_TRUE(received.waitForSize(1));

    reads.unloadReaders();
    reads.unloadReaders();
    EXPECT_EQ(m_log.count(Level::Debug, {"remove read condition: "}), 1u);
    writer->send(ReportState{2, 2}, true);

    readPool().createTopicRead<ReportState>(witness.data<ReportState>(), {});
    ASSERT_TRUE(witness.waitForSize(2));
    EXPECT_EQ(received.events(), (Events{"data 1 1"}));
    EXPECT_TRUE(reads.hasReaders());
}

}  // namespace
