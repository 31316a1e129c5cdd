// Children ended on many threads at the moment their parent closes on another: writers of a
// publisher, readers of a subscriber, read conditions of a reader, and the entities of a
// participant, each by its close() and by its last handle. Every end returns, none throws,
// and nothing of the core is left. A child's deletion in the core that runs beside its
// parent's half way goes on in what the parent's frees: the program then crashes within a few
// rounds.

#include "TopicRig.hpp"

#include <RoundBudget.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <pelmo/dds/core/Null.hpp>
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
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

using pelmo_intern::TestTopic;
using Reader = dds::sub::DataReader<TestTopic>;
using Writer = dds::pub::DataWriter<TestTopic>;
using Topic = dds::topic::Topic<TestTopic>;
using dds::domain::DomainParticipant;
using dds::pub::Publisher;
using dds::sub::Subscriber;
using dds::sub::cond::ReadCondition;
using pelmo::test::participantsInDomain;
using namespace std::chrono_literals;

// The children, and the parent that closes beside their ends: their own, or one it stands on.
enum class Children { Writers, Readers, ReadConditions, ParticipantsOwn };
enum class Closed { Parent, Participant, Subscriber };
// How each child ends: its close(), or its last handle (for a read condition, which has no
// close(), its assignment from null).
enum class Ending { Close, LastHandle };

struct Case {
    const char* name;
    Children children;
    Closed closed;
    Ending ending;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// On a busy machine, or under a sanitizer, a round's dozens of threads take long to start and
// the eleven shapes' rounds would not fit in the program's timeout. A shape stops early once
// its budget is spent, after a floor of rounds that still meets the parent's close at every
// stage of the children's deletions (the close's delay goes through its 16 steps three times
// over); eleven budgets, or eleven floors at their bound, stay within the timeout. A quiet
// machine does all the rounds well within the budget.
constexpr int kRounds = 300;
constexpr int kFloorRounds = 50;
constexpr auto kBudget = 40s;
constexpr auto kFloorBound = 50s;

int childrenOf(Children children)
{
    // More read conditions: each one's deletion is short, so it takes more to meet the
    // reader's half way.
    return children == Children::ReadConditions ? 32 : 8;
}

// One handle of any child kind; ending it is what the case's threads do.
using Child = std::variant<Writer, Reader, ReadCondition, Topic, Publisher, Subscriber>;

void end(Child& child, Ending ending)
{
    std::visit(
        [&](auto& handle) {
            using Handle = std::decay_t<decltype(handle)>;
            if constexpr (std::is_same_v<Handle, ReadCondition>) {
                handle = dds::core::null;
            } else if (ending == Ending::Close) {
                handle.close();
            } else {
                handle = Handle(dds::core::null);
            }
        },
        child);
}

// Lets the threads of a round go at once. Each sleeps until the last one has started, which on a
// busy machine takes many time slices that threads spinning for the others would take from
// those still to start; they spin only for the moment it takes them all to wake.
class StartingLine {
public:
    explicit StartingLine(int threads) : m_threads(threads) {}

    void waitForAll()
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (++m_started == m_threads) {
                m_allStarted.notify_all();
            }
            m_allStarted.wait(lock, [&] { return m_started == m_threads; });
        }
        m_awake.fetch_add(1);
        while (m_awake.load() < m_threads) {
            std::this_thread::yield();
        }
    }

private:
    const int m_threads;
    std::mutex m_mutex;
    std::condition_variable m_allStarted;
    int m_started = 0;
    std::atomic<int> m_awake{0};
};

// The entities the core holds under a C entity.
int coreChildrenOf(dds_entity_t entity)
{
    dds_entity_t children[64];
    return dds_get_children(entity, children, 64);
}

dds_entity_t participantHandle()
{
    dds_entity_t participants[8];
    return dds_lookup_participant(pelmo::test::layerTestDomain(), participants, 8) == 1 ? participants[0] : 0;
}

// The entities of one round: a participant (made anew for each round where it is the one
// that closes), its topic, the parent and its children.
struct Round {
    Round(const Case& c, DomainParticipant& participant, Topic& topic) : participant(participant)
    {
        const dds::core::Qos qos = pelmo::test::kitEntityQos(false);
        const int n = childrenOf(c.children);
        switch (c.children) {
        case Children::Writers:
            publisher.emplace(participant);
            for (int i = 0; i < n; ++i) {
                children.emplace_back(Writer(*publisher, topic, qos));
            }
            break;
        case Children::Readers:
            subscriber.emplace(participant);
            for (int i = 0; i < n; ++i) {
                children.emplace_back(Reader(*subscriber, topic, qos));
            }
            break;
        case Children::ReadConditions:
            subscriber.emplace(participant);
            reader.emplace(*subscriber, topic, qos);
            for (int i = 0; i < n; ++i) {
                children.emplace_back(ReadCondition(*reader, dds::sub::status::DataState::any()));
            }
            break;
        case Children::ParticipantsOwn:
            for (int i = 0; i < n; ++i) {
                switch (i % 3) {
                case 0:
                    children.emplace_back(Publisher(participant));
                    break;
                case 1:
                    children.emplace_back(Subscriber(participant));
                    break;
                default:
                    children.emplace_back(Topic(participant, "ChildEndsOther" + std::to_string(i), qos));
                    break;
                }
            }
            break;
        }
    }

