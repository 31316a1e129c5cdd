#include "pelmo/actors/Session.hpp"

#include "SessionRelease.hpp"
#include "pelmo/actors/ServiceName.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/utils/Logger.hpp"

namespace pelmo::actors {

Session::Session(int domain) : m_sessionImpl(SessionImpl::create(domain, false))
{
    PELMO_TRACE() << "domain" << "==" << domain;
}

Session::~Session() noexcept(false)
{
    PELMO_TRACE() << "Destruct session with id: " << m_sessionImpl->sessionId();
    releaseSession(m_sessionImpl, "Session::~Session");
    PELMO_TRACE() << "Session destructed.";
}

std::string Session::sessionId()
{
    PELMO_TRACE();
    return m_sessionImpl->sessionId();
}

std::vector<ActorInfo> Session::findServices(const std::string& module)
{
    PELMO_TRACE() << "module" << "==" << module;
    return m_sessionImpl->findRunningServices(module);
}

std::vector<ActorInfo> Session::findClients(const std::string& module)
{
    PELMO_TRACE() << "module" << "==" << module;
    return m_sessionImpl->findRunningClients(module);
}

std::vector<ActorInfo> Session::findClients(const std::string& serviceName, const std::string& module)
{
    PELMO_TRACE() << "serviceName" << "==" << serviceName << ", " << "module" << "==" << module;
    checkApiServiceName(serviceName);
    return m_sessionImpl->findRunningClients(serviceName, module);
}

const std::shared_ptr<SessionImpl>& Session::sessionImpl()
{
    PELMO_TRACE();
    return m_sessionImpl;
}

}  // namespace pelmo::actors
