#include "pelmo/actors/SessionHandle.hpp"

#include "pelmo/actors/ServiceName.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SessionManager.hpp"
#include "pelmo/utils/Logger.hpp"

namespace pelmo::actors {

SessionHandle::SessionHandle(int domain, bool isMonitor) : m_sessionImpl(SessionImpl::create(domain, isMonitor))
{
}

std::vector<ActorInfo> SessionHandle::findServices(const std::string& module)
{
    PELMO_TRACE() << "module" << "==" << module;
    return m_sessionImpl->findRunningServices(module);
}

std::vector<ActorInfo> SessionHandle::findClients(const std::string& module)
{
    PELMO_TRACE() << "module" << "==" << module;
    return m_sessionImpl->findRunningClients(module);
}

std::vector<ActorInfo> SessionHandle::findClients(const std::string& serviceName, const std::string& module)
{
    PELMO_TRACE() << "serviceName" << "==" << serviceName << ", " << "module" << "==" << module;
    checkApiServiceName(serviceName);
    return m_sessionImpl->findRunningClients(serviceName, module);
}

void SessionHandle::release(const std::string& operation)
{
    PELMO_TRACE() << "operation" << "==" << operation;
    m_sessionImpl->checkNotInOwnCallback(operation);
    m_sessionImpl->requestShutdown();
    SessionImpl::waitUntilSoleOwner(m_sessionImpl, operation);
    SessionManager& sessionManager = SessionManager::instance();
    sessionManager.removeSession(m_sessionImpl->sessionId());
    m_sessionImpl.reset();
    sessionManager.removeExpiredSessions();
}

const std::shared_ptr<SessionImpl>& SessionHandle::sessionImpl()
{
    PELMO_TRACE();
    return m_sessionImpl;
}

}  // namespace pelmo::actors
