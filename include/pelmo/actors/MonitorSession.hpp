#pragma once

#include "pelmo/actors/ActorInfo.hpp"

#include <memory>
#include <string>
#include <vector>

namespace pelmo::actors {

class SessionImpl;

// A program's handle of a monitor session: it sees every announced actor of its domain but
// never announces its own. Released like a Session.
class MonitorSession {
public:
    explicit MonitorSession(int domain);
    ~MonitorSession() noexcept(false);

    std::vector<ActorInfo> findServices(const std::string& module);
    std::vector<ActorInfo> findClients(const std::string& module);
    std::vector<ActorInfo> findClients(const std::string& serviceName, const std::string& module);

private:
    friend class SessionImpl;

    MonitorSession() = delete;
    MonitorSession(const MonitorSession&) = delete;
    MonitorSession(MonitorSession&&) = delete;
    MonitorSession& operator=(const MonitorSession&) = delete;
    MonitorSession& operator=(MonitorSession&&) = delete;

    const std::shared_ptr<SessionImpl>& sessionImpl();

    std::shared_ptr<SessionImpl> m_sessionImpl;
};

}  // namespace pelmo::actors
