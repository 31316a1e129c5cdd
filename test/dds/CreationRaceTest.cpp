// Every kind of entity made on other threads while one that it stands on closes, or while the
// program's last handles go: each creation, and a first call through what it made, is done or
// throws "Already Deleted", and what the layer holds for a writer's sends (the sertype, the
// domain it is registered in) is taken while it stands and let go before it goes. The rounds
// run many times over: a creation that the close catches half way crashes the program.

#include "KeptCopy.hpp"
#include "TopicRig.hpp"

#include <RoundBudget.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <pelmo/dds/core/Exception.hpp>
#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/pub/Publisher.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/dds/sub/Subscriber.hpp>
#include <pelmo/dds/sub/cond/ReadCondition.hpp>
#include <pelmo/dds/topic/Topic.hpp>
#include <pelmo/idls/vendor/TestTopic.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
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
using pelmo::test::TopicRig;
using pelmo::test::WriterKeeper;
using pelmo::test::participantsInDomain;
using namespace std::chrono_literals;

enum class Made { Topic, Publisher, Subscriber, Reader, Writer, ReadCondition };

// What ends while the creations run: the close of the participant, of the creation's publisher
// or subscriber, of its topic or of its reader, or the program's last handles of them all while
// the creations go through a callback's copy.
enum class Ended { Participant, Group, Topic, Reader, LastHandles };

