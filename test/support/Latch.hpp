#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace pelmo::test {

// Holds a thread, a session's dispatcher most often, in a callback from the moment it enters
// until it is let go; each time it enters again, until the next letGo.
class Latch {
public:
    // The callback to hold in.
    void hold()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const unsigned entry = ++m_entered;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_isOpen || m_letGo >= entry; });
    }
    bool waitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_entered > m_letGo; });
    }
    // Lets go of the thread held, if any.
    void letGo()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_letGo = m_entered;
        m_changed.notify_all();
    }
    // Lets go of the thread held and holds none from now on: for the end of a test whose
    // callbacks may still come here until what calls them has ended.
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isOpen = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    unsigned m_entered = 0;
    unsigned m_letGo = 0;
    bool m_isOpen = false;
};

}  // namespace pelmo::test
