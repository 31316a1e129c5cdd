#include "pelmo/actors/SessionHandle.hpp"

#include "pelmo/actors/ReleaseElsewhere.hpp"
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

namespace {

void endSession(SessionImplPtr& sessionImpl, const std::string& operation)
{
    // Every step waits for the session's dispatcher: refused, if at all, before the first.
    const access::DispatcherWait wait = sessionImpl->waitFor(operation);
    sessionImpl->requestShutdown();
    SessionImpl::waitUntilSoleOwner(sessionImpl, operation);
    SessionManager& sessionManager = SessionManager::instance();
    sessionManager.removeSession(sessionImpl->sessionId());
    sessionImpl.reset();
    sessionManager.removeExpiredSessions();
}

std::function<void()> endingOf(SessionImplPtr sessionImpl, const std::string& operation)
{
    return [sessionImpl = std::move(sessionImpl), operation]() mutable { endSession(sessionImpl, operation); };
}

}  // namespace

void SessionHandle::release(const std::string& operation) noexcept
{
    PELMO_TRACE() << "operation" << "==" << operation;
    try {
        if (m_sessionImpl->isInOwnCallback()) {
            releaseElsewhere(operation, endingOf(std::move(m_sessionImpl), operation));
            return;
        }
        try {
            endSession(m_sessionImpl, operation);
        } catch (const access::WaitCycleError&) {
            releaseAfterRefusedWait(operation, endingOf(std::move(m_sessionImpl), operation));
        }
    } catch (const std::exception& error) {
        utils::log::error() << operation << ": the session did not end cleanly: " << error.what();
    }
}

const std::shared_ptr<SessionImpl>& SessionHandle::sessionImpl()
{
    PELMO_TRACE();
    return m_sessionImpl;
}

}  // namespace pelmo::actors
