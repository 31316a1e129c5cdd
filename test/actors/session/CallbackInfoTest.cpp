/*
 * Checks the callback record that SessionManager holds for each thread and that
 * CallbackInfo::current() reads back: its empty default, replacement, reset, separation between
 * threads, effect on isClean() and printed form. All tests work on the one manager instance, so a
 * test that sets a record on the main thread must reset it before it returns. A record left behind
 * would fail the later check that the manager starts out clean.
 */
#include "EndsFirst.hpp"
#include "LogCapture.hpp"

#include "pelmo/actors/CallbackInfo.hpp"
#include "pelmo/actors/SessionManager.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

using pelmo::actors::CallbackInfo;
using pelmo::actors::SessionManager;

// One flag decides the whole direction: true gives client to service, false gives service to
// client, so a record never carries both.
CallbackInfo record(const std::string& sendingActor, bool fromClient, const std::string& clientName = "")
{
    CallbackInfo info;
    info.serviceName = "front";
    info.sendingActor = sendingActor;
    info.operationName = "CmdEnable";
    info.isFromClient = fromClient;
    info.isToService = fromClient;
    info.isFromService = !fromClient;
    info.isToClient = !fromClient;
    info.clientName = clientName;
    info.timestampInMsSinceEpoch = 1700000000123;
    return info;
}

std::string printed(const CallbackInfo& info)
{
    std::ostringstream os;
    os << info;
    return os.str();
}

TEST(CallbackInfo, OutsideACallbackThereIsAnEmptyRecordAndAWarningPerCall)
{
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Warn);
    const CallbackInfo first = CallbackInfo::current();
    const CallbackInfo second = SessionManager::instance().callbackInfo();

    for (const CallbackInfo& info : {first, second}) {
        EXPECT_TRUE(info.serviceName.empty());
        EXPECT_TRUE(info.sendingActor.empty());
        EXPECT_TRUE(info.operationName.empty());
        EXPECT_TRUE(info.clientName.empty());
        EXPECT_FALSE(info.isFromClient || info.isFromService || info.isToClient || info.isToService);
        EXPECT_EQ(info.timestampInMsSinceEpoch, 0);
    }
    // Both ways of reading warn, and the second call warns again: one line each makes 2.
    EXPECT_EQ(log.count("no callbackInfo present. Not in a callback?"), 2u);
}

TEST(CallbackInfo, TheLastRecordSetWinsAndAResetWithoutRecordChangesNothing)
{
    SessionManager& manager = SessionManager::instance();
    manager.resetCallbackInfo();
    manager.setCallbackInfo(record("a-1", true));
    manager.setCallbackInfo(record("a-2", false));
    EXPECT_EQ(CallbackInfo::current().sendingActor, "a-2");
    EXPECT_FALSE(CallbackInfo::current().isFromClient);

    manager.resetCallbackInfo();
    // This second reset finds no record.
    manager.resetCallbackInfo();
    EXPECT_TRUE(CallbackInfo::current().sendingActor.empty());
    EXPECT_TRUE(manager.isClean());
}

TEST(CallbackInfo, EveryThreadReadsItsOwnRecord)
{
    SessionManager& manager = SessionManager::instance();
    std::string seenByOther;
    manager.setCallbackInfo(record("main-1", true));
    std::thread other([&] {
        manager.setCallbackInfo(record("other-1", false));
        seenByOther = CallbackInfo::current().sendingActor;
        manager.resetCallbackInfo();
    });
    // The join orders the other thread's write of seenByOther before the read below, so the string
    // needs no lock.
    other.join();
    EXPECT_EQ(seenByOther, "other-1");
    EXPECT_EQ(CallbackInfo::current().sendingActor, "main-1");
    manager.resetCallbackInfo();
}

// isClean asks every thread's record: one in a callback keeps it false until it resets its
// record, or until the thread ends.
TEST(CallbackInfo, AThreadCountsAsInACallbackUntilItResetsOrEnds)
{
    SessionManager& manager = SessionManager::instance();
    ASSERT_TRUE(manager.isClean());
    std::mutex mutex;
    std::condition_variable changed;
    // The other thread announces the odd steps and the main thread the even ones: 1 record set, 2
    // may reset, 3 reset done, 4 may set a last record and end.
    int step = 0;
    const auto advanceTo = [&](int next) {
        std::lock_guard<std::mutex> lock(mutex);
        step = next;
        changed.notify_all();
    };
    const auto awaitStep = [&](int wanted) {
        std::unique_lock<std::mutex> lock(mutex);
        // Testing for equality misses no step, because each side moves on only after it has seen
        // the other's. False means that 20 s passed first.
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return step == wanted; });
    };
    std::thread other([&] {
        manager.setCallbackInfo(record("other-1", false));
        advanceTo(1);
        // The result is ignored on purpose: after a timeout the thread still runs to its end, so
        // the join returns.
        awaitStep(2);
        manager.resetCallbackInfo();
        advanceTo(3);
        awaitStep(4);
        // ends inside its callback
        manager.setCallbackInfo(record("other-2", false));
    });
    // Its waits end within their bounds: joined on every way out, a failed check's included.
    const pelmo::test::EndsFirst joins([&] {
        // After the explicit join below there is nothing left to join, and a second join would
        // throw.
        if (other.joinable()) {
            other.join();
        }
    });
    ASSERT_TRUE(awaitStep(1));
    EXPECT_FALSE(manager.isClean());
    advanceTo(2);
    ASSERT_TRUE(awaitStep(3));
    EXPECT_TRUE(manager.isClean());
    // Now only the calling thread has a record, which must count as well.
    manager.setCallbackInfo(record("main-1", true));
    EXPECT_FALSE(manager.isClean());
    manager.resetCallbackInfo();
    advanceTo(4);
    // The other thread never resets "other-2", so after this join only its end can have made the
    // manager clean.
    other.join();
    EXPECT_TRUE(manager.isClean());
}

TEST(CallbackInfo, PrintsTheDirectionAndADifferingClientNameOfAClientOnly)
{
    struct Case {
        CallbackInfo info;
        std::string text;
    };
    // The name is left out when it equals the sending actor (first case) or when a service sends
    // (third case). A default record has isFromClient false and so prints as s -> c.
    const Case cases[] = {
        {record("7-3", true, "7-3"), "(7-3, front (CmdEnable) [s <- c], 1700000000123)"},
        {record("7-3", true, "console"), "(7-3, front (CmdEnable) [s <- c] clientName: console, 1700000000123)"},
        {record("7-3", false, "console"), "(7-3, front (CmdEnable) [s -> c], 1700000000123)"},
        {CallbackInfo(), "(,  () [s -> c], 0)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printed(c.info), c.text);
    }
}

}  // namespace
