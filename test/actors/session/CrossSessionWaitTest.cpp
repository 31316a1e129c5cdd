// Two sessions whose callbacks each wait for the other's dispatcher at once, by shutting down an
// actor of the other session or by making a reader there: the dispatcher that comes second to
// wait for the other is refused with std::logic_error at that wait, the first one's step
// completes once the refused callback returned, and nothing hangs.

#include "LogCapture.hpp"
#include "SessionRig.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using pelmo::actors::Session;
using pelmo::actors::SessionImpl;
using pelmo::actors::SimpleActorPtr;
using pelmo::test::CallbackRig;
using pelmo::test::waitUntil;

enum class Step { ShutDownAnActor, MakeAReader };
enum class Outcome { None, Done, Refused };

// One session, an actor of it that the other side's callback works on, and a rig whose first
// callback waits until the other side's runs too and then takes its step on the other side.
struct Side {
    explicit Side(const std::string& name)
        : session(std::make_shared<Session>(pelmo::test::testDomain())),
          impl(SessionImpl::getSessionImpl(*session)),
          target(impl->createActor(name + "Target", true, "M_Rig"))
    {
        target->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>([](const pelmo_intern::ActorInfo&) {}, {});
    }

    // Both sides are armed before either fires.
    void arm(const std::string& name, Step step, Side& other)
    {
        made = impl->createActor(name + "Made", true, "M_Rig");
        rig = std::make_unique<CallbackRig>(*impl, name, [this, step, &other](const pelmo_intern::ActorInfo&) {
            if (++calls > 1) {
                return;
            }
            isStarted = true;
            waitUntil([&] { return other.isStarted.load(); });
            try {
                if (step == Step::ShutDownAnActor) {
                    other.target->shutdown();
                } else {
                    other.made->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>(
                        [](const pelmo_intern::ActorInfo&) {}, {});
                }
                outcome = Outcome::Done;
            } catch (const std::logic_error&) {
                outcome = Outcome::Refused;
            }
            isReturned = true;
        });
    }

    // Before the session and the rig, whose callback reaches them: they go last.
    std::atomic<int> calls{0};
    std::atomic<bool> isStarted{false};
    std::atomic<bool> isReturned{false};
    std::atomic<Outcome> outcome{Outcome::None};
    std::shared_ptr<Session> session;
    std::shared_ptr<SessionImpl> impl;
    SimpleActorPtr target;
    SimpleActorPtr made;
    std::unique_ptr<CallbackRig> rig;
};

class CrossSessionWait : public ::testing::TestWithParam<Step> {};

TEST_P(CrossSessionWait, TheSecondOfTwoCallbacksThatWouldWaitForEachOtherIsRefused)
{
    const Step step = GetParam();
    // A name of its own for each case: a case's sample, kept for late joiners, reaches no other.
    const std::string name = std::string("crossWait") + (step == Step::ShutDownAnActor ? "Shutdown" : "Reader");
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Error);
    Side first(name + "First");
    Side second(name + "Second");
    first.arm(name + "First", step, second);
    second.arm(name + "Second", step, first);
    first.rig->fire("go");
    second.rig->fire("go");
    pelmo::test::endUnlessDone([&] { return first.isReturned && second.isReturned; },
                               "two callbacks waiting for each other's dispatcher");

    ASSERT_NE(first.outcome.load(), second.outcome.load());
    Side& refused = first.outcome == Outcome::Refused ? first : second;
    Side& completed = first.outcome == Outcome::Refused ? second : first;
    EXPECT_EQ(refused.outcome.load(), Outcome::Refused);
    EXPECT_EQ(completed.outcome.load(), Outcome::Done);
    const char* operation =
        step == Step::ShutDownAnActor ? "Dispatcher::removeReadCondition: " : "Dispatcher::addReadCondition: ";
    EXPECT_EQ(log.count(std::string(operation) + "called inside a callback of a session's dispatcher thread, "
                                                 "where it would wait for another session's dispatcher"),
              1u);
    // Taken again outside the callbacks, the refused step completes.
    if (step == Step::ShutDownAnActor) {
        EXPECT_TRUE(refused.target->shutdownRequested());
        // marked and delivering no more: its readers' removal was its first wait
        EXPECT_TRUE(completed.target->shutdownRequested());
        EXPECT_NO_THROW(completed.target->shutdown());
    } else {
        EXPECT_FALSE(completed.made->topicPoolRead().hasReaders());
        EXPECT_NO_THROW(completed.made->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>(
            [](const pelmo_intern::ActorInfo&) {}, {}));
        EXPECT_TRUE(refused.made->topicPoolRead().hasReaders());
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, CrossSessionWait, ::testing::Values(Step::ShutDownAnActor, Step::MakeAReader),
                         [](const auto& info) {
                             return std::string(info.param == Step::ShutDownAnActor ? "ShutDownAnActor"
                                                                                    : "MakeAReader");
                         });

}  // namespace