struct Case {
    const char* name;
    Made made;
    Ended ended;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// The handles a creation stands on: the program's own, or what a callback's copy gives.
class Sources {
public:
    virtual ~Sources() = default;
    virtual DomainParticipant participant() = 0;
    virtual Topic topic() = 0;
    virtual Publisher publisher() { return Publisher(participant()); }
    virtual Subscriber subscriber() { return Subscriber(participant()); }
    virtual Reader reader() { return Reader(subscriber(), topic(), pelmo::test::kitEntityQos(false)); }
};

class ProgramSources : public Sources {
public:
    ProgramSources(TopicRig& rig, const Reader& reader) : rig_(rig), reader_(reader) {}
    DomainParticipant participant() override { return rig_.participant; }
    Topic topic() override { return rig_.topic; }
    Publisher publisher() override { return rig_.publisher; }
    Subscriber subscriber() override { return rig_.subscriber; }
    Reader reader() override { return reader_; }

private:
    TopicRig& rig_;
    const Reader& reader_;
};

class CopySources : public Sources {
public:
    explicit CopySources(WriterKeeper& keeper) : keeper_(keeper) {}
    DomainParticipant participant() override { return topic().domain_participant(); }
    Topic topic() override { return keeper_.get().topic(); }

private:
    WriterKeeper& keeper_;
};

// One creation, and a call through what it made: a sample written, a take, a trigger read.
void makeOnce(Made made, Sources& from, int32_t i)
{
    const dds::core::Qos qos = pelmo::test::kitEntityQos(false);
    switch (made) {
    case Made::Topic:
        (void)Topic(from.participant(), "CreationRaceOther", qos);
        break;
    case Made::Publisher:
        (void)Publisher(from.participant());
        break;
    case Made::Subscriber:
        (void)Subscriber(from.participant());
        break;
    case Made::Reader: {
        Reader reader(from.subscriber(), from.topic(), qos);
        (void)reader.take();
        break;
    }
    case Made::Writer: {
        Writer writer(from.publisher(), from.topic(), qos);
        writer.write(TestTopic(i % 8, i));
        break;
    }
    case Made::ReadCondition: {
        dds::sub::cond::ReadCondition condition(from.reader(), dds::sub::status::DataState::any());
        (void)condition.trigger_value();
        break;
    }
    }
}

void endIn(Ended ended, Made made, TopicRig& rig, Reader& reader)
{
    switch (ended) {
    case Ended::Participant:
        rig.participant.close();
        break;
    case Ended::Group:
        if (made == Made::Writer) {
            rig.publisher.close();
        } else {
            rig.subscriber.close();
        }
        break;
    case Ended::Topic:
        rig.topic.close();
        break;
    case Ended::Reader:
        reader.close();
        break;
    case Ended::LastHandles:
        break;
    }
}

// Each round makes the process's only participant, and with it the core's domain, anew: on a
// busy machine a round takes many times as long, and the nineteen shapes' rounds would not fit
// in the program's timeout. A shape stops early once its budget is spent, after a floor of
// rounds that still lets the close meet each of the starts a round varies several times over;
// nineteen budgets, or nineteen floors at their bound, stay within the timeout. A quiet machine
// does all the rounds well within the budget.
constexpr int kRounds = 100;
constexpr int kFloorRounds = 25;
constexpr auto kBudget = 15s;
constexpr auto kFloorBound = 30s;
constexpr int kCreators = 3;

class CreationRace : public ::testing::TestWithParam<Case> {};

TEST_P(CreationRace, EachCreationIsDoneOrAlreadyDeleted)
{
    const Case& c = GetParam();
    std::mutex refusalsMutex;
    std::set<std::string> refusals;
    pelmo::test::RoundBudget rounds(kRounds, kFloorRounds, kBudget, kFloorBound);
    for (int round = 0; !HasFailure() && rounds.allows(round); ++round) {
        ASSERT_TRUE(pelmo::test::waitUntil([] { return participantsInDomain() == 0; }, 60s)) << "round " << round;
        std::optional<TopicRig> rig;
        rig.emplace("CreationRace");
        // Matched by the rig's reader, so that the keeper has its copy.
        WriterKeeper keeper;
        std::optional<Writer> kept;
        kept.emplace(rig->publisher, rig->topic, rig->qos, &keeper);
        std::optional<Reader> reader;
        reader.emplace(rig->subscriber, rig->topic, rig->qos);
        ASSERT_TRUE(pelmo::test::waitUntil([&] { return keeper.hasCopy.load(); }, 60s)) << "the kept writer never matched";
        ProgramSources programs(*rig, *reader);
        CopySources copies(keeper);
        Sources& sources = c.ended == Ended::LastHandles ? static_cast<Sources&>(copies) : programs;

        std::atomic<bool> isStopping{false};
        std::atomic<long> attempts{0};
        std::vector<std::thread> creators;
        for (int t = 0; t < kCreators; ++t) {
            creators.emplace_back([&, t] {
                for (int32_t i = t; !isStopping; i += kCreators) {
                    try {
                        makeOnce(c.made, sources, i);
                    } catch (const dds::core::Exception& e) {
                        if (e.code() != DDS_RETCODE_ALREADY_DELETED) {
                            std::lock_guard<std::mutex> lock(refusalsMutex);
                            refusals.insert(e.what());
                        }
                    } catch (const std::exception& e) {
                        std::lock_guard<std::mutex> lock(refusalsMutex);
                        refusals.insert(e.what());
                    }
                    ++attempts;
                }
            });
        }
        // Some creations before the end, and some of them while it runs.
        const bool isStarted = pelmo::test::waitUntil([&] { return attempts > 1 + round % 4; }, 60s, 0ms);
        if (c.ended == Ended::LastHandles) {
            kept.reset();
            reader.reset();
            rig.reset();
        } else {
            endIn(c.ended, c.made, *rig, *reader);
        }
        const long atTheEnd = attempts;
        const bool isGoingOn = pelmo::test::waitUntil([&] { return attempts > atTheEnd + kCreators; }, 60s, 0ms);
        isStopping = true;
        for (std::thread& creator : creators) {
            creator.join();
        }
        ASSERT_TRUE(isStarted && isGoingOn) << "the creations stopped in round " << round;
        keeper.drop();
        kept.reset();
        reader.reset();
        rig.reset();
        EXPECT_TRUE(pelmo::test::waitUntil([] { return participantsInDomain() == 0; }, 60s))
            << "the participant stayed after round " << round;
    }
    rounds.report();
    for (const std::string& refusal : refusals) {
        ADD_FAILURE() << "a creation failed otherwise than as already deleted: " << refusal;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CreationRace,
    ::testing::Values(Case{"TopicBesideTheParticipantsClose", Made::Topic, Ended::Participant},
                      Case{"TopicBesideTheLastHandles", Made::Topic, Ended::LastHandles},
                      Case{"PublisherBesideTheParticipantsClose", Made::Publisher, Ended::Participant},
                      Case{"PublisherBesideTheLastHandles", Made::Publisher, Ended::LastHandles},
                      Case{"SubscriberBesideTheParticipantsClose", Made::Subscriber, Ended::Participant},
                      Case{"SubscriberBesideTheLastHandles", Made::Subscriber, Ended::LastHandles},
                      Case{"ReaderBesideTheParticipantsClose", Made::Reader, Ended::Participant},
                      Case{"ReaderBesideTheSubscribersClose", Made::Reader, Ended::Group},
                      Case{"ReaderBesideTheTopicsClose", Made::Reader, Ended::Topic},
                      Case{"ReaderBesideTheLastHandles", Made::Reader, Ended::LastHandles},
                      Case{"WriterBesideTheParticipantsClose", Made::Writer, Ended::Participant},
                      Case{"WriterBesideThePublishersClose", Made::Writer, Ended::Group},
                      Case{"WriterBesideTheTopicsClose", Made::Writer, Ended::Topic},
                      Case{"WriterBesideTheLastHandles", Made::Writer, Ended::LastHandles},
                      Case{"ReadConditionBesideTheParticipantsClose", Made::ReadCondition, Ended::Participant},
                      Case{"ReadConditionBesideTheSubscribersClose", Made::ReadCondition, Ended::Group},
                      Case{"ReadConditionBesideTheTopicsClose", Made::ReadCondition, Ended::Topic},
                      Case{"ReadConditionBesideTheReadersClose", Made::ReadCondition, Ended::Reader},
                      Case{"ReadConditionBesideTheLastHandles", Made::ReadCondition, Ended::LastHandles}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
