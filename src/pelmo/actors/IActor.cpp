/*
 * Holds the session weakly, so an actor does not keep it alive; each access locks the pointer anew
 * and throws std::runtime_error once the session is gone, which isMonitor passes on.
 */
#include "pelmo/actors/IActor.hpp"

#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/utils/Logger.hpp"

#include <stdexcept>

namespace pelmo::actors {

IActor::IActor(const SessionImplPtr& sessionImpl) : m_sessionImplWeak(sessionImpl)
{
    PELMO_TRACE();
}

IActor::~IActor()
{
    PELMO_TRACE();
}

SessionImplPtr IActor::sessionImpl()
{
    PELMO_TRACE();
    SessionImplPtr session = m_sessionImplWeak.lock();
    if (!session) {
        throw std::runtime_error("Failure locking std::weak_ptr<SessionImpl> in IActor");
    }
    return session;
}

bool IActor::isMonitor()
{
    return sessionImpl()->isMonitor();
}

}  // namespace pelmo::actors
