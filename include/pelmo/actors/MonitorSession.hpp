#pragma once

#include "pelmo/actors/SessionHandle.hpp"

namespace pelmo::actors {

// A program's handle of a monitor session: it sees every announced actor of its domain but
// never announces its own. Released like a Session.
class MonitorSession : public SessionHandle {
public:
    explicit MonitorSession(int domain);
    ~MonitorSession();
};

}  // namespace pelmo::actors
