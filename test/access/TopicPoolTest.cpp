#include "AccessFixture.hpp"

#include "ErrorText.hpp"
#include "Latch.hpp"
#include "PeerProcess.hpp"
#include "pelmo/idls/vendor/TestTopic.hpp"

#include "pelmo/utils/system.hpp"

#include <dds/dds.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <typeinfo>

using namespace access_test;
using pelmo::utils::log::Level;
using pelmo::test::waitUntil;
using Events = std::vector<std::string>;

namespace {

// Peer roles: the other process of the cross-process tests, on the same domain.

// Reads ReportState in partition P1 and prints every event, one per line.
PELMO_PEER_ROLE(reader)
{
    pelmo::access::Participant participant(pelmo::test::testDomain(), true);
    auto dispatcher = std::make_shared<pelmo::access::Dispatcher>("peer.dsp");
    {
        pelmo::access::TopicPoolRead pool(participant, qosIn("P1"), rmodelNames(), dispatcher);
        pool.createTopicRead<ReportState>(
            [](const ReportState& s) { std::cout << "data " << s.id << " " << s.val << std::endl; },
            [](const ReportState& s) { std::cout << "removed " << s.id << std::endl; });
        dispatcher->start();
        std::cout << "ready" << std::endl;
        for (;;) {  // until the test kills it
            pelmo::utils::system::sleep(1);
        }
    }
}

// Writes ReportState {id, val} from its arguments in partition P1 once a reader matches,
// then keeps its writer until it is killed.
PELMO_PEER_ROLE(writer)
{
    pelmo::access::Participant participant(pelmo::test::testDomain(), true);
    pelmo::access::TopicPoolWrite pool(participant, qosIn("P1"), rmodelNames());
    auto writer = pool.writer<ReportState>();
    while (!writer->connectState().isConnected()) {
        pelmo::utils::system::msSleep(2);
    }
    pool.write(ReportState{std::stoi(args.at(0)), std::stoi(args.at(1))});
    std::cout << "written" << std::endl;
    for (;;) {  // until the test kills it
        pelmo::utils::system::sleep(1);
    }
}

// A reader in the pool's own participant, on the topic and in the partition of its writer,
// counting the removals it is handed. DDS hands a local reader each sample on the writing
// thread, and this one takes it there at once: each removal that reaches it counts once.
class RemovalsSeen {
public:
    RemovalsSeen(pelmo::access::Participant& participant, pelmo::access::TopicPoolWrite& pool,
                 const pelmo::access::TopicBase& topic)
    {
        pelmo::access::QosPattern pattern = pool.topicPool().qosPattern(topic.typeName());
        m_subscriber =
            dds_create_subscriber(participant.domainParticipant().core()->handle(), pattern.qosSub().raw(), nullptr);
        dds_listener_t* listener = dds_create_listener(this);
        dds_lset_data_available(listener, &RemovalsSeen::take);
        dds_create_reader(m_subscriber, topic.topicCore()->handle(), pattern.qosRead().raw(), listener);
        dds_delete_listener(listener);
    }
    ~RemovalsSeen() { dds_delete(m_subscriber); }
    RemovalsSeen(const RemovalsSeen&) = delete;
    RemovalsSeen& operator=(const RemovalsSeen&) = delete;

    int count() const { return m_count.load(); }

private:
    static void take(dds_entity_t reader, void* self)
    {
        void* samples[16] = {};
        dds_sample_info_t infos[16];
        int32_t n = 0;
        while ((n = dds_take(reader, samples, infos, 16, 16)) > 0) {
            for (int32_t i = 0; i < n; ++i) {
                if (!infos[i].valid_data) {
                    ++static_cast<RemovalsSeen*>(self)->m_count;
                }
            }
            dds_return_loan(reader, samples, n);
        }
    }

