#include "pelmo/actors/MonitorSession.hpp"

#include "pelmo/utils/Logger.hpp"

namespace pelmo::actors {

MonitorSession::MonitorSession(int domain) : SessionHandle(domain, true)
{
    PELMO_TRACE() << "domain" << "==" << domain;
}

MonitorSession::~MonitorSession()
{
    PELMO_TRACE() << "Destruct MonitorSession";
    release("MonitorSession::~MonitorSession");
    PELMO_TRACE() << "MonitorSession destructed!";
}

}  // namespace pelmo::actors
