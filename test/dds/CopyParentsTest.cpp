// The handles that a callback's copy of a reader or writer gives of what its entity stands on
// (its topic, and that topic's participant): while that entity is open such a handle is one of
// the program's, which keeps it open, and what the program makes of it stands on it as on the
// program's own handles; once it has ended every call through it, creations too, throws
// "Already Deleted". And calls of every kind through copies on another thread while the
// program's last handles of the process's only participant go: each is done or throws
// "Already Deleted".

#include "KeptCopy.hpp"
#include "TopicRig.hpp"

#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <pelmo/dds/core/Exception.hpp>
#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/pub/DataWriterListener.hpp>
#include <pelmo/dds/pub/Publisher.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/dds/sub/DataReaderListener.hpp>
#include <pelmo/dds/sub/Subscriber.hpp>
#include <pelmo/dds/topic/Topic.hpp>
#include <pelmo/idls/vendor/TestTopic.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace {

using pelmo_intern::TestTopic;
using Reader = dds::sub::DataReader<TestTopic>;
using Writer = dds::pub::DataWriter<TestTopic>;
using Topic = dds::topic::Topic<TestTopic>;
using dds::domain::DomainParticipant;
using pelmo::test::Keeper;
using pelmo::test::TopicRig;
using pelmo::test::WriterKeeper;
using pelmo::test::participantsInDomain;
using namespace std::chrono_literals;

struct ReaderKeeper : dds::sub::DataReaderListener<TestTopic>, Keeper<Reader> {
    void on_data_available(Reader& reader) override
    {
        (void)reader.take();
        keep(reader);
    }
};

// A kept entity of a rig's topic, with the copy its callback kept: a reader, whose first
// sample runs its callback, or a writer, whose first match does.
struct KeptEntity {
    KeptEntity(bool isReader, TopicRig& rig) : isReader(isReader)
    {
        if (isReader) {
            reader.emplace(rig.subscriber, rig.topic, rig.qos, &readerKeeper);
            Writer feeder(rig.publisher, rig.topic, rig.qos);
            // Written until it arrives: the first write may come before the match.
            const bool kept = pelmo::test::waitUntil([&] {
                feeder.write(TestTopic(1, 1));
                return readerKeeper.hasCopy.load();
            }, 60s, 10ms);
            EXPECT_TRUE(kept) << "no sample reached the kept reader";
        } else {
            writer.emplace(rig.publisher, rig.topic, rig.qos, &writerKeeper);
            Reader matched(rig.subscriber, rig.topic, rig.qos);
            EXPECT_TRUE(pelmo::test::waitUntil([&] { return writerKeeper.hasCopy.load(); }, 60s))
                << "the kept writer never matched";
        }
    }
    ~KeptEntity()
    {
        readerKeeper.drop();
        writerKeeper.drop();
    }

    // The topic the copy gives.
    Topic copysTopic() { return isReader ? readerKeeper.get().topic() : writerKeeper.get().topic(); }
    void dropProgramHandle()
    {
        reader.reset();
        writer.reset();
    }

    const bool isReader;
    ReaderKeeper readerKeeper;
    WriterKeeper writerKeeper;
    std::optional<Reader> reader;
    std::optional<Writer> writer;
};

void expectAlreadyDeleted(const std::function<void()>& call, const char* what)
{
    try {
        call();
        ADD_FAILURE() << what << " returned";
    } catch (const dds::core::Exception& e) {
        EXPECT_EQ(e.code(), DDS_RETCODE_ALREADY_DELETED) << what << ": " << e.what();
    }
}

// What takes samples written through `writer` for `reader` until one arrives.
bool arrives(Writer& writer, Reader& reader)
{
    return pelmo::test::waitUntil([&] {
        writer.write(TestTopic(7, 7));
        return reader.take().length() > 0;
    }, 60s, 10ms);
}

