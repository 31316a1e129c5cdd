#pragma once

#include "pelmo/actors/ActorInfo.hpp"

#include <memory>
#include <string>
#include <vector>

namespace pelmo::actors {

class SessionImpl;

// A program's handle of a normal session of one domain: its actors are announced on the
// actor-information topic. The destructor shuts the session down and returns once it is
// destroyed; it must not run inside a callback of the session itself, where it throws
// std::logic_error instead of waiting for ever.
class Session {
public:
    explicit Session(int domain);
    ~Session() noexcept(false);

    std::string sessionId();
    std::vector<ActorInfo> findServices(const std::string& module);
    std::vector<ActorInfo> findClients(const std::string& module);
    std::vector<ActorInfo> findClients(const std::string& serviceName, const std::string& module);

private:
    friend class SessionImpl;

    Session() = delete;
    Session(const Session&) = delete;
    Session(Session&&) = delete;
    Session& operator=(const Session&) = delete;
    Session& operator=(Session&&) = delete;

    const std::shared_ptr<SessionImpl>& sessionImpl();

    std::shared_ptr<SessionImpl> m_sessionImpl;
};

}  // namespace pelmo::actors
