#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace pelmo::base {

// A named long-running thread. start() returns once the thread runs; the body looks at
// stopCommanded() or waits in waitForStopCommanded(); stopAndJoin() requests the stop, lets
// a derived class wake its body through onStop() and joins. An exception escaping run() ends
// the process.
//
// The base destructor runs after a derived class's members are gone and does not call
// onStop(): a derived class whose run() uses its own members calls stopAndJoin() in its own
// destructor.
class Thread {
public:
    explicit Thread(const std::string& name);
    virtual ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    Thread(Thread&&) = delete;
    Thread& operator=(Thread&&) = delete;

    // Throws std::logic_error while an earlier run still goes.
    void start();
    // Safe from any number of threads at once: each returns once the run is over. On the
    // thread itself it only requests the stop.
    void stopAndJoin();
    bool isActive() const;
    bool stopCommanded() const;
    // Returns at most about a second after the stop request (stopAndJoin() does not notify).
    void waitForStopCommanded();

private:
    virtual void run();
    virtual void onStop();
    virtual void waitForReadyIf();

    void startUp(std::shared_ptr<std::atomic<bool>> destroyedOnOwnThread);
    void waitForStarted();
    bool isCurrentThread() const;

    std::string m_name;
    // Held while the handle is joined, reset or replaced.
    std::mutex m_mutexJoin;
    std::unique_ptr<std::thread> m_thread;
    // Of the latest run, set by the run itself: the thread tells itself apart without the
    // handle, which another thread may be resetting.
    std::atomic<std::thread::id> m_threadId{};
    std::atomic<bool> m_threadExecutionActive{false};
    std::mutex m_mutexStart;
    std::condition_variable m_threadStarted;
    bool m_hasStarted = false;
    std::mutex m_mutexStop;
    std::condition_variable m_threadStopped;
    std::atomic<bool> m_stopCommanded{false};
    // Shared with the thread routine, which must not touch this object after run() when the
    // object was destroyed from within run().
    std::shared_ptr<std::atomic<bool>> m_destroyedOnOwnThread;
};

}  // namespace pelmo::base