    void closeParent(const Case& c)
    {
        if (c.closed == Closed::Participant) {
            participant.close();
        } else if (c.closed == Closed::Subscriber) {
            subscriber->close();
        } else if (publisher) {
            publisher->close();
        } else if (reader) {
            reader->close();
        } else {
            subscriber->close();
        }
    }

    DomainParticipant& participant;
    std::optional<Publisher> publisher;
    std::optional<Subscriber> subscriber;
    std::optional<Reader> reader;
    std::vector<Child> children;
};

class ChildEnds : public ::testing::TestWithParam<Case> {};

TEST_P(ChildEnds, EveryEndReturnsAndNothingIsLeft)
{
    const Case& c = GetParam();
    const bool isParticipantClosed = c.closed == Closed::Participant;
    // A participant that stays for every round, where it is not the one that closes.
    std::optional<DomainParticipant> lasting;
    std::optional<Topic> lastingTopic;
    if (!isParticipantClosed) {
        lasting.emplace(pelmo::test::layerTestDomain());
        lastingTopic.emplace(*lasting, "ChildEnds", pelmo::test::kitEntityQos(false));
    }
    const int kept = isParticipantClosed ? 0 : coreChildrenOf(participantHandle());
    std::vector<std::string> failures;
    pelmo::test::RoundBudget rounds(kRounds, kFloorRounds, kBudget, kFloorBound);
    for (int round = 0; failures.empty() && rounds.allows(round); ++round) {
        std::optional<DomainParticipant> own;
        std::optional<Topic> ownTopic;
        if (isParticipantClosed) {
            own.emplace(pelmo::test::layerTestDomain());
            ownTopic.emplace(*own, "ChildEnds", pelmo::test::kitEntityQos(false));
        }
        std::optional<Round> r;
        r.emplace(c, isParticipantClosed ? *own : *lasting, isParticipantClosed ? *ownTopic : *lastingTopic);

        // Every thread waits for the others, then ends its entity at once; the parent's close
        // comes a little later from round to round, so that it meets the children's deletions
        // at every stage of theirs.
        const int threads = static_cast<int>(r->children.size()) + 1;
        StartingLine line(threads);
        std::vector<std::exception_ptr> thrown(static_cast<std::size_t>(threads));
        std::vector<std::thread> enders;
        auto run = [&](int i, const std::function<void()>& ending) {
            enders.emplace_back([&, i, ending] {
                line.waitForAll();
                try {
                    ending();
                } catch (...) {
                    thrown[static_cast<std::size_t>(i)] = std::current_exception();
                }
            });
        };
        for (int i = 0; i + 1 < threads; ++i) {
            run(i, [&, i] { end(r->children[static_cast<std::size_t>(i)], c.ending); });
        }
        run(threads - 1, [&, round] {
            for (volatile int spin = 0; spin < (round % 16) * 200; ++spin) {
            }
            r->closeParent(c);
        });
        for (std::thread& ender : enders) {
            ender.join();
        }
        for (const std::exception_ptr& e : thrown) {
            try {
                if (e) {
                    std::rethrow_exception(e);
                }
            } catch (const std::exception& error) {
                failures.push_back("round " + std::to_string(round) + ": an end threw: " + error.what());
            }
        }
        r.reset();
        if (isParticipantClosed) {
            ownTopic.reset();
            own.reset();
            if (!pelmo::test::waitUntil([] { return participantsInDomain() == 0; }, 20s)) {
                failures.push_back("round " + std::to_string(round) + ": the participant stayed");
            }
        } else if (const int left = coreChildrenOf(participantHandle()); left != kept) {
            failures.push_back("round " + std::to_string(round) + ": the participant holds " + std::to_string(left) +
                               " entities, not " + std::to_string(kept));
        }
    }
    for (const std::string& failure : failures) {
        ADD_FAILURE() << failure;
    }
    rounds.report();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ChildEnds,
    ::testing::Values(
        Case{"WritersClosedBesideTheirPublishersClose", Children::Writers, Closed::Parent, Ending::Close},
        Case{"WritersLastHandlesBesideTheirPublishersClose", Children::Writers, Closed::Parent, Ending::LastHandle},
        Case{"WritersClosedBesideTheParticipantsClose", Children::Writers, Closed::Participant, Ending::Close},
        Case{"ReadersClosedBesideTheirSubscribersClose", Children::Readers, Closed::Parent, Ending::Close},
        Case{"ReadersLastHandlesBesideTheirSubscribersClose", Children::Readers, Closed::Parent, Ending::LastHandle},
        Case{"ReadersClosedBesideTheParticipantsClose", Children::Readers, Closed::Participant, Ending::Close},
        Case{"ReadConditionsDroppedBesideTheirReadersClose", Children::ReadConditions, Closed::Parent,
             Ending::LastHandle},
        Case{"ReadConditionsDroppedBesideTheSubscribersClose", Children::ReadConditions, Closed::Subscriber,
             Ending::LastHandle},
        Case{"ReadConditionsDroppedBesideTheParticipantsClose", Children::ReadConditions, Closed::Participant,
             Ending::LastHandle},
        Case{"ParticipantsOwnClosedBesideItsClose", Children::ParticipantsOwn, Closed::Participant, Ending::Close},
        Case{"ParticipantsOwnLastHandlesBesideItsClose", Children::ParticipantsOwn, Closed::Participant,
             Ending::LastHandle}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
