#include "pelmo/access/Dispatcher.hpp"

#include "pelmo/dds/domain/DomainParticipant.hpp"
#include "pelmo/dds/pub/DataWriter.hpp"
#include "pelmo/dds/sub/DataReader.hpp"
#include "pelmo/dds/sub/cond/ReadCondition.hpp"
#include "pelmo/idls/vendor/TestTopic.hpp"

#include "LogQueries.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using pelmo::access::Dispatcher;
using pelmo::access::ICleanup;
using pelmo::test::waitUntil;
using pelmo_intern::TestTopic;
using pelmo::utils::log::Level;

class CountingCleanup : public ICleanup {
public:
    void cleanup() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++calls;
        }
        m_called.notify_all();
        if (throwInCleanup) {
            throw std::runtime_error("cleanup failed");
        }
    }
    bool isShutdownRequested() override { return shutdownRequested; }

    std::atomic<int> calls{0};
    std::atomic<bool> shutdownRequested{false};
    bool throwInCleanup = false;

    // Blocks instead of polling: the stress tests make thousands of round trips, and waiters
    // spinning on a loaded machine take the CPU the dispatcher thread needs to answer them.
    bool waitForCallAfter(int before)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_called.wait_for(lock, std::chrono::seconds(20), [&] { return calls > before; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_called;
};

// One reader of its own topic whose read condition takes and records every sample; what
// the handler does with each value beyond that is up to the test.
class RecordingReader {
public:
    RecordingReader(dds::domain::DomainParticipant& participant, const std::string& topicName)
        : m_topic(participant, topicName)
        , m_reader(dds::sub::Subscriber(participant), m_topic)
        , m_writer(dds::pub::Publisher(participant), m_topic)
        , m_condition(m_reader, dds::sub::status::DataState::any(), [this](const dds::core::cond::Condition&) {
            for (const auto& sample : m_reader.take()) {
                if (!sample.info().valid()) {
                    continue;
                }
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_values.push_back(sample.data().val());
                }
                if (onValue) {
                    onValue(sample.data().val());
                }
            }
        })
    {
    }

    void write(int value) { m_writer.write(TestTopic(1, value)); }

    bool received(int value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::find(m_values.begin(), m_values.end(), value) != m_values.end();
    }

    bool waitFor(int value)
    {
        return waitUntil([&] { return received(value); });
    }

    const dds::sub::cond::ReadCondition& condition() const { return m_condition; }

    std::function<void(int)> onValue;

private:
    dds::topic::Topic<TestTopic> m_topic;
    dds::sub::DataReader<TestTopic> m_reader;
    dds::pub::DataWriter<TestTopic> m_writer;
    dds::sub::cond::ReadCondition m_condition;
    std::mutex m_mutex;
    std::vector<int> m_values;
};

bool waitForCleanupAfter(CountingCleanup& cleanup, int before)
{
    return cleanup.waitForCallAfter(before);
}

class DispatcherTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The owner stops its dispatcher before dropping it; the destructor stops nothing.
        m_dispatcher->stopAndJoin();
    }

    // A reader on a topic of this test's own; it lives until the dispatcher has stopped, as
    // its handler would otherwise outlive it.
    RecordingReader& reader(const std::string& suffix)
    {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_readers.push_back(std::make_unique<RecordingReader>(m_participant, test + "_" + suffix));
        return *m_readers.back();
    }

    dds::domain::DomainParticipant m_participant{static_cast<uint32_t>(pelmo::test::testDomain())};
    std::shared_ptr<CountingCleanup> m_cleanup = std::make_shared<CountingCleanup>();
    std::shared_ptr<Dispatcher> m_dispatcher = std::make_shared<Dispatcher>("pelmo.dsptest", m_cleanup);
    std::vector<std::unique_ptr<RecordingReader>> m_readers;
    // What posted tasks record, in order.
    void record(int value)
    {
        std::lock_guard<std::mutex> lock(m_orderMutex);
        m_order.push_back(value);
    }
    std::vector<int> order()
    {
        std::lock_guard<std::mutex> lock(m_orderMutex);
        return m_order;
    }

private:
    std::mutex m_orderMutex;
    std::vector<int> m_order;
};

