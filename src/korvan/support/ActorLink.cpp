#include "korvan/support/ActorLink.hpp"

#include <stdexcept>

namespace korvan::support {

// Held as the actor's own type, so that a send takes it in one step: a cast of the locked
// pointer would copy it, one more pair of atomic counts per send.
ActorLink::ActorLink(pelmo::actors::SimpleActor& actor)
    : m_actor(std::static_pointer_cast<pelmo::actors::SimpleActor>(actor.weak_from_this().lock()))
{
}

std::shared_ptr<pelmo::actors::SimpleActor> ActorLink::lock(const char* operation) const
{
    auto actor = m_actor.lock();
    if (!actor || actor->shutdownRequested()) {
        throw std::logic_error(std::string(operation) +
                               ": the endpoint of this sender is gone (invalidated or destroyed); nothing sent");
    }
    return actor;
}

}  // namespace korvan::support
