#include "pelmo/actors/Session.hpp"

#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/utils/Logger.hpp"

namespace pelmo::actors {

Session::Session(int domain) : SessionHandle(domain, false)
{
    PELMO_TRACE() << "domain" << "==" << domain;
}

Session::~Session()
{
    PELMO_TRACE() << "Destruct session with id: " << m_sessionImpl->sessionId();
    release("Session::~Session");
    PELMO_TRACE() << "Session destructed.";
}

std::string Session::sessionId()
{
    PELMO_TRACE();
    return m_sessionImpl->sessionId();
}

}  // namespace pelmo::actors
