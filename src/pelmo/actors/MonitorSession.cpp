#include "pelmo/actors/MonitorSession.hpp"

#include "SessionRelease.hpp"
#include "pelmo/actors/ServiceName.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/utils/Logger.hpp"

namespace pelmo::actors {

MonitorSession::MonitorSession(int domain) : m_sessionImpl(SessionImpl::create(domain, true))
{
    PELMO_TRACE() << "domain" << "==" << domain;
}

MonitorSession::~MonitorSession() noexcept(false)
{
    PELMO_TRACE() << "Destruct MonitorSession";
    releaseSession(m_sessionImpl, "MonitorSession::~MonitorSession");
    PELMO_TRACE() << "MonitorSession destructed!";
}

std::vector<ActorInfo> MonitorSession::findServices(const std::string& module)
{
    PELMO_TRACE() << "module" << "==" << module;
    return m_sessionImpl->findRunningServices(module);
}

std::vector<ActorInfo> MonitorSession::findClients(const std::string& module)
{
    PELMO_TRACE() << "module" << "==" << module;
    return m_sessionImpl->findRunningClients(module);
}

std::vector<ActorInfo> MonitorSession::findClients(const std::string& serviceName, const std::string& module)
{
    PELMO_TRACE() << "serviceName" << "==" << serviceName << ", " << "module" << "==" << module;
    checkApiServiceName(serviceName);
    return m_sessionImpl->findRunningClients(serviceName, module);
}

const std::shared_ptr<SessionImpl>& MonitorSession::sessionImpl()
{
    PELMO_TRACE();
    return m_sessionImpl;
}

}  // namespace pelmo::actors
