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
    // For a send through the locked actor that failed: throws the refusal of lock() when the
    // endpoint has ended meanwhile, so that a send its end overtook (the end interrupts a send
    // that waits for a peer) fails as the endpoint's later sends do, having sent nothing.
    // Returns otherwise, and the caller rethrows what the send threw.
    void refuseIfEnded(const pelmo::actors::SimpleActor& actor, const char* operation) const;

private:
    std::weak_ptr<pelmo::actors::SimpleActor> m_actor;
};

}  // namespace korvan::support
