// A condition's handler set and reset while wait sets dispatch it: on another thread, from
// inside the handler itself and from another condition's handler of the same pass. A dispatch
// runs a whole handler, the old one or the new one, and a replaced handler's captures go once
// no dispatch runs it any more.

#include "WaitUntil.hpp"

#include <pelmo/dds/core/cond/GuardCondition.hpp>
#include <pelmo/dds/core/cond/WaitSet.hpp>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using dds::core::cond::Condition;
using dds::core::cond::GuardCondition;
using dds::core::cond::WaitSet;

// What a handler captures: too large for the handler's own storage, so every handler lives on
// the heap and a torn or freed one shows as wrong contents (or under ASan at once).
struct Payload {
    explicit Payload(int id) : id(id) { text.fill(static_cast<char>('a' + id)); }
    bool isIntact(int expected) const
    {
        for (const char c : text) {
            if (c != static_cast<char>('a' + expected)) {
                return false;
            }
        }
        return id == expected;
    }
    int id;
    std::array<char, 96> text{};
};

constexpr int maxWaitSets = 2;
// The wait set whose dispatcher thread runs a handler.
thread_local int t_waitSet = 0;

struct Counts {
    // by handler, then by wait set
    std::atomic<int> runs[2][maxWaitSets] = {};
    std::atomic<int> torn{0};

    bool hasEachRunEach(int waitsets) const
    {
        for (const auto& byWaitSet : runs) {
            for (int set = 0; set < waitsets; ++set) {
                if (byWaitSet[set] == 0) {
                    return false;
                }
            }
        }
        return true;
    }
};

Condition::Handler counting(Counts& counts, const std::shared_ptr<const Payload>& keep, int id)
{
    return [&counts, keep, payload = Payload(id), id](const Condition&) {
        if (!payload.isIntact(id) || !keep->isIntact(id)) {
            ++counts.torn;
        }
        ++counts.runs[id][t_waitSet];
    };
}

// Dispatched by one and by two wait sets at once, each on a thread of its own, while a third
// thread sets the two handlers and none in turn.
class HandlerSwappedWhileDispatched : public ::testing::TestWithParam<int> {};

TEST_P(HandlerSwappedWhileDispatched, RunsWholeHandlersAndFreesTheReplacedOnes)
{
    const int waitsets = GetParam();
    Counts counts;
    GuardCondition guard;
    guard.trigger_value(true);
    std::vector<std::unique_ptr<WaitSet>> sets;
    for (int i = 0; i < waitsets; ++i) {
        sets.push_back(std::make_unique<WaitSet>());
        sets.back()->attach_condition(guard);
    }
    const std::array<std::shared_ptr<const Payload>, 2> kept = {std::make_shared<Payload>(0),
                                                                std::make_shared<Payload>(1)};
    std::atomic<bool> isStopped{false};
    std::vector<std::thread> dispatchers;
    for (int i = 0; i < waitsets; ++i) {
        dispatchers.emplace_back([&isStopped, &set = *sets[i], i] {
            t_waitSet = i;
            while (!isStopped) {
                set.dispatch();
            }
        });
    }
    // The swaps go on until every wait set has run both handlers while they do: on a loaded
    // machine a dispatcher may get no time at all during the first few thousand.
    std::atomic<bool> isSwapped{false};
    std::thread swapper([&] {
        for (int round = 0; round < 20000 || !counts.hasEachRunEach(waitsets); ++round) {
            if (round % 3 == 2) {
                guard.reset_handler();
            } else {
                guard.handler(counting(counts, kept[round % 3], round % 3));
            }
        }
        isSwapped = true;
    });
    pelmo::test::endUnlessDone([&] { return isSwapped.load(); }, "handlers swapped while dispatched");
    swapper.join();
    guard.handler(counting(counts, kept[0], 0));
    // every wait set runs the last handler: none of them still holds an older one
    int before[maxWaitSets] = {};
    for (int set = 0; set < waitsets; ++set) {
        before[set] = counts.runs[0][set];
    }
    EXPECT_TRUE(pelmo::test::waitUntil([&] {
        for (int set = 0; set < waitsets; ++set) {
            if (counts.runs[0][set] <= before[set] + 2) {
                return false;
            }
        }
        return true;
    }));
    guard.reset_handler();
    isStopped = true;
    for (std::thread& dispatcher : dispatchers) {
        dispatcher.join();
    }
    EXPECT_EQ(counts.torn.load(), 0);
    EXPECT_EQ(kept[0].use_count(), 1) << "a replaced handler was kept";
    EXPECT_EQ(kept[1].use_count(), 1) << "a replaced handler was kept";
}

INSTANTIATE_TEST_SUITE_P(WaitSets, HandlerSwappedWhileDispatched, ::testing::Values(1, maxWaitSets),
                         [](const auto& info) { return std::to_string(info.param) + "WaitSets"; });

// Inside a pass: the first condition's handler replaces the second one's, which then runs the
// new handler in the same pass; the second one's handler replaces itself and still uses its
// captures after that. Each replaced handler goes once the pass has ended.
TEST(HandlerSwappedInsideAPass, TheCallThatBeginsAfterTheChangeRunsTheNewHandler)
{
    WaitSet waitset;
    GuardCondition first;
    GuardCondition second;
    auto oldCaptures = std::make_shared<const Payload>(0);
    auto selfCaptures = std::make_shared<const Payload>(1);
    std::vector<std::string> ran;
    bool isSelfIntact = false;
    second.handler([&ran, oldCaptures](const Condition&) { ran.push_back("old"); });
    first.handler([&](const Condition& self) {
        ran.push_back("first");
        second.handler([&, selfCaptures](const Condition& c) {
            ran.push_back("new");
            GuardCondition(c.core()).trigger_value(false);
            second.reset_handler();
            // this handler's captures outlive its own reset, until its call returns
            isSelfIntact = selfCaptures->isIntact(1);
        });
        GuardCondition(self.core()).trigger_value(false);
    });
    // attached in this order, never run: the first one runs first
    waitset += first;
    waitset += second;
    first.trigger_value(true);
    second.trigger_value(true);
    waitset.dispatch(dds::core::Duration::from_secs(5));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "new"}));
    EXPECT_TRUE(isSelfIntact);
    EXPECT_EQ(oldCaptures.use_count(), 1) << "the replaced handler was kept";
    EXPECT_EQ(selfCaptures.use_count(), 1) << "the handler that reset itself was kept";
    first.reset_handler();
}

// A reset outside every dispatch frees the handler's captures at once.
TEST(HandlerReset, OutsideADispatchFreesTheCapturesAtOnce)
{
    auto captures = std::make_shared<const Payload>(0);
    GuardCondition guard([captures](const Condition&) {});
    EXPECT_EQ(captures.use_count(), 2);
    guard.reset_handler();
    EXPECT_EQ(captures.use_count(), 1);
}

}  // namespace
