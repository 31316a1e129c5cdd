#include "pelmo/actors/SessionFactory.hpp"

#include <atomic>

namespace pelmo::actors {

std::shared_ptr<Session> SessionFactory::getSession(int domain)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return get<Session>(domain, m_sessions);
}

std::shared_ptr<MonitorSession> SessionFactory::getMonitorSession(int domain)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return get<MonitorSession>(domain, m_monitorSessions);
}

bool SessionFactory::isClean() const
{
    // Under the mutex, although only a snapshot: the deleters change the maps on other threads.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessions.empty() && m_monitorSessions.empty();
}

template <typename S>
std::shared_ptr<S> SessionFactory::get(int& domain, std::unordered_map<int, std::weak_ptr<S>>& map)
{
    auto found = map.find(domain);
    if (found != map.end()) {
        if (std::shared_ptr<S> live = found->second.lock()) {
            return live;
        }
    }
    // Armed only once the entry is stored: should wrapping the new session fail, the deleter
    // destroys it without the map cleanup, which needs the mutex this call holds.
    auto stored = std::make_shared<std::atomic<bool>>(false);
    const int key = domain;
    std::shared_ptr<S> session(new S(domain), [this, key, &map, stored](S* made) {
        delete made;
        if (*stored) {
            cleanup<S>(key, map);
        }
    });
    map[domain] = session;
    *stored = true;
    return session;
}

template <typename S>
void SessionFactory::cleanup(int domain, std::unordered_map<int, std::weak_ptr<S>>& map)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = map.find(domain);
    if (found != map.end() && found->second.expired()) {
        map.erase(found);
    }
}

}  // namespace pelmo::actors
