#include "pelmo/access/Dispatcher.hpp"

#include "pelmo/access/ConfigLoaderDds.hpp"
#include "pelmo/access/DispatcherWait.hpp"
#include "pelmo/dds/core/Exception.hpp"
#include "pelmo/dds/detail/InListener.hpp"
#include "pelmo/utils/Logger.hpp"

#include <algorithm>
#include <exception>

namespace pelmo::access {

namespace log = pelmo::utils::log;

Dispatcher::Dispatcher(const std::string& threadName)
    : pelmo::base::Thread(threadName)
    , m_configLoaderDds(ConfigLoaderDds::instance())
{
    PELMO_TRACE() << "threadName" << "==" << threadName;
    m_waitset.attach_condition(m_guardCondition);
}

Dispatcher::Dispatcher(const std::string& threadName, std::shared_ptr<ICleanup> cleanup)
    : Dispatcher(threadName)
{
    PELMO_TRACE() << "setting cleanup-callback";
    m_cleanup = std::move(cleanup);
}

Dispatcher::~Dispatcher()
{
    PELMO_TRACE();
}

// A caller that must reach the dispatcher thread outside its wait raises the guard
// condition and then takes the mutex, which the dispatcher holds while it waits. The trigger
// is cleared only by the dispatcher thread, right after a wait returned, and only while no
// such caller is still on its way to the mutex. So a wake-up that arrives between a cleanup
// call and the next wait stays pending (that wait returns at once and a cleanup follows), and
// a caller never finds the dispatcher asleep again with its wake-up cleared. The counters and
// the trigger share one small lock, which also keeps a set and a clear from overlapping in
// the DDS core.
class Dispatcher::WakeUp {
public:
    explicit WakeUp(Dispatcher& dispatcher)
        : m_dispatcher(dispatcher)
    {
        std::lock_guard<std::mutex> lock(m_dispatcher.m_triggerMutex);
        ++m_dispatcher.m_wakeUpsRaised;
        m_dispatcher.raiseTrigger();
    }
    ~WakeUp()
    {
        std::lock_guard<std::mutex> lock(m_dispatcher.m_triggerMutex);
        ++m_dispatcher.m_wakeUpsDone;
        m_dispatcher.m_wakeUpDone.notify_all();
    }
    WakeUp(const WakeUp&) = delete;
    WakeUp& operator=(const WakeUp&) = delete;

private:
    Dispatcher& m_dispatcher;
};

// The caller holds m_triggerMutex.
void Dispatcher::raiseTrigger()
{
    m_guardCondition.trigger_value(true);
    m_isTriggerRaised = true;
}

void Dispatcher::clearWakeUp()
{
    std::lock_guard<std::mutex> lock(m_triggerMutex);
    // most passes end on data alone, with no trigger to clear in the DDS core
    if (m_isTriggerRaised && m_wakeUpsDone == m_wakeUpsRaised) {
        m_guardCondition.trigger_value(false);
        m_isTriggerRaised = false;
    }
}

// Taking the mutex straight back would start pass after pass, each returning at once on the
// raised trigger, until a waiting caller happened to win the mutex. Callers that come later
// do not extend the wait, so a stream of them cannot hold the dispatcher off.
void Dispatcher::letCallersThrough()
{
    std::unique_lock<std::mutex> lock(m_triggerMutex);
    const uint64_t raised = m_wakeUpsRaised;
    m_wakeUpDone.wait(lock, [&] { return m_wakeUpsDone >= raised; });
}

void Dispatcher::addReadCondition(const dds::sub::cond::ReadCondition& readCondition)
{
    PELMO_TRACE();
    // Inside a listener callback the dispatcher may be in a deletion that waits for the
    // callback; a deferring thread is not to wait for the program's callbacks.
    if (dds::detail::isInListener() || DispatcherWait::isDeferring()) {
        std::lock_guard<std::mutex> lock(m_triggerMutex);
        m_pendingAttaches.push_back(readCondition);
        m_hasPendingAttaches.store(true, std::memory_order_release);
        raiseTrigger();
        return;
    }
    changeWaitset("Dispatcher::addReadCondition", "add read condition: ", readCondition,
                  &dds::core::cond::WaitSet::attach_condition);
}

void Dispatcher::removeReadCondition(const dds::sub::cond::ReadCondition& readCondition)
{
    PELMO_TRACE();
    {
        std::lock_guard<std::mutex> lock(m_triggerMutex);
        const auto pending = std::find_if(m_pendingAttaches.begin(), m_pendingAttaches.end(),
                                          [&](const auto& c) { return c.core() == readCondition.core(); });
        if (pending != m_pendingAttaches.end()) {
            m_pendingAttaches.erase(pending);
            return;
        }
    }
    changeWaitset("Dispatcher::removeReadCondition", "remove read condition: ", readCondition,
                  &dds::core::cond::WaitSet::detach_condition);
}

void Dispatcher::attachPending()
{
    // The flag is set before the trigger that wakes this thread is raised: a pass that misses
    // it is followed by one that sees it.
    if (!m_hasPendingAttaches.load(std::memory_order_acquire)) {
        return;
    }
    std::vector<dds::sub::cond::ReadCondition> pending;
    {
        std::lock_guard<std::mutex> lock(m_triggerMutex);
        pending.swap(m_pendingAttaches);
        m_hasPendingAttaches.store(false, std::memory_order_relaxed);
    }
    for (const auto& readCondition : pending) {
        log::debug() << "add read condition: " << static_cast<const void*>(readCondition.core().get());
        m_waitset.attach_condition(readCondition);
    }
}

void Dispatcher::post(std::function<void()> task)
{
    std::lock_guard<std::mutex> lock(m_triggerMutex);
    m_posted.push_back(std::move(task));
    m_hasPosted.store(true, std::memory_order_release);
    raiseTrigger();
}

void Dispatcher::runPosted()
{
    // As for the additions: the flag is set before the trigger that wakes this thread.
    if (!m_hasPosted.load(std::memory_order_acquire)) {
        return;
    }
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> lock(m_triggerMutex);
        posted.swap(m_posted);
        m_hasPosted.store(false, std::memory_order_relaxed);
    }
    for (auto& task : posted) {
        try {
            task();
        } catch (const std::exception& e) {
            log::error() << "Dispatcher: a posted task failed: " << e.what();
        } catch (...) {
            log::error() << "Dispatcher: a posted task failed: Unknown";
        }
        // Released here, on this thread, before the next one runs.
        task = nullptr;
    }
}