// A thread that is stopped and joined on every way out of the test.
class StoppedThread {
public:
    template <typename Body>
    StoppedThread(std::atomic<bool>& isStopping, Body body) : isStopping_(isStopping), thread_(std::move(body))
    {
    }
    ~StoppedThread() { stop(); }
    StoppedThread(const StoppedThread&) = delete;
    StoppedThread& operator=(const StoppedThread&) = delete;

    void stop()
    {
        isStopping_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    std::atomic<bool>& isStopping_;
    std::thread thread_;
};

enum class Parent { Topic, Participant };
enum class Taken { WhileOpen, AfterTheProgramsLastHandles };

struct ParentCase {
    const char* name;
    bool isReader;
    Parent parent;
    Taken taken;
    // Whether the program's handle of the kept entity goes before the parent is taken.
    bool isEntityDroppedFirst;
};

void PrintTo(const ParentCase& c, std::ostream* os)
{
    *os << c.name;
}

class CopyParents : public ::testing::TestWithParam<ParentCase> {};

TEST_P(CopyParents, AreProgramHandlesWhileOpenAndAlreadyDeletedOnceEnded)
{
    const ParentCase& c = GetParam();
    ASSERT_EQ(participantsInDomain(), 0);
    std::optional<TopicRig> rig;
    rig.emplace(std::string("CopyParent") + c.name);
    KeptEntity kept(c.isReader, *rig);
    if (c.isEntityDroppedFirst) {
        kept.dropProgramHandle();
    }
    if (c.taken == Taken::AfterTheProgramsLastHandles) {
        kept.dropProgramHandle();
        rig.reset();
        EXPECT_EQ(participantsInDomain(), 0);
        Topic topic = kept.copysTopic();
        EXPECT_TRUE(topic.core()->closed());
        DomainParticipant participant = topic.domain_participant();
        EXPECT_TRUE(participant.core()->closed());
        if (c.parent == Parent::Topic) {
            expectAlreadyDeleted([&] { dds::pub::Publisher publisher(topic.domain_participant()); },
                                 "a publisher in the ended topic's participant");
        } else {
            expectAlreadyDeleted([&] { dds::sub::Subscriber subscriber(participant); },
                                 "a subscriber in the ended participant");
            expectAlreadyDeleted([&] { Topic late(participant, "CopyParentLate"); }, "a topic in the ended participant");
            expectAlreadyDeleted([&] { (void)participant.instance_handle(); }, "the ended participant's handle");
        }
        EXPECT_EQ(participantsInDomain(), 0);
        return;
    }

    // Taken while the program holds the parent, then the program's own handles go.
    if (c.parent == Parent::Topic) {
        Topic topic = kept.copysTopic();
        std::optional<Reader> made;
        made.emplace(rig->subscriber, topic, rig->qos);
        kept.dropProgramHandle();
        rig.reset();
        // The made reader's topic stands: a writer of it in a new publisher of its participant
        // reaches the made reader.
        Topic madesTopic = made->topic();
        dds::pub::Publisher publisher(madesTopic.domain_participant());
        Writer writer(publisher, madesTopic, pelmo::test::kitEntityQos(false));
        EXPECT_TRUE(arrives(writer, *made)) << "the reader made of the copy's topic took nothing";
        EXPECT_EQ(participantsInDomain(), 1);
    } else {
        DomainParticipant participant = kept.copysTopic().domain_participant();
        dds::pub::Publisher publisher(participant);
        dds::sub::Subscriber subscriber(participant);
        Topic topic(participant, std::string("CopyParentMade") + c.name, rig->qos);
        Reader reader(subscriber, topic, rig->qos);
        Writer writer(publisher, topic, rig->qos);
        kept.dropProgramHandle();
        rig.reset();
        EXPECT_EQ(participantsInDomain(), 1) << "the participant left while the program held what it made in it";
        EXPECT_TRUE(arrives(writer, reader)) << "the reader made in the copy's participant took nothing";
    }
    EXPECT_EQ(participantsInDomain(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CopyParents,
    ::testing::Values(
        ParentCase{"ReadersTopicWhileOpen", true, Parent::Topic, Taken::WhileOpen, true},
        ParentCase{"ReadersTopicWhileOpenAndHeld", true, Parent::Topic, Taken::WhileOpen, false},
        ParentCase{"ReadersParticipantWhileOpen", true, Parent::Participant, Taken::WhileOpen, true},
        ParentCase{"WritersTopicWhileOpen", false, Parent::Topic, Taken::WhileOpen, true},
        ParentCase{"WritersParticipantWhileOpen", false, Parent::Participant, Taken::WhileOpen, true},
        ParentCase{"WritersParticipantWhileOpenAndHeld", false, Parent::Participant, Taken::WhileOpen, false},
        ParentCase{"ReadersTopicEnded", true, Parent::Topic, Taken::AfterTheProgramsLastHandles, true},
        ParentCase{"ReadersParticipantEnded", true, Parent::Participant, Taken::AfterTheProgramsLastHandles, true},
        ParentCase{"WritersTopicEnded", false, Parent::Topic, Taken::AfterTheProgramsLastHandles, true},
        ParentCase{"WritersParticipantEnded", false, Parent::Participant, Taken::AfterTheProgramsLastHandles, true}),
    [](const ::testing::TestParamInfo<ParentCase>& info) { return std::string(info.param.name); });

// One call through a copy, or through what it gives, on the racing thread.
enum class Call {
    Take,
    MatchedStatus,
    ReaderOfTheTopic,
    PublisherInTheParticipant,
    TopicInTheParticipant,
    Write,
    Close,
    Mixed
};

struct RaceCase {
    const char* name;
    bool isReader;
    Call call;
};

void callOnce(Call call, KeptEntity& kept, unsigned i)
{
    if (call == Call::Mixed) {
        static constexpr Call kinds[] = {Call::Take, Call::MatchedStatus, Call::ReaderOfTheTopic,
                                         Call::PublisherInTheParticipant, Call::TopicInTheParticipant};
        call = kinds[i % std::size(kinds)];
    }
    const bool isReader = kept.isReader;
    switch (call) {
    case Call::Take:
        if (isReader) {
            (void)kept.readerKeeper.get().take();
        } else {
            kept.writerKeeper.get().write(TestTopic(3, 3));
        }
        break;
    case Call::MatchedStatus:
        if (isReader) {
            (void)kept.readerKeeper.get().subscription_matched_status();
        } else {
            (void)kept.writerKeeper.get().publication_matched_status();
        }
        break;
    case Call::ReaderOfTheTopic: {
        Topic topic = kept.copysTopic();
        dds::sub::Subscriber subscriber(topic.domain_participant());
        Reader reader(subscriber, topic, pelmo::test::kitEntityQos(false));
        break;
    }
    case Call::PublisherInTheParticipant:
        (void)dds::pub::Publisher(kept.copysTopic().domain_participant());
        break;
    case Call::TopicInTheParticipant:
        (void)Topic(kept.copysTopic().domain_participant(), "CopyRaceOther", pelmo::test::kitEntityQos(false));
        break;
    case Call::Write:
        kept.writerKeeper.get().write(TestTopic(4, 4));
        break;
    case Call::Close:
        if (isReader) {
            kept.readerKeeper.get().close();
        } else {
            kept.writerKeeper.get().close();
        }
        break;
    case Call::Mixed:
        break;
    }
}

void PrintTo(const RaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class CopyCallsRacingTheLastHandles : public ::testing::TestWithParam<RaceCase> {};

// Each round makes the process's only participant and its entities, keeps a copy from a
// callback, and drops every program handle while another thread calls through the copy.
TEST_P(CopyCallsRacingTheLastHandles, AreDoneOrThrowAlreadyDeleted)
{
    const RaceCase& c = GetParam();
    constexpr int rounds = 60;
    std::set<std::string> refusals;
    long done = 0;
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        ASSERT_EQ(participantsInDomain(), 0) << "round " << round;
        std::optional<TopicRig> rig;
        rig.emplace(std::string("CopyRace") + c.name);
        std::optional<KeptEntity> kept;
        kept.emplace(c.isReader, *rig);
        std::atomic<bool> isStopping{false};
        std::atomic<long> calls{0};
        StoppedThread racing(isStopping, [&] {
            for (unsigned i = 0; !isStopping; ++i) {
                try {
                    callOnce(c.call, *kept, i);
                    ++done;
                } catch (const dds::core::Exception& e) {
                    if (e.code() != DDS_RETCODE_ALREADY_DELETED) {
                        refusals.insert(e.what());
                    }
                }
                ++calls;
            }
        });
        // A few calls before the drop, and some of them during it.
        ASSERT_TRUE(pelmo::test::waitUntil([&] { return calls > 2 + round % 5; }, 60s));
        kept->dropProgramHandle();
        rig.reset();
        const long atTheDrop = calls;
        ASSERT_TRUE(pelmo::test::waitUntil([&] { return calls > atTheDrop + 2; }, 60s));
        racing.stop();
        kept.reset();
        EXPECT_TRUE(pelmo::test::waitUntil([&] { return participantsInDomain() == 0; }, 60s))
            << "the participant stayed after round " << round;
    }
    for (const std::string& refusal : refusals) {
        ADD_FAILURE() << "a call through a copy failed otherwise than as already deleted: " << refusal;
    }
    (void)done;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CopyCallsRacingTheLastHandles,
    ::testing::Values(RaceCase{"ReaderTake", true, Call::Take},
                      RaceCase{"ReaderMatchedStatus", true, Call::MatchedStatus},
                      RaceCase{"ReaderOfAReadersTopic", true, Call::ReaderOfTheTopic},
                      RaceCase{"PublisherInAReadersParticipant", true, Call::PublisherInTheParticipant},
                      RaceCase{"TopicInAWritersParticipant", false, Call::TopicInTheParticipant},
                      RaceCase{"WriterWrite", false, Call::Write},
                      RaceCase{"WriterMatchedStatus", false, Call::MatchedStatus},
                      RaceCase{"ReaderClose", true, Call::Close},
                      RaceCase{"WriterClose", false, Call::Close},
                      RaceCase{"ReaderMixed", true, Call::Mixed},
                      RaceCase{"WriterMixed", false, Call::Mixed}),
    [](const ::testing::TestParamInfo<RaceCase>& info) { return std::string(info.param.name); });

// A write in flight on another thread while the program closes its writer or the writer's
// participant: each write is done or throws "Already Deleted".
TEST(ACloseBesideWrites, LeavesEachWriteDoneOrAlreadyDeleted)
{
    for (const bool closesParticipant : {false, true}) {
        for (int round = 0; round < 40; ++round) {
            TopicRig rig("CopyCloseBesideWrites");
            Writer writer(rig.publisher, rig.topic, rig.qos);
            Reader reader(rig.subscriber, rig.topic, rig.qos);
            std::atomic<long> writes{0};
            std::atomic<bool> isStopping{false};
            std::set<std::string> refusals;
            StoppedThread writing(isStopping, [&] {
                while (!isStopping) {
                    try {
                        writer.write(TestTopic(5, 5));
                    } catch (const dds::core::Exception& e) {
                        if (e.code() != DDS_RETCODE_ALREADY_DELETED) {
                            refusals.insert(e.what());
                        }
                    }
                    ++writes;
                }
            });
            ASSERT_TRUE(pelmo::test::waitUntil([&] { return writes > round % 7; }, 60s));
            if (closesParticipant) {
                rig.participant.close();
            } else {
                writer.close();
            }
            const long atTheClose = writes;
            ASSERT_TRUE(pelmo::test::waitUntil([&] { return writes > atTheClose + 2; }, 60s));
            writing.stop();
            for (const std::string& refusal : refusals) {
                ADD_FAILURE() << "a write beside the close of its "
                              << (closesParticipant ? "participant" : "writer") << " failed: " << refusal;
            }
            if (HasFailure()) {
                return;
            }
        }
    }
}

}  // namespace
