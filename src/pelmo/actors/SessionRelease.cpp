#include "SessionRelease.hpp"

#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SessionManager.hpp"
#include "pelmo/utils/Logger.hpp"

namespace pelmo::actors {

void releaseSession(std::shared_ptr<SessionImpl>& sessionImpl, const std::string& operation)
{
    PELMO_TRACE() << "operation" << "==" << operation;
    sessionImpl->checkNotInOwnCallback(operation);
    sessionImpl->requestShutdown();
    SessionImpl::waitUntilSoleOwner(sessionImpl, operation);
    SessionManager& sessionManager = SessionManager::instance();
    sessionManager.removeSession(sessionImpl->sessionId());
    sessionImpl.reset();
    sessionManager.removeExpiredSessions();
}

}  // namespace pelmo::actors