    dds_entity_t m_subscriber = 0;
    std::atomic<int> m_count{0};
};

using TopicPoolTest = AccessFixture;

TEST_F(TopicPoolTest, TheFirstWriteCreatesTopicAndWriterAndLaterOnesReuseThem)
{
    auto& pool = writePool();
    EXPECT_FALSE(pool.topicPool().hasTopic("M_Test_IClient_ReportState"));
    pool.write(ReportState{1, 1});
    EXPECT_TRUE(pool.topicPool().hasTopic("M_Test_IClient_ReportState"));
    EXPECT_EQ(m_log.count(Level::Info, {"Created topic: ", "M_Test_IClient_ReportState"}), 1u);
    auto first = pool.writer<ReportState>();
    pool.write(ReportState{1, 2});
    pool.writeUnconnectedOk(ReportState{1, 3});
    EXPECT_EQ(pool.writer<ReportState>(), first);
    EXPECT_EQ(m_log.count(Level::Info, {"Created topic: "}), 1u);
    // write says it is alone, writeUnconnectedOk does not
    EXPECT_EQ(m_log.count(Level::Info, {"Writer not connected while sending (",
                                        "VendorData::M_Test::IClient::ReportState", ")."}),
              2u);

    pool.closeWriters();
    pool.write(ReportState{1, 4});
    auto second = pool.writer<ReportState>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(m_log.count(Level::Info, {"Created topic: "}), 1u);
}

// The sends of one pool are serialised: a write on another thread never lands between the
// dispose and the unregister of a removal. If it did, the unregister would remove the instance
// the write made alive again, and a reader would see removal, data, removal for one removal.
TEST_F(TopicPoolTest, AWriteOnAnotherThreadNeverLandsInsideARemovalOfItsInstance)
{
    auto& pool = writePool();
    pool.writer<ReportState>();
    RemovalsSeen seen(m_participant, pool, *pool.topicPool().topic<ReportState>());
    constexpr std::size_t rounds = 10000;
    std::thread writing([&] {
        pelmo::access::WriterSlot slot;
        for (std::size_t i = 0; i < rounds; ++i) {
            pool.writeUnconnectedOk(slot, ReportState{1, static_cast<int32_t>(i)});
        }
    });
    for (std::size_t i = 0; i < rounds; ++i) {
        pool.dispose(ReportState{1, 0});
    }
    writing.join();
    // A removal of an instance not written since the last one is refused and sends nothing.
    const std::size_t sent = rounds - m_log.count(Level::Error, {"Tried to remove object \""});
    EXPECT_LE(static_cast<std::size_t>(seen.count()), sent) << "removals seen beside removals sent";
}

TEST_F(TopicPoolTest, WriterOnAFreshPoolCreatesItAndDisposeOfANeverWrittenTypeLogsOnly)
{
    auto& pool = writePool();
    auto writer = pool.writer<ReportState>();
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(pool.writer<ReportState>(), writer);

    auto& other = writePool();
    EXPECT_NO_THROW(other.dispose(ReportState{3, 0}));
    EXPECT_TRUE(m_log.has(Level::Error, {"Tried to remove object \"", "[id: 3, val: 0]"}));
    EXPECT_TRUE(other.topicPool().hasTopic("M_Test_IClient_ReportState"));
}

// Holds the first lookup of a topic name until let go: a fresh pool's first send waits there,
// inside its pool's lookup of the topic, with the participant already in hand.
class HeldNames : public pelmo::access::ITopicStrategy {
public:
    std::string get(const std::string& typeName) override
    {
        latch.hold();
        return m_names->get(typeName);
    }
    pelmo::test::Latch latch;

private:
    pelmo::access::ITopicStrategyPtr m_names = rmodelNames();
};

struct FirstSendCase {
    const char* name;
    std::function<void(pelmo::access::TopicPoolWrite&)> send;
};

void PrintTo(const FirstSendCase& c, std::ostream* os)
{
    *os << c.name;
}

class FirstSendBesideTheEnd : public AccessFixture, public ::testing::WithParamInterface<FirstSendCase> {};

// The session's release ends its participant while a fresh pool's first send is about to make
// the topic on it: that send fails as the pool's later ones do, with the refusal of the ended
// session, and the topic's refusal is no fault worth a fatal line.
TEST_P(FirstSendBesideTheEnd, RefusesAsTheLaterOnesWithoutAFatalLine)
{
    auto participant = std::make_unique<pelmo::access::Participant>(pelmo::test::testDomain(), true);
    auto names = std::make_shared<HeldNames>();
    pelmo::access::TopicPoolWrite pool(*participant, qosIn("P1"), names);
    std::string first;
    std::thread sending([&] { first = pelmo::test::failureOf([&] { GetParam().send(pool); }); });
    const bool isHeld = names->latch.waitUntilHeld();
    participant.reset();
    names->latch.letGo();
    sending.join();
    ASSERT_TRUE(isHeld) << "the first send never looked up its topic";

    EXPECT_EQ(first, pelmo::test::failureOf([&] { GetParam().send(pool); }))
        << "the first send failed otherwise than a later one";
    EXPECT_EQ(first, std::string(typeid(std::runtime_error).name()) +
                         ": TopicPool: the session of this endpoint has ended; topic M_Test_IClient_ReportState "
                         "cannot be used any more");
    EXPECT_EQ(m_log.count(Level::Fatal, {}), 0u);
    EXPECT_FALSE(pool.topicPool().hasTopic("M_Test_IClient_ReportState"));
}

INSTANTIATE_TEST_SUITE_P(
    Sends, FirstSendBesideTheEnd,
    ::testing::Values(FirstSendCase{"Write", [](pelmo::access::TopicPoolWrite& pool) { pool.write(ReportState{1, 1}); }},
                      FirstSendCase{"Removal",
                                    [](pelmo::access::TopicPoolWrite& pool) { pool.dispose(ReportState{1, 1}); }}),
    [](const ::testing::TestParamInfo<FirstSendCase>& info) { return std::string(info.param.name); });

TEST_F(TopicPoolTest, ASecondReaderOfATypeIsRefusedAndTheFirstKeepsItsCallbacks)
{
    Received first;
    Received second;
    const auto ends = deliveriesEnd();
    startDispatcher();
    auto& reads = readPool();
    EXPECT_FALSE(reads.hasReaders());
    EXPECT_TRUE(m_log.has(Level::Trace, {"TopicPool::hasReaders(): returning false"}));
    reads.createTopicRead<ReportState>(first.data<ReportState>(), {});
    reads.createTopicRead<ReportState>(second.data<ReportState>(), {});
    EXPECT_TRUE(m_log.has(Level::Error, {"TopicPoolRead::createTopicRead: Reader (", "M_Test_IClient_ReportState",
                                         ") already exists."}));
    EXPECT_TRUE(reads.hasReaders());

    writePool().writeUnconnectedOk(ReportState{2, 20});
    ASSERT_TRUE(first.waitForSize(1));
    EXPECT_EQ(second.size(), 0u);

    reads.closeReaders();
    EXPECT_FALSE(reads.hasReaders());
}

TEST_F(TopicPoolTest, NamesAndModulesOfTopicsFollowTheTypeName)
{
    auto& pool = writePool();
    EXPECT_EQ(pool.topicPool().getTopicName<ReportState>(), "M_Test_IClient_ReportState");
    EXPECT_EQ(pool.topicPool().getTopicName<CmdGo>(), "M_Test_IService_CmdGo");

    auto report = pool.topicPool().topic<ReportState>();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->topicNameModule(), "M_Test::IClient");
    EXPECT_EQ(report->topicNameTopic(), "ReportState");

