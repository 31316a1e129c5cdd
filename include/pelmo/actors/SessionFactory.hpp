#pragma once

#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/Session.hpp"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace pelmo::actors {

// Hands out one shared Session and one shared MonitorSession per domain, made on first use
// and made anew once every holder has let go. It never owns a session: the holders do, and
// the last one destroys it on its own thread, outside the factory's mutex.
class SessionFactory {
public:
    // Never destroyed: the sessions it hands out clean its maps up when they end, which for
    // a session kept in an object of static storage is after every function-local static.
    static SessionFactory& instance()
    {
        static SessionFactory* const factory = new SessionFactory;
        return *factory;
    }

    std::shared_ptr<Session> getSession(int domain);
    std::shared_ptr<MonitorSession> getMonitorSession(int domain);
    // Whether neither map holds an entry.
    bool isClean() const;

    SessionFactory(const SessionFactory&) = delete;
    SessionFactory& operator=(const SessionFactory&) = delete;

private:
    SessionFactory() = default;

    template <typename S>
    std::shared_ptr<S> get(int& domain, std::unordered_map<int, std::weak_ptr<S>>& map);
    template <typename S>
    void cleanup(int domain, std::unordered_map<int, std::weak_ptr<S>>& map);

    std::unordered_map<int, std::weak_ptr<Session>> m_sessions;
    std::unordered_map<int, std::weak_ptr<MonitorSession>> m_monitorSessions;
    mutable std::mutex m_mutex;
};

}  // namespace pelmo::actors
