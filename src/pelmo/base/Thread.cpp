#include "pelmo/base/Thread.hpp"

#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/system.hpp"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <typeinfo>

namespace pelmo::base {

namespace log = pelmo::utils::log;

Thread::Thread(const std::string& name)
    : m_name(name), m_destroyedOnOwnThread(std::make_shared<std::atomic<bool>>(false))
{
    PELMO_TRACE() << name;
}

Thread::~Thread()
{
    PELMO_TRACE();
    std::lock_guard<std::mutex> joinLock(m_mutexJoin);
    if (!m_thread) {
        log::info() << "m_thread [" << m_name << "] already cleared.";
        return;
    }
    std::lock_guard<std::mutex> startLock(m_mutexStart);
    {
        std::lock_guard<std::mutex> stopLock(m_mutexStop);
        m_stopCommanded = true;
        m_threadStopped.notify_all();
    }
    if (isCurrentThread()) {
        log::debug() << "thread is the current thread, can't join std::this_thread!";
        if (m_thread->joinable()) {
            log::debug() << "detaching thread";
            *m_destroyedOnOwnThread = true;
            m_thread->detach();
        }
    } else if (m_thread->joinable()) {
        log::debug() << "joining [" << m_name << "] ...";
        m_thread->join();
        log::debug() << "... [" << m_name << "] joined.";
    } else {
        log::debug() << "thread is not joinable";
    }
    log::info() << "m_thread [" << m_name << "] was previously started, stopped and joined.";
}

void Thread::start()
{
    PELMO_TRACE();
    if (m_thread && m_threadExecutionActive) {
        // Joining a run that goes on would wait for ever (or, on the thread itself, start a
        // second run beside the first).
        const std::string text = "Thread::start: [" + m_name + "] is still running; stop it before starting it again";
        log::error() << text;
        throw std::logic_error(text);
    }
    std::unique_lock<std::mutex> joinLock(m_mutexJoin);
    if (m_thread) {
        log::warn() << "Thread::start: m_thread already exists and will be overwritten";
        // A joinable handle may not be dropped (that ends the process); join it, or let it go
        // when this is the thread itself.
        if (m_thread->joinable()) {
            if (isCurrentThread()) {
                m_thread->detach();
            } else {
                m_thread->join();
            }
        }
    }
    {
        // A second start waits for its own thread too; otherwise the destructor could hold
        // m_mutexStart while joining a thread that still needs it to report its start.
        std::lock_guard<std::mutex> lock(m_mutexStart);
        m_hasStarted = false;
    }
    m_thread = std::make_unique<std::thread>(&Thread::startUp, this, m_destroyedOnOwnThread);
    joinLock.unlock();
    waitForStarted();
    waitForReadyIf();
}

void Thread::startUp(std::shared_ptr<std::atomic<bool>> destroyedOnOwnThread)
{
    if (!m_name.empty()) {
        pelmo::utils::system::setNativeThreadName(m_name);
    }
    PELMO_TRACE();
    {
        // active before start() returns, so that a stopAndJoin() right after start() joins
        m_threadExecutionActive = true;
        m_threadId = std::this_thread::get_id();
        std::lock_guard<std::mutex> lock(m_mutexStart);
        m_hasStarted = true;
        m_threadStarted.notify_all();
    }
    std::string failure;
    try {
        run();
        if (*destroyedOnOwnThread) {
            log::debug() << "thread-routine returned";
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutexStop);
            m_threadExecutionActive = false;
            m_threadStopped.notify_all();
        }
        log::debug() << "thread-routine returned";
        return;
    } catch (const std::exception& e) {
        failure = std::string("unexpected exception caught: ") + e.what() + " (" + typeid(e).name() + ").";
    } catch (...) {
        failure = "unknown exception caught.";
    }
    if (!*destroyedOnOwnThread) {
        m_threadStopped.notify_all();
        m_threadExecutionActive = false;
    }
    log::fatal() << failure;
    // Leaving the thread routine with an exception ends the process through std::terminate.
    throw std::logic_error(failure);
}

void Thread::waitForStarted()
{
    PELMO_TRACE();
    std::unique_lock<std::mutex> lock(m_mutexStart);
    m_threadStarted.wait(lock, [this] { return m_hasStarted; });
}

void Thread::stopAndJoin()
{
    PELMO_TRACE();
    {
        std::lock_guard<std::mutex> lock(m_mutexStop);
        m_stopCommanded = true;
    }
    onStop();
    // The thread itself cannot join, and must not wait below for a caller that joins it.
    if (isCurrentThread()) {
        return;
    }
    // Callers on several threads at once: one joins and resets the handle, the others wait
    // for it here and then find it gone.
    std::lock_guard<std::mutex> joinLock(m_mutexJoin);
    if (!m_thread || !m_thread->joinable()) {
        return;
    }
    if (m_threadExecutionActive) {
        log::debug() << "joining [" << m_name << "] ...";
        m_thread->join();
        m_thread.reset();
        log::trace() << "... [" << m_name << "] joined.";
    }
}

bool Thread::isActive() const
{
    return m_threadExecutionActive;
}

bool Thread::stopCommanded() const
{
    PELMO_TRACE();
    return m_stopCommanded;
}

void Thread::waitForStopCommanded()
{
    while (!stopCommanded()) {
        std::unique_lock<std::mutex> lock(m_mutexStop);
        m_threadStopped.wait_until(lock, std::chrono::system_clock::now() + std::chrono::seconds(1),
                                   [this] { return m_stopCommanded.load(); });
    }
}

void Thread::run()
{
    PELMO_TRACE() << "Thread-default-implementation";
}

void Thread::onStop()
{
    PELMO_TRACE() << "Thread-default-implementation";
}

void Thread::waitForReadyIf() {}

bool Thread::isCurrentThread() const
{
    return m_threadId.load() == std::this_thread::get_id();
}

}  // namespace pelmo::base