    auto loose = pool.topicPool().topic<LooseReport>();
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->topicNameModule(), "no-module");
    EXPECT_EQ(loose->topicNameTopic(), "ReportLoose");
    EXPECT_EQ(pool.topicPool().getTopic("ReportLoose"), loose);
    EXPECT_EQ(pool.topicPool().getTopic("nothing"), nullptr);
}

TEST_F(TopicPoolTest, TwoTypesOfOneTopicNameLeaveTheSecondWithoutATopic)
{
    auto lastName = std::make_shared<pelmo::access::TopicStrategyRemoveNamespaces>();
    auto& writes = writePool("P1", lastName);
    auto& reads = readPool("P1", lastName);
    writes.write(ReportState{1, 1});
    writes.write(OtherReport{1, 1});
    EXPECT_TRUE(m_log.has(Level::Error, {"TopicPoolWrite::writer: no topic in topic pool"}));
    EXPECT_TRUE(m_log.has(Level::Error, {"TopicPoolWrite::writeIntern: no writer in topic pool"}));
    EXPECT_EQ(writes.writer<OtherReport>(), nullptr);
    writes.dispose(OtherReport{1, 1});
    EXPECT_TRUE(m_log.has(Level::Error, {"TopicPoolWrite::dispose: no writer in topic pool"}));

    reads.createTopicRead<ReportState>({}, {});
    reads.createTopicRead<OtherReport>({}, {});
    EXPECT_TRUE(m_log.has(Level::Error, {"TopicPoolRead::createTopicRead: no topic in topic pool."}));
}

