/*
 * Exercises the start, stop, join, restart and destruction rules of the pelmo thread classes,
 * using small bodies whose end the tests control. Blocking parks its run until a stop request,
 * Quick returns at once, and other bodies spin on an atomic flag until the test lets them go.
 * Results cross threads through atomics, or through plain members read only after a join.
 * Conditions that a thread reaches in its own time are polled with a deadline, so a broken
 * implementation fails instead of stalling. The last tests check the log lines that tell a joined
 * thread from one left to its destructor.
 */
#include "pelmo/base/Thread.hpp"
#include "pelmo/base/ThreadInline.hpp"
#include "pelmo/base/ThreadSync.hpp"
#include "pelmo/utils/system.hpp"

#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using pelmo::base::Thread;
using pelmo::base::ThreadInline;
using pelmo::base::ThreadSync;

namespace {

bool waitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tested before the deadline, so it runs at least once, and a result that
    // turns true during the last sleep still counts as success.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A body that blocks until its stop request, woken through onStop().
class Blocking : public Thread {
public:
    explicit Blocking(const std::string& name) : Thread(name) {}
    // The stop has to happen here and not in the base destructor: by then m_mutex and m_wake would
    // be destroyed and onStop() would no longer dispatch to this class.
    ~Blocking() override { stopAndJoin(); }