// A request arriving between the dispatcher's cleanup call and its next wait is the one
// that a careless reset of the wake-up loses; asking again right after each cleanup hits
// that window over and over.
TEST_F(DispatcherTest, NoCleanupRequestIsLostOnAnIdleDispatcher)
{
    m_dispatcher->start();
    for (int i = 0; i < 20000; ++i) {
        const int before = m_cleanup->calls;
        m_dispatcher->requestCleanup();
        ASSERT_TRUE(waitForCleanupAfter(*m_cleanup, before)) << "request " << i << " was lost";
    }
}

TEST_F(DispatcherTest, NoCleanupRequestIsLostFromSeveralThreads)
{
    m_dispatcher->start();
    std::atomic<int> lost{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                const int before = m_cleanup->calls;
                m_dispatcher->requestCleanup();
                if (!waitForCleanupAfter(*m_cleanup, before)) {
                    ++lost;
                    return;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(lost, 0);
}

// A caller raises the wake-up and then waits for the dispatcher's mutex; a dispatcher that
// took the mutex straight back would pass again and again, calling cleanup each time, until
// the caller happened to win it. Each request may cost at most two passes.
TEST_F(DispatcherTest, WaitingCallerDoesNotKeepTheDispatcherPassing)
{
    m_dispatcher->start();
    const int before = m_cleanup->calls;
    constexpr int requests = 2000;
    for (int i = 0; i < requests; ++i) {
        m_dispatcher->requestCleanup();
    }
    ASSERT_TRUE(waitForCleanupAfter(*m_cleanup, before));
    EXPECT_LE(m_cleanup->calls - before, 2 * requests + 1);
}

TEST_F(DispatcherTest, UnstartedDispatcherAcceptsCallsAndServesEarlierConditions)
{
    RecordingReader& early = reader("early");
    RecordingReader& removed = reader("removed");
    // None of these may wait for a dispatcher thread that does not exist yet.
    m_dispatcher->addReadCondition(early.condition());
    m_dispatcher->addReadCondition(removed.condition());
    m_dispatcher->removeReadCondition(removed.condition());
    m_dispatcher->requestCleanup();

    early.write(7);
    removed.write(8);
    m_dispatcher->start();
    EXPECT_TRUE(early.waitFor(7));
    EXPECT_FALSE(removed.received(8));
}

TEST_F(DispatcherTest, StopBeforeStartMakesOnePassAndOneCleanup)
{
    m_dispatcher->stopAndJoin();
    m_dispatcher->start();
    ASSERT_TRUE(waitUntil([&] { return !m_dispatcher->isActive(); }));
    EXPECT_EQ(m_cleanup->calls, 1);
}

TEST_F(DispatcherTest, ThrowingHandlerIsReportedAndDispatchGoesOn)
{
    RecordingReader& throwing = reader("throwing");
    RecordingReader& other = reader("other");
    throwing.onValue = [](int value) {
        if (value == 1) {
            throw std::runtime_error("boom");
        }
        if (value == 2) {
            throw 42;
        }
    };
    m_dispatcher->addReadCondition(throwing.condition());
    m_dispatcher->addReadCondition(other.condition());
    m_dispatcher->start();

    pelmo::test::LogCapture capture;
    throwing.write(1);
    ASSERT_TRUE(waitForAt(capture, Level::Warn, "failed to dispatch waitset:  boom "));
    throwing.write(2);
    ASSERT_TRUE(waitForAt(capture, Level::Warn, "failed to dispatch waitset: Unknown "));
    other.write(3);
    throwing.write(4);
    EXPECT_TRUE(other.waitFor(3));
    EXPECT_TRUE(throwing.waitFor(4));
    EXPECT_EQ(countAt(capture, Level::Warn, "failed to dispatch waitset:  boom "), 1);
}

TEST_F(DispatcherTest, HandlerAttachesAnotherReaderWithoutBlocking)
{
    RecordingReader& first = reader("first");
    RecordingReader& second = reader("second");
    first.onValue = [&](int) {
        m_dispatcher->addReadCondition(second.condition());
        m_dispatcher->removeReadCondition(first.condition());
        m_dispatcher->requestCleanup();
    };
    m_dispatcher->addReadCondition(first.condition());
    m_dispatcher->start();

    first.write(1);
    ASSERT_TRUE(first.waitFor(1));
    second.write(2);
    EXPECT_TRUE(second.waitFor(2));
    first.write(3);
    // The second reader's later sample shows that a pass has run since the first one's.
    second.write(4);
    ASSERT_TRUE(second.waitFor(4));
    EXPECT_FALSE(first.received(3));
}

TEST_F(DispatcherTest, OwnerIsReleasedOnceItsShutdownIsRequestedAndNeverCalledAgain)
{
    RecordingReader& samples = reader("samples");
    m_dispatcher->addReadCondition(samples.condition());
    m_dispatcher->start();

    m_cleanup->shutdownRequested = true;
    m_dispatcher->requestCleanup();
    ASSERT_TRUE(waitUntil([&] { return m_cleanup.use_count() == 1; }));
    const int calls = m_cleanup->calls;

    // The dispatcher keeps running: samples are still served, cleanup requests no more. The
    // sample's pass comes after the request's pass, cleanup step included.
    m_dispatcher->requestCleanup();
    samples.write(5);
    EXPECT_TRUE(samples.waitFor(5));
    EXPECT_EQ(m_cleanup->calls, calls);
}

TEST_F(DispatcherTest, FailedDetachReachesTheCaller)
{
    RecordingReader& samples = reader("samples");
    m_dispatcher->start();
    EXPECT_THROW(m_dispatcher->removeReadCondition(samples.condition()), dds::core::Exception);
    // The dispatcher is still usable afterwards.
    const int before = m_cleanup->calls;
    m_dispatcher->requestCleanup();
    EXPECT_TRUE(waitUntil([&] { return m_cleanup->calls > before; }));
}

// A posted task runs on the dispatcher thread, never beside a handler: one posted while a
// handler holds the dispatcher waits for it, and tasks run in the order posted, a throwing
// one logged, one posted by a task or a handler at the next pass.
TEST_F(DispatcherTest, PostedTasksRunInOrderOnTheDispatcherBetweenHandlers)
{
    RecordingReader& held = reader("held");
    std::atomic<bool> isHolding{false};
    std::atomic<bool> isReleased{false};
    std::atomic<bool> isHandlerRunning{false};
    held.onValue = [&](int value) {
        isHandlerRunning = true;
        if (value == 1) {
            isHolding = true;
            waitUntil([&] { return isReleased.load(); }, std::chrono::seconds(30));
        }
        if (value == 2) {
            m_dispatcher->post([&] { record(-2); });
        }
        isHandlerRunning = false;
    };
    m_dispatcher->addReadCondition(held.condition());
    m_dispatcher->start();
    held.write(1);
    ASSERT_TRUE(waitUntil([&] { return isHolding.load(); }));

    pelmo::test::LogCapture capture;
    std::atomic<bool> isBesideAHandler{false};
    std::atomic<bool> isOnAnotherThread{false};
    for (int task = 0; task < 3; ++task) {
        m_dispatcher->post([&, task] {
            isBesideAHandler = isBesideAHandler || isHandlerRunning;
            isOnAnotherThread = isOnAnotherThread || !m_dispatcher->isDispatcherThread();
            record(task);
            if (task == 1) {
                m_dispatcher->post([&] { record(10); });
                throw std::runtime_error("task failed");
            }
        });
    }
    EXPECT_TRUE(order().empty());
    isReleased = true;
    ASSERT_TRUE(waitUntil([&] { return order().size() == 4; }));
    held.write(2);
    ASSERT_TRUE(waitUntil([&] { return order().size() == 5; }));

    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 10, -2}));
    EXPECT_FALSE(isBesideAHandler);
    EXPECT_FALSE(isOnAnotherThread);
    EXPECT_EQ(countAt(capture, Level::Error, "Dispatcher: a posted task failed:  task failed "), 1);
}

TEST(DispatcherDeathTest, CleanupThatThrowsEndsTheProcess)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(
        {
            auto cleanup = std::make_shared<CountingCleanup>();
            cleanup->throwInCleanup = true;
            Dispatcher dispatcher("pelmo.dsptest", cleanup);
            dispatcher.start();
            dispatcher.requestCleanup();
            waitUntil([] { return false; }, std::chrono::seconds(20));
        },
        "");
}

}  // namespace