TEST_F(TopicPoolTest, ATypeOfNoKnownOperationKindThrowsAndIsTriedAgain)
{
    auto& pool = writePool("P1", std::make_shared<pelmo::access::TopicStrategySimple>());
    const pelmo_intern::TestTopic sample(1, 2);
    EXPECT_THROW(pool.write(sample), std::logic_error);
    EXPECT_FALSE(pool.topicPool().hasTopic("pelmo_intern_TestTopic"));
    EXPECT_THROW(pool.write(sample), std::logic_error);
    // The pool's lock was released on the way out.
    pool.write(ReportState{1, 1});
    EXPECT_NE(pool.writer<ReportState>(), nullptr);
}

TEST_F(TopicPoolTest, AcrossProcessesWritesAndRemovalsArriveAndUnknownRemovalsStayHome)
{
    pelmo::test::PeerProcess peer("reader");
    ASSERT_TRUE(peer.waitForLine("ready"));
    auto& pool = writePool();
    auto writer = pool.writer<ReportState>();
    ASSERT_TRUE(waitUntil([&] { return writer->connectState().isConnected(); }));

    pool.write(ReportState{1, 10});
    pool.dispose(ReportState{1, 0});
    pool.dispose(ReportState{2, 0});
    pool.write(ReportState{3, 30});
    ASSERT_TRUE(peer.waitForLine("data 3 30"));
    EXPECT_EQ(peer.lines(), (Events{"ready", "data 1 10", "removed 1", "data 3 30"}));
    EXPECT_EQ(m_log.count(Level::Info, {"Writer not connected while sending ("}), 0u);
    EXPECT_EQ(m_log.count(Level::Error, {"Tried to remove object \"", "[id: 2, val: 0]"}), 1u);
}

TEST_F(TopicPoolTest, AcrossProcessesTheReaderFollowsAWriterThatComesAndGoes)
{
    Received received;
    const auto ends = deliveriesEnd();
    startDispatcher();
    auto& reads = readPool();
    reads.createTopicRead<ReportState>(received.data<ReportState>(), received.removed<ReportState>());
    auto reader = readerOf<ReportState>(reads);

    pelmo::test::PeerProcess peer("writer", {"6", "60"});
    ASSERT_TRUE(peer.waitForLine("written"));
    ASSERT_TRUE(received.waitForSize(1));
    EXPECT_TRUE(reader->connectState().isConnected());

    peer.kill();
    ASSERT_TRUE(received.waitForSize(2));
    EXPECT_EQ(received.events(), (Events{"data 6 60", "removed 6"}));
    EXPECT_TRUE(waitUntil([&] { return !reader->connectState().isConnected(); }));
}

// Removals go by the key, checked against the keys the writer noted: after writes of many
// keys, some of them often, each is found once, also by a volatile writer without readers,
// whose instances the core forgets as soon as each write is done.
template <typename T>
void removeManyKeys(pelmo::access::TopicPoolWrite& pool, LogLines& log)
{
    constexpr int32_t keys = 2000;
    const std::size_t before = log.count(Level::Error, {"Tried to remove object \""});
    for (int32_t id = 0; id < keys; ++id) {
        for (int32_t val = 0; val <= id % 3; ++val) {
            pool.write(T{id, val});
        }
    }
    for (int32_t id = keys - 1; id >= 0; --id) {
        pool.dispose(T{id, 0});
    }
    EXPECT_EQ(log.count(Level::Error, {"Tried to remove object \""}), before);
    for (int32_t id = 0; id < keys; ++id) {
        pool.dispose(T{id, 0});
    }
    EXPECT_EQ(log.count(Level::Error, {"Tried to remove object \""}), before + keys);
}

TEST_F(TopicPoolTest, ARemovalAfterWritesOfManyKeysFindsEachInstanceOnce)
{
    {
        SCOPED_TRACE("late-join report");
        removeManyKeys<ReportState>(writePool(), m_log);
    }
    {
        SCOPED_TRACE("volatile notification without readers");
        removeManyKeys<NotifyMark>(writePool(), m_log);
    }
}

