#pragma once

#include "pelmo/actors/IActor.hpp"
#include "pelmo/actors/SimpleActor.hpp"

#include <memory>
#include <string>

namespace korvan::support {

// How a generated sender reaches its actor and the actor's write pool. Programs may keep a
// sender after their endpoint has ended and the kit has released the actor, so the sender
// holds the actor weakly and every send first takes it for the length of the send.
class ActorLink {
public:
    explicit ActorLink(pelmo::actors::SimpleActor& actor);

    // The actor, alive until the returned pointer goes. Throws std::logic_error naming
    // `operation` when the endpoint has ended (the actor is gone or shutting down), before
    // anything is sent.
    std::shared_ptr<pelmo::actors::SimpleActor> lock(const char* operation) const;

private:
    std::weak_ptr<pelmo::actors::SimpleActor> m_actor;
};

}  // namespace korvan::support
