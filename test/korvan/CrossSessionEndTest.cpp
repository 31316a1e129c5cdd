// Two sessions whose callbacks each end a client of the other at once, by invalidate() and by
// destruction, in one domain and across two: the dispatcher that comes second to wait for the
// other is refused with std::logic_error (a destructor, which cannot throw, names it in an
// error line and ends the client on a thread of its own), the other end completes, and nothing
// hangs. One direction alone, a gateway's, completes as it always did.

#include "LogCapture.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "korvan/api/HidCoordInput.hpp"

#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using pelmo::actors::Session;
using pelmo::test::waitUntil;

constexpr const char* kModule = "M_HidCoordInput";
// The second domain of the cases across two: that of the handler test program, which makes no
// participant.
constexpr int kOtherDomain = 27;

// Within this both sides' first commands arrive, on a loaded machine too. A first callback
// waits as long for the other's: it starts after the sending, so it ends only after the
// sending has given up and failed the test, never into a case of one end alone.
constexpr std::chrono::seconds kArrival{60};

enum class Ending { Invalidate, Destroy };
enum class Outcome { None, Done, Refused };

// A service whose first command, on its session's dispatcher thread, waits until the other
// side's first command runs too (where there is one), and then ends the client it was given.
class EndingService : public M_HidCoordInput::IService {
public:
    void CmdIsCoordInputAlive() override
    {
        if (calls++ > 0) {
            return;
        }
        isStarted = true;
        if (other != nullptr) {
            waitUntil([&] { return other->isStarted.load(); }, kArrival);
        }
        try {
            end();
            outcome = Outcome::Done;
        } catch (const std::logic_error&) {
            outcome = Outcome::Refused;
        }
        isReturned = true;
    }

    std::function<void()> end;
    const EndingService* other = nullptr;
    std::atomic<int> calls{0};
    std::atomic<bool> isStarted{false};
    std::atomic<bool> isReturned{false};
    std::atomic<Outcome> outcome{Outcome::None};
};

// One side: a session with the service whose callback ends, the client of this session that
// the other side's callback ends, and a client in another session that sends the command.
struct Side {
    Side(int domain, const std::string& name)
        : session(std::make_shared<Session>(domain)),
          driverSession(std::make_shared<Session>(domain)),
          service(M_HidCoordInput::Service::createCustom(session, name, program)),
          victim(M_HidCoordInput::Client::createCustom(session, name + "Victim", reports)),
          driver(M_HidCoordInput::Client::createCustom(driverSession, name, reports)),
          victimName(name + "Victim")
    {
    }

    bool victimIsGone() const
    {
        return pelmo::actors::SessionImpl::getSessionImpl(*session)->findActor(victimName, false, kModule) == nullptr;
    }

    std::shared_ptr<Session> session;
    std::shared_ptr<Session> driverSession;
    M_HidCoordInput::IClient reports;
    EndingService program;
    M_HidCoordInput::Service service;
    std::optional<M_HidCoordInput::Client> victim;
    M_HidCoordInput::Client driver;
    std::string victimName;
};

struct Case {
    Ending ending;
    bool isTwoDomains;
    // false: only the first side's callback ends the other's client (a gateway)
    bool isBothWays;
    const char* name;
};

class CrossSessionEnd : public ::testing::TestWithParam<Case> {};

std::function<void()> ending(Ending how, std::optional<M_HidCoordInput::Client>& victim)
{
    if (how == Ending::Invalidate) {
        return [&victim] { victim->invalidate(); };
    }
    return [&victim] { victim.reset(); };
}

TEST_P(CrossSessionEnd, OneOfTwoEndsIsRefusedAndTheOtherCompletes)
{
    const Case c = GetParam();
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Error);
    Side first(pelmo::test::testDomain(), "crossFirst");
    Side second(c.isTwoDomains ? kOtherDomain : pelmo::test::testDomain(), "crossSecond");
    first.program.end = ending(c.ending, second.victim);
    second.program.end = ending(c.ending, first.victim);
    if (c.isBothWays) {
        first.program.other = &second.program;
        second.program.other = &first.program;
    }
    // Commands are not kept for late joiners: sent until one arrives. Only the first side's
    // callback ends anything in a gateway's case.
    ASSERT_TRUE(waitUntil(
        [&] {
            if (first.program.calls == 0) {
                first.driver->CmdIsCoordInputAlive();
            }
            if (c.isBothWays && second.program.calls == 0) {
                second.driver->CmdIsCoordInputAlive();
            }
            return first.program.calls > 0 && (!c.isBothWays || second.program.calls > 0);
        },
        kArrival, std::chrono::milliseconds(20)));
    pelmo::test::endUnlessDone(
        [&] { return first.program.isReturned && (!c.isBothWays || second.program.isReturned); },
        "two sessions ending each other's clients from their callbacks");

    const std::string refusal = "called inside a callback of a session's dispatcher thread, where it would wait";
    if (!c.isBothWays) {
        EXPECT_EQ(first.program.outcome.load(), Outcome::Done);
        EXPECT_TRUE(waitUntil([&] { return second.victimIsGone(); }));
        EXPECT_EQ(log.count(refusal), 0u);
        return;
    }
    EXPECT_EQ(log.count(refusal), 1u);
    const std::string operation = c.ending == Ending::Invalidate ? "Client::invalidate()" : "Client::~Client";
    EXPECT_TRUE(log.contains(operation + ": " + refusal)) << operation;
    if (c.ending == Ending::Destroy) {
        EXPECT_EQ(first.program.outcome.load(), Outcome::Done) << "a destructor threw";
        EXPECT_EQ(second.program.outcome.load(), Outcome::Done) << "a destructor threw";
        // the refused one on a thread of its own
        EXPECT_TRUE(waitUntil([&] { return first.victimIsGone() && second.victimIsGone(); }));
        return;
    }
    Side& refused = first.program.outcome == Outcome::Refused ? first : second;
    Side& completed = first.program.outcome == Outcome::Refused ? second : first;
    EXPECT_EQ(completed.program.outcome.load(), Outcome::Done);
    EXPECT_TRUE(refused.victimIsGone()) << "the completed end left its client";
    // The refused end changed nothing, and succeeds outside the callback.
    ASSERT_TRUE(completed.victim->isValid());
    completed.victim->invalidate();
    EXPECT_TRUE(completed.victimIsGone());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, CrossSessionEnd,
    ::testing::Values(Case{Ending::Invalidate, false, true, "InvalidateOneDomain"},
                      Case{Ending::Destroy, false, true, "DestroyOneDomain"},
                      Case{Ending::Invalidate, true, true, "InvalidateTwoDomains"},
                      Case{Ending::Destroy, true, true, "DestroyTwoDomains"},
                      Case{Ending::Invalidate, true, false, "GatewayInvalidates"},
                      Case{Ending::Destroy, true, false, "GatewayDestroys"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
