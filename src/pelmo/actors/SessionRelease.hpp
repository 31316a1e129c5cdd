#pragma once

#include <memory>
#include <string>

namespace pelmo::actors {

class SessionImpl;

// What a session handle does when it ends: shuts the session down, waits until the
// dispatcher has let go of it, forgets it in the session registry and destroys it on the
// calling thread. Inside a callback of that very session it throws std::logic_error before
// doing anything, since the wait would never end there.
void releaseSession(std::shared_ptr<SessionImpl>& sessionImpl, const std::string& operation);

}  // namespace pelmo::actors
