#include "pelmo/actors/ReleaseElsewhere.hpp"

#include "pelmo/dds/detail/InListener.hpp"
#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/system.hpp"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace pelmo::actors {

namespace log = pelmo::utils::log;

namespace {

// The ends still running. Made at the first hand-over, so destroyed before the logger and
// the session manager that the ends use: its destructor lets them finish first.
class PendingEnds {
public:
    ~PendingEnds()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_allEnded.wait(lock, [this] { return m_running == 0; });
    }

    void begin()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_running;
    }

    void ended()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_running;
        m_allEnded.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_allEnded;
    int m_running = 0;
};

PendingEnds& pendingEnds()
{
    static PendingEnds pending;
    return pending;
}

void endOnOwnThread(const std::string& operation, std::function<void()> end)
{
    PendingEnds& pending = pendingEnds();
    pending.begin();
    std::thread([operation, end = std::move(end), &pending]() mutable {
        utils::system::setNativeThreadName("pelmo.release");
        try {
            end();
        } catch (const std::exception& error) {
            log::error() << operation + ": the end on its own thread failed:" << error.what();
        } catch (...) {
            log::error() << operation + ": the end on its own thread failed.";
        }
        // What the end held goes before the count says it is over.
        end = nullptr;
        pending.ended();
    }).detach();
}

}  // namespace

void releaseElsewhere(const std::string& operation, std::function<void()> end)
{
    log::warn() << operation +
                       ": released inside a callback of the session's own dispatcher thread; the rest of the end "
                       "runs on a thread of its own";
    endOnOwnThread(operation, std::move(end));
}

void releaseAfterRefusedWait(const std::string& operation, std::function<void()> end)
{
    if (dds::detail::isInListener()) {
        // What the kit does for every end let go inside a listener of the DDS layer.
        log::debug() << operation + ": let go inside a listener callback of the DDS layer; the end runs on a "
                                    "thread of its own";
    } else {
        log::warn() << operation + ": its wait was refused; the rest of the end runs on a thread of its own";
    }
    endOnOwnThread(operation, std::move(end));
}

}  // namespace pelmo::actors
