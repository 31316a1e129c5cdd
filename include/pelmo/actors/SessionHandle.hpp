#pragma once

#include "pelmo/actors/ActorInfo.hpp"

#include <memory>
#include <string>
#include <vector>

namespace pelmo::actors {

class SessionImpl;

// What Session and MonitorSession share: one session implementation of one domain, made with
// the handle and released when the handle ends, and the queries of its actor registry.
class SessionHandle {
public:
    // The running services (clients) of the module on the domain, this process's included.
    std::vector<ActorInfo> findServices(const std::string& module);
    std::vector<ActorInfo> findClients(const std::string& module);
    // Refuses an empty, over-long or "*"-holding service name (std::logic_error).
    std::vector<ActorInfo> findClients(const std::string& serviceName, const std::string& module);

    SessionHandle(const SessionHandle&) = delete;
    SessionHandle(SessionHandle&&) = delete;
    SessionHandle& operator=(const SessionHandle&) = delete;
    SessionHandle& operator=(SessionHandle&&) = delete;

protected:
    SessionHandle(int domain, bool isMonitor);
    ~SessionHandle() = default;

    // Shuts the session down, waits until its dispatcher has let go of it, forgets it in the
    // session registry and destroys it on the calling thread. On that very session's
    // dispatcher thread, where the wait would never end, and wherever the wait is refused
    // (access::DispatcherWait), it hands all of this to a thread of its own and returns at
    // once. Throws nothing: it runs in the handles' destructors.
    void release(const std::string& operation) noexcept;

    std::shared_ptr<SessionImpl> m_sessionImpl;

private:
    friend class SessionImpl;

    const std::shared_ptr<SessionImpl>& sessionImpl();
};

}  // namespace pelmo::actors
