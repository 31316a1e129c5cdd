#pragma once

#include "pelmo/actors/SessionHandle.hpp"

#include <string>

namespace pelmo::actors {

// A program's handle of a normal session of one domain: its actors are announced on the
// actor-information topic. The destructor shuts the session down and returns once it is
// destroyed; on the session's own dispatcher thread, and inside a listener callback of the
// DDS layer, it leaves that to a thread of its own and returns at once.
class Session : public SessionHandle {
public:
    explicit Session(int domain);
    ~Session();

    // The decimal instance handle of the session's participant.
    std::string sessionId();
};

}  // namespace pelmo::actors