    // Not atomic: run() writes it, so read it only after stopAndJoin() has joined the run.
    std::string seenName;
    std::atomic<int> runs{0};
    std::atomic<int> stops{0};

private:
    void run() override
    {
        seenName = pelmo::utils::system::getNativeThreadName();
        ++runs;
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate covers a stop that arrives before the wait begins, when the notification
        // would find nobody waiting.
        m_wake.wait(lock, [this] { return stopCommanded(); });
    }
    void onStop() override
    {
        ++stops;
        // Holding the mutex keeps the notification from falling between the waiter's check of
        // stopCommanded() and its sleep, where it would be lost. This relies on the stop request
        // being visible before onStop() is called.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
};

// A body that returns at once.
class Quick : public Thread {
public:
    Quick() : Thread("quick") {}
    std::atomic<int> runs{0};

private:
    void run() override { ++runs; }
};

}  // namespace

TEST(Thread, StartReturnsWithTheNamedThreadRunningAndStopJoinsIt)
{
    Blocking thread("pelmo.test");
    EXPECT_FALSE(thread.isActive());
    thread.start();
    // Needs no polling, because Blocking cannot finish before the stop; with Quick the run might
    // already be over here.
    EXPECT_TRUE(thread.isActive());
    EXPECT_FALSE(thread.stopCommanded());
    thread.stopAndJoin();
    EXPECT_FALSE(thread.isActive());
    EXPECT_TRUE(thread.stopCommanded());
    EXPECT_EQ(thread.seenName, "pelmo.test");
    EXPECT_EQ(thread.runs, 1);
}

TEST(Thread, EmptyNameKeepsTheInheritedName)
{
    // Read on the thread that calls start(), since a new thread is expected to begin with its
    // creator's name.
    const std::string inherited = pelmo::utils::system::getNativeThreadName();
    Blocking thread("");
    thread.start();
    thread.stopAndJoin();
    EXPECT_EQ(thread.seenName, inherited);
}

TEST(Thread, StopWithoutStartCallsOnStopAndReturns)
{
    Blocking thread("never");
    thread.stopAndJoin();
    EXPECT_TRUE(thread.stopCommanded());
    // Checked while the object lives, because its destructor calls stopAndJoin() once more.
    EXPECT_EQ(thread.stops, 1);
    EXPECT_EQ(thread.runs, 0);
}

TEST(Thread, FinishedThreadIsJoinedByTheDestructor)
{
    auto thread = std::make_unique<Quick>();
    thread->start();
    ASSERT_TRUE(waitFor([&] { return !thread->isActive(); }));
    // The run is already over, so this call leaves the join to the destructor; the log test for
    // "quick" below checks the same split.
    thread->stopAndJoin();
    thread.reset();  // must join the finished thread, or the process would end
    SUCCEED();
}

TEST(Thread, SecondStartRunsTheBodyAgain)
{
    Quick thread;
    thread.start();
    // Both parts matter: runs reaches 1 while the body is still going, and a start before the run
    // has ended is refused.
    ASSERT_TRUE(waitFor([&] { return thread.runs == 1 && !thread.isActive(); }));
    thread.start();
    ASSERT_TRUE(waitFor([&] { return thread.runs == 2; }));
}

TEST(Thread, SecondStartWhileTheFirstRunGoesIsRefused)
{
    Blocking thread("twice");
    thread.start();
    ASSERT_TRUE(waitFor([&] { return thread.runs == 1; }));
    EXPECT_THROW(thread.start(), std::logic_error);
    EXPECT_TRUE(thread.isActive());
    thread.stopAndJoin();
    // The refused start must leave the first run alone: it stayed active, could still be stopped,
    // and no second body ran.
    EXPECT_EQ(thread.runs, 1);
}

TEST(Thread, StopAndJoinOnManyThreadsAtOnceEachReturnsJoined)
{
    for (const int callers : {2, 8}) {
        Blocking thread("manystops");
        thread.start();
        std::atomic<int> arrived{0};
        std::atomic<int> returned{0};
        std::vector<std::thread> stopping;
        for (int caller = 0; caller < callers; ++caller) {
            stopping.emplace_back([&] {
                ++arrived;
                // A barrier that makes the calls overlap: with 8 callers, each spins until arrived
                // is 8, and only then do they all go on to stopAndJoin().
                while (arrived < callers) {
                    std::this_thread::yield();
                }
                thread.stopAndJoin();
                // each caller finds the run over once its own call returns
                if (!thread.isActive()) {
                    ++returned;
                }
            });
        }
        if (!waitFor([&] { return returned == callers; })) {
            std::fprintf(stderr, "stopAndJoin on %d threads at once has not returned: it hangs\n", callers);
            std::fflush(nullptr);
            // A plain test failure would unwind past joinable std::thread objects, which
            // terminates the process, and past a Blocking destructor that may hang as well. _Exit
            // skips destructors, hence the explicit flush before it.
            std::_Exit(1);
        }
        for (std::thread& caller : stopping) {
            caller.join();
        }
        EXPECT_EQ(thread.runs, 1);
    }
}

TEST(Thread, WaitForStopCommandedReturnsAfterStop)
{
    std::atomic<bool> waited{false};
    Quick thread;
    std::thread waiter([&] {
        thread.waitForStopCommanded();
        waited = true;
    });
    thread.stopAndJoin();
    waiter.join();  // stopAndJoin does not notify: the waiter sees it at its next check
    EXPECT_TRUE(waited);
}

TEST(Thread, StopFromWithinRunDoesNotJoinItself)
{
    std::atomic<bool> sawStop{false};
    {
        // The body starts during construction, before self can be assigned. Storing go after self
        // publishes the plain pointer to the body, and both are declared before the thread so that
        // they outlive it.
        ThreadInline* self = nullptr;
        std::atomic<bool> go{false};
        ThreadInline thread("selfstop", [&] {
            while (!go) {
                std::this_thread::yield();
            }
            self->stopAndJoin();
            sawStop = self->stopCommanded();
        });
        self = &thread;
        go = true;
        ASSERT_TRUE(waitFor([&] { return !thread.isActive(); }));
    }
    EXPECT_TRUE(sawStop);
}

namespace {

class SelfDeleting : public Thread {
public:
    SelfDeleting(std::atomic<bool>& go, std::atomic<bool>& destroyed)
        : Thread("selfdel"), m_go(go), m_destroyed(destroyed)
    {
    }
    ~SelfDeleting() override { m_destroyed = true; }

private:
    void run() override
    {
        while (!m_go) {
            std::this_thread::yield();
        }
        // Last statement of the body, since no member may be touched afterwards; m_destroyed
        // refers to a flag outside the object, so the test can still read it.
        delete this;
    }
    std::atomic<bool>& m_go;
    std::atomic<bool>& m_destroyed;
};

}  // namespace

TEST(Thread, DestroyedFromItsOwnBodyDetachesWithoutTouchingTheObject)
{
    std::atomic<bool> go{false};
    std::atomic<bool> destroyed{false};
    // A raw pointer, because the body is the sole owner; a smart pointer here would delete the
    // object twice.
    auto* thread = new SelfDeleting(go, destroyed);
    thread->start();
    go = true;  // only now may the body delete the object
    ASSERT_TRUE(waitFor([&] { return destroyed.load(); }));
}

namespace {

class SlowSetUp : public ThreadSync {
public:
    SlowSetUp() : ThreadSync("slowsetup") {}
    ~SlowSetUp() override { stopAndJoin(); }
    std::atomic<bool> setUpDone{false};

private:
    void run() override
    {
        // The delay makes a start() that returns too early visible: it would find setUpDone still
        // false.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Must precede ready(), which is what releases start() in the test.
        setUpDone = true;
        ready();
        while (!stopCommanded()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

}  // namespace

TEST(ThreadSync, StartReturnsOnlyAfterReady)
{
    SlowSetUp thread;
    thread.start();
    EXPECT_TRUE(thread.setUpDone);
}

TEST(ThreadInline, RunsTheFunctionAndWaitsForItOnDestruction)
{
    std::atomic<bool> finished{false};
    {
        ThreadInline thread("inline", [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = true;
        });
    }
    // The body sleeps 20 ms, so the flag can be relied on here only if the destructor waited for
    // the function to end.
    EXPECT_TRUE(finished);
}

using ThreadDeathTest = ::testing::Test;

TEST_F(ThreadDeathTest, EmptyFunctionEndsTheProcess)
{
    // This style runs the test program afresh for the child instead of carrying on from a bare
    // fork, which suits a statement that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH({ ThreadInline thread("empty", std::function<void()>()); },
                 "unexpected exception caught: bad_function_call");
}

TEST_F(ThreadDeathTest, NonStandardExceptionEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An int is not a std::exception and has no what() text, so a different message is expected
    // than for the empty function.
    EXPECT_DEATH({ ThreadInline thread("throws", [] { throw 42; }); }, "unknown exception caught.");
}

// ---- what is reported --------------------------------------------------------------------

#include "LogCapture.hpp"

TEST(ThreadLog, DestructorSaysWhetherAThreadWasLeftToJoin)
{
    pelmo::test::LogCapture log;
    {
        Blocking never("never");
        never.stopAndJoin();
    }
    EXPECT_TRUE(log.hasLine("m_thread [ never ] already cleared. "));

    log.clear();
    {
        // the body ends only once the join has begun, so the join is certain to happen
        ThreadInline* self = nullptr;
        std::atomic<bool> go{false};
        ThreadInline joined("joined", [&] {
            // Waiting for go first keeps self from being read before it is set.
            while (!go || !self->stopCommanded()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            log.waitFor("joining [ joined ] ... ");
        });
        self = &joined;
        go = true;
        joined.stopAndJoin();
        EXPECT_TRUE(log.hasLine("joining [ joined ] ... "));
        EXPECT_FALSE(joined.isActive());
    }
    EXPECT_TRUE(log.hasLine("m_thread [ joined ] already cleared. "));

    log.clear();
    {
        Quick finished;
        finished.start();
        ASSERT_TRUE(waitFor([&] { return !finished.isActive(); }));
        finished.stopAndJoin();
        // Zero before the scope ends and a line after it shows that the destructor did the join,
        // not stopAndJoin().
        EXPECT_EQ(log.count("joining [ quick ]"), 0u);
    }
    EXPECT_TRUE(log.hasLine("joining [ quick ] ... "));
    EXPECT_TRUE(log.hasLine("m_thread [ quick ] was previously started, stopped and joined. "));
}

TEST(ThreadLog, SecondStartWarns)
{
    Quick thread;
    thread.start();
    // Only a run that has ended may be started again.
    ASSERT_TRUE(pelmo::test::waitUntil([&] { return !thread.isActive(); }));
    // Capturing begins after the first run, so the warning can come only from the second start.
    pelmo::test::LogCapture log;
    thread.start();
    EXPECT_TRUE(log.hasLine("Thread::start: m_thread already exists and will be overwritten "));
}