void Dispatcher::changeWaitset(const char* operation, const char* what,
                               const dds::sub::cond::ReadCondition& readCondition,
                               void (dds::core::cond::WaitSet::*change)(const dds::core::cond::Condition&))
{
    const DispatcherWait wait(this, operation);
    WakeUp wakeUp(*this);
    // From here on the dispatcher thread is outside its wait and no handler runs elsewhere.
    std::lock_guard<std::recursive_mutex> lock(m_addRemoveMutex);
    log::debug() << what << static_cast<const void*>(readCondition.core().get());
    (m_waitset.*change)(readCondition);
}

void Dispatcher::requestCleanup()
{
    PELMO_TRACE();
    const DispatcherWait wait(this, "Dispatcher::requestCleanup");
    WakeUp wakeUp(*this);
    // Returns once the dispatcher thread is outside its wait, so the cleanup call follows.
    std::lock_guard<std::recursive_mutex> lock(m_addRemoveMutex);
}

bool Dispatcher::isDispatcherThread() const
{
    return m_threadId.load() == std::this_thread::get_id();
}

void Dispatcher::run()
{
    PELMO_TRACE();
    const DispatcherWait::Running running(*this);
    m_threadId = std::this_thread::get_id();
    do {
        try {
            log::trace() << "dispatch starting ...";
            std::lock_guard<std::recursive_mutex> lock(m_addRemoveMutex);
            try {
                attachPending();
                runPosted();
                m_waitset.dispatch(dds::core::Duration::infinite());
            } catch (...) {
                clearWakeUp();
                throw;
            }
            clearWakeUp();
            log::trace() << "... dispatch returned.";
        } catch (const dds::core::TimeoutError&) {
            // the wait has no timeout
        } catch (const std::exception& e) {
            log::warn() << "failed to dispatch waitset: " << e.what();
        } catch (...) {
            log::warn() << "failed to dispatch waitset: Unknown";
        }
        callCleanupIf();
        letCallersThrough();
    } while (!stopCommanded());
    m_threadId = std::thread::id();
}

void Dispatcher::onStop()
{
    PELMO_TRACE();
    // Nobody waits for the mutex here; the loop looks at the stop request after this pass.
    std::lock_guard<std::mutex> lock(m_triggerMutex);
    raiseTrigger();
}

void Dispatcher::callCleanupIf()
{
    PELMO_TRACE();
    if (!m_cleanup) {
        return;
    }
    m_cleanup->cleanup();
    if (!m_cleanup->isShutdownRequested()) {
        return;
    }
    // Never the last reference: the owner waits for this release before it drops its own,
    // so the owner (and this dispatcher) is not destroyed on this thread.
    std::shared_ptr<ICleanup> released = std::move(m_cleanup);
    released.reset();
}

}  // namespace pelmo::access