// A key that another writer and a reader of the process know is still not this writer's: its
// removal is refused and sends nothing.
TEST_F(TopicPoolTest, ARemovalOfAKeyOnlyOthersOfTheProcessKnowIsOneOfAnUnknownInstance)
{
    auto& other = writePool();
    auto& pool = writePool();
    pool.writer<ReportState>();
    RemovalsSeen seen(m_participant, pool, *pool.topicPool().topic<ReportState>());
    other.write(ReportState{5, 50});
    pool.write(ReportState{6, 60});
    pool.dispose(ReportState{5, 0});
    EXPECT_EQ(m_log.count(Level::Error, {"Tried to remove object \"", "[id: 5, val: 0]"}), 1u);
    // The reader also sees the removal of a known instance, so it would have seen this one.
    pool.dispose(ReportState{6, 0});
    ASSERT_TRUE(waitUntil([&] { return seen.count() == 1; }));
    other.dispose(ReportState{5, 0});
    ASSERT_TRUE(waitUntil([&] { return seen.count() == 2; }));
    EXPECT_EQ(m_log.count(Level::Error, {"Tried to remove object \""}), 1u);
}

TEST_F(TopicPoolTest, AKeyWrittenOftenIsRemovedByOneRemovalAndLiveAgainAfterAWrite)
{
    Received received;
    const auto ends = deliveriesEnd();
    startDispatcher();
    readPool().createTopicRead<ReportState>(received.data<ReportState>(), received.removed<ReportState>());
    auto& pool = writePool();
    auto writer = pool.writer<ReportState>();
    ASSERT_TRUE(waitUntil([&] { return writer->connectState().isConnected(); }));
    auto last = [&] {
        const Events events = received.events();
        return events.empty() ? std::string() : events.back();
    };

    for (int32_t val = 1; val <= 5000; ++val) {
        pool.write(ReportState{1, val});
    }
    ASSERT_TRUE(waitUntil([&] { return last() == "data 1 5000"; }));
    pool.dispose(ReportState{1, 0});
    ASSERT_TRUE(waitUntil([&] { return last() == "removed 1"; }));
    pool.dispose(ReportState{1, 0});
    EXPECT_EQ(m_log.count(Level::Error, {"Tried to remove object \"", "[id: 1, val: 0]"}), 1u);

    pool.write(ReportState{1, 7});
    ASSERT_TRUE(waitUntil([&] { return last() == "data 1 7"; }));
    pool.dispose(ReportState{1, 0});
    ASSERT_TRUE(waitUntil([&] { return last() == "removed 1"; }));
    EXPECT_EQ(m_log.count(Level::Error, {"Tried to remove object \""}), 1u);
}

