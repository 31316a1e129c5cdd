/*
 * Pins down the connected flag that one side sets and the other polls or waits on. The cases cover
 * the starting state, repeated calls through both interfaces, and waitUntilConnected(), which must
 * return at once when connected and otherwise only after setIsConnected().
 */
#include "pelmo/access/ConnectState.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using pelmo::access::ConnectState;

namespace {

TEST(ConnectState, StartsNotConnectedAndKeepsTheGivenNames)
{
    ConnectState state("M_Auth_IClient_ReportAuthStatus", "M_Auth::IClient", "ReportAuthStatus");
    EXPECT_FALSE(state.isConnected());
    EXPECT_EQ(state.name(), "M_Auth_IClient_ReportAuthStatus");
    EXPECT_EQ(state.nameModule(), "M_Auth::IClient");
    EXPECT_EQ(state.nameTopic(), "ReportAuthStatus");

    ConnectState empty("", "", "");
    EXPECT_EQ(empty.name(), "");
    EXPECT_EQ(empty.nameModule(), "");
    EXPECT_EQ(empty.nameTopic(), "");
}

// Two connects followed by one disconnect give not connected: the calls set a flag and are not
// counted.
TEST(ConnectState, TheLastCallWinsThroughEitherFace)
{
    ConnectState state("t", "m", "t");
    pelmo::access::IConnectUpdate& update = state;
    pelmo::access::IConnectCheck& check = state;
    update.setIsConnected();
    update.setIsConnected();
    EXPECT_TRUE(check.isConnected());
    update.setIsNotConnected();
    EXPECT_FALSE(check.isConnected());
}

TEST(ConnectState, WaitReturnsAtOnceWhenConnected)
{
    ConnectState state("t", "m", "t");
    state.setIsConnected();
    state.waitUntilConnected();
    EXPECT_TRUE(state.isConnected());
}

TEST(ConnectState, WaitOutlastsDisconnectsAndEndsOnConnect)
{
    auto state = std::make_shared<ConnectState>("t", "m", "t");
    std::atomic<bool> returned{false};
    // std::launch::async forces a thread of its own; a deferred call would not start until the
    // future is waited on.
    auto waiter = std::async(std::launch::async, [&] {
        state->waitUntilConnected();
        returned = true;
    });
    // Wake-ups that find the state not connected must send the waiter back to sleep.
    for (int i = 0; i < 20; ++i) {
        state->setIsNotConnected();
        std::this_thread::yield();
    }
    // returned is set after the wait, so a false here means no disconnect let the waiter through.
    EXPECT_FALSE(returned.load());
    state->setIsConnected();
    ASSERT_EQ(waiter.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(returned.load());
}

}  // namespace
