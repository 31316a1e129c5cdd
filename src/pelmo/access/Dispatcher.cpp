#include "pelmo/access/Dispatcher.hpp"

#include "pelmo/dds/core/Exception.hpp"
#include "pelmo/utils/Logger.hpp"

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

// The trigger is only ever set by the callers below and only ever cleared by the dispatcher
// thread, under the mutex and right after its wait returned. So a wake-up that arrives
// between a cleanup call and the next wait stays pending, and that wait returns at once;
// clearing it in the callers instead would lose a request made in that window.

void Dispatcher::addReadCondition(const dds::sub::cond::ReadCondition& readCondition)
{
    PELMO_TRACE();
    m_guardCondition.trigger_value(true);
    std::lock_guard<std::recursive_mutex> lock(m_addRemoveMutex);
    log::debug() << "add read condition: " << static_cast<const void*>(readCondition.core().get());
    m_waitset.attach_condition(readCondition);
}

void Dispatcher::removeReadCondition(const dds::sub::cond::ReadCondition& readCondition)
{
    PELMO_TRACE();
    m_guardCondition.trigger_value(true);
    std::lock_guard<std::recursive_mutex> lock(m_addRemoveMutex);
    log::debug() << "remove read condition: " << static_cast<const void*>(readCondition.core().get());
    m_waitset.detach_condition(readCondition);
}

void Dispatcher::requestCleanup()
{
    PELMO_TRACE();
    m_guardCondition.trigger_value(true);
    // Returns once the dispatcher thread is outside its wait, so the cleanup call follows.
    std::lock_guard<std::recursive_mutex> lock(m_addRemoveMutex);
}

void Dispatcher::run()
{
    PELMO_TRACE();
    do {
        try {
            log::trace() << "dispatch starting ...";
            std::lock_guard<std::recursive_mutex> lock(m_addRemoveMutex);
            try {
                m_waitset.dispatch(dds::core::Duration::infinite());
            } catch (...) {
                m_guardCondition.trigger_value(false);
                throw;
            }
            m_guardCondition.trigger_value(false);
            log::trace() << "... dispatch returned.";
        } catch (const dds::core::TimeoutError&) {
            // the wait has no timeout
        } catch (const std::exception& e) {
            log::warn() << "failed to dispatch waitset: " << e.what();
        } catch (...) {
            log::warn() << "failed to dispatch waitset: Unknown";
        }
        callCleanupIf();
    } while (!stopCommanded());
}

void Dispatcher::onStop()
{
    PELMO_TRACE();
    m_guardCondition.trigger_value(true);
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
