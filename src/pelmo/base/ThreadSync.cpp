#include "pelmo/base/ThreadSync.hpp"

#include "pelmo/utils/Logger.hpp"

namespace pelmo::base {

ThreadSync::ThreadSync(const std::string& name) : Thread(name)
{
    PELMO_TRACE();
}

ThreadSync::~ThreadSync()
{
    PELMO_TRACE();
}

void ThreadSync::ready()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_isReady = true;
    m_condition.notify_all();
}

void ThreadSync::waitForReadyIf()
{
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    m_condition.wait(lock, [this] { return m_isReady; });
}

}  // namespace pelmo::base
