#pragma once

#include "pelmo/access/ICleanup.hpp"
#include "pelmo/base/Thread.hpp"
#include "pelmo/dds/core/cond/GuardCondition.hpp"
#include "pelmo/dds/core/cond/WaitSet.hpp"
#include "pelmo/dds/sub/cond/ReadCondition.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pelmo::access {

class ConfigLoaderDds;

// The thread on which a session receives: runs a wait set to which every reader of the
// session attaches its read condition, so all handlers run here, one after another. After
// every return from the wait it calls its cleanup object.
class Dispatcher : public pelmo::base::Thread {
public:
    explicit Dispatcher(const std::string& threadName);
    Dispatcher(const std::string& threadName, std::shared_ptr<ICleanup> cleanup);
    ~Dispatcher() override;

    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // Callable from any thread, the dispatcher thread (a handler) included; the change takes
    // effect from the next wait on. Like requestCleanup(), it waits for the dispatcher's pass
    // to end, and throws WaitCycleError where that would never end (DispatcherWait). Inside a
    // listener callback of the DDS layer, and on a thread in a DispatcherWait::Deferring, an
    // addition waits for nothing: the dispatcher makes it at the start of its next pass, and a
    // removal before then only takes it back.
    void addReadCondition(const dds::sub::cond::ReadCondition& readCondition);
    void removeReadCondition(const dds::sub::cond::ReadCondition& readCondition);

    // Once this returns, a cleanup() call that begins after it follows, without waiting for
    // any reader to receive.
    void requestCleanup();

    // Runs `task` on the dispatcher thread between two passes, after the tasks posted before
    // it, with no handler running; what it throws is logged. Returns at once, from any thread,
    // the dispatcher's own and listener callbacks included. A task still waiting when the
    // dispatcher stops is released without having run.
    void post(std::function<void()> task);

    // Whether the calling thread is this dispatcher's, which runs every handler and cleanup
    // of its readers: a wait for the dispatcher from here would never end.
    bool isDispatcherThread() const;

private:
    void run() override;
    void onStop() override;
    class WakeUp;

    void callCleanupIf();
    void raiseTrigger();
    void clearWakeUp();
    void letCallersThrough();
    void changeWaitset(const char* operation, const char* what, const dds::sub::cond::ReadCondition& readCondition,
                       void (dds::core::cond::WaitSet::*change)(const dds::core::cond::Condition&));
    // On the dispatcher thread, under m_addRemoveMutex.
    void attachPending();
    void runPosted();

    std::shared_ptr<ConfigLoaderDds> m_configLoaderDds;
    std::shared_ptr<ICleanup> m_cleanup;
    std::recursive_mutex m_addRemoveMutex;
    dds::core::cond::WaitSet m_waitset;
    dds::core::cond::GuardCondition m_guardCondition;
    std::mutex m_triggerMutex;
    std::condition_variable m_wakeUpDone;
    uint64_t m_wakeUpsRaised = 0;
    uint64_t m_wakeUpsDone = 0;
    // Whether the guard condition is raised in the DDS core; under m_triggerMutex.
    bool m_isTriggerRaised = false;
    // The additions made inside listener callbacks, for the next pass; under m_triggerMutex.
    std::vector<dds::sub::cond::ReadCondition> m_pendingAttaches;
    // Set with the first of them, so that a pass with none takes no lock for them.
    std::atomic<bool> m_hasPendingAttaches{false};
    // The posted tasks, for the next pass; under m_triggerMutex, flagged as the additions are.
    std::vector<std::function<void()>> m_posted;
    std::atomic<bool> m_hasPosted{false};
    std::atomic<std::thread::id> m_threadId{};
};

using DispatcherPtr = std::shared_ptr<Dispatcher>;

}  // namespace pelmo::access