// The last delivery of a pool whose writers are no longer followed: what its readers hold is
// delivered, then a removal, key only, of each instance handed alive and not removed, in the
// order handed; nothing after. A pool that keeps nothing adds no removal.
TEST_F(TopicPoolTest, AnEndWithRemovalsRemovesWhatWasHandedAliveOnceAndThenDeliversNothing)
{
    Received kept;
    Received plain;
    const auto ends = deliveriesEnd();
    startDispatcher();
    auto& keeping = readPool("P1", rmodelNames(), true);
    keeping.createTopicRead<ReportState>(kept.data<ReportState>(), kept.removedWithValue<ReportState>());
    auto& notKeeping = readPool();
    notKeeping.createTopicRead<ReportState>(plain.data<ReportState>(), plain.removed<ReportState>());
    auto& pool = writePool();
    auto writer = pool.writer<ReportState>();
    ASSERT_TRUE(waitUntil([&] { return writer->connectState().isConnected(); }));
    ASSERT_TRUE(waitUntil([&] {
        return readerOf<ReportState>(keeping)->connectState().isConnected() &&
               readerOf<ReportState>(notKeeping)->connectState().isConnected();
    }));

    for (int32_t id = 1; id <= 3; ++id) {
        pool.write(ReportState{id, 10 * id});
    }
    ASSERT_TRUE(kept.waitForSize(3));
    pool.dispose(ReportState{2, 0});
    ASSERT_TRUE(kept.waitFor("removed 2 0"));
    pool.write(ReportState{3, 31});
    ASSERT_TRUE(kept.waitFor("data 3 31"));
    // Many come and most go again: the removals of the rest keep the order they were handed in.
    for (int32_t id = 100; id < 150; ++id) {
        pool.write(ReportState{id, id});
    }
    for (int32_t id = 100; id < 145; ++id) {
        pool.dispose(ReportState{id, 0});
    }
    // Each of the 50 handed alive, and 45 of them removed: a take hands instances in an order
    // of its own, so the counts tell when all have come.
    ASSERT_TRUE(kept.waitForSize(5 + 50 + 45));
    ASSERT_TRUE(plain.waitForSize(5 + 50 + 45));
    const std::size_t keptBefore = kept.size();
    const std::size_t plainBefore = plain.size();

    std::atomic<bool> isEnded{false};
    m_dispatcher->post([&] {
        // Delivered locally at once: held by the readers when their end begins.
        pool.write(ReportState{5, 50});
        for (auto* read : {&keeping, &notKeeping}) {
            read->deliverHeld();
            read->endWithRemovals();
        }
        isEnded = true;
    });
    ASSERT_TRUE(waitUntil([&] { return isEnded.load(); }));
    // The instances alive before the end, in the order the program was first handed each: a
    // take hands its instances in an order of its own.
    const Events keptEvents = kept.events();
    std::vector<int32_t> alive;
    for (auto event = keptEvents.begin(); event != keptEvents.begin() + static_cast<std::ptrdiff_t>(keptBefore);
         ++event) {
        std::istringstream words(*event);
        std::string what;
        int32_t id = 0;
        words >> what >> id;
        const auto known = std::find(alive.begin(), alive.end(), id);
        if (what == "data" && known == alive.end()) {
            alive.push_back(id);
        } else if (what == "removed" && known != alive.end()) {
            alive.erase(known);
        }
    }
    EXPECT_EQ(std::set<int32_t>(alive.begin(), alive.end()), (std::set<int32_t>{1, 3, 145, 146, 147, 148, 149}));
    Events ended{"data 5 50"};
    for (const int32_t id : alive) {
        ended.push_back("removed " + std::to_string(id) + " 0");
    }
    ended.push_back("removed 5 0");
    EXPECT_EQ(Events(keptEvents.begin() + static_cast<std::ptrdiff_t>(keptBefore), keptEvents.end()), ended);
    const Events plainEvents = plain.events();
    EXPECT_EQ(Events(plainEvents.begin() + static_cast<std::ptrdiff_t>(plainBefore), plainEvents.end()),
              Events{"data 5 50"});

    // Nothing more reaches the program from either, whatever their writers send.
    Received witness;
    readPool().createTopicRead<ReportState>(witness.data<ReportState>(), witness.removed<ReportState>());
    ASSERT_TRUE(witness.waitFor("data 5 50"));
    pool.dispose(ReportState{1, 0});
    pool.write(ReportState{6, 60});
    ASSERT_TRUE(witness.waitFor("data 6 60"));
    EXPECT_EQ(kept.events(), keptEvents);
    EXPECT_EQ(plain.events(), plainEvents);
}

// The writer registers nothing with the core: a key it wrote however often and then removed,
// which no one else holds, is freed by the core, so that no count of writes of one key can
// exhaust the core's count of references on its instance.
TEST_F(TopicPoolTest, AWriterHoldsNoReferenceOnAKeyItRemoved)
{
    auto& pool = writePool();
    pool.writer<NotifyMark>();
    const auto topic = pool.topicPool().topic<NotifyMark>();
    const dds_entity_t observer = dds_create_writer(m_participant.domainParticipant().core()->handle(),
                                                    topic->topicCore()->handle(), nullptr, nullptr);
    ASSERT_GT(observer, 0);
    const VendorData_M_Test_IService_NotifyMark key{3, 0};
    for (int32_t val = 0; val < 1000; ++val) {
        pool.write(NotifyMark{3, val});
    }
    pool.dispose(NotifyMark{3, 0});
    EXPECT_EQ(m_log.count(Level::Error, {"Tried to remove object \""}), 0u);
    EXPECT_EQ(dds_lookup_instance(observer, &key), DDS_HANDLE_NIL) << "the core still keeps the removed key";
    // A new life of the key is the writer's again.
    pool.write(NotifyMark{3, 1});
    pool.dispose(NotifyMark{3, 0});
    EXPECT_EQ(m_log.count(Level::Error, {"Tried to remove object \""}), 0u);
    EXPECT_EQ(dds_lookup_instance(observer, &key), DDS_HANDLE_NIL);
    dds_delete(observer);
}

}  // namespace
