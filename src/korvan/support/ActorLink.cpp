#include "korvan/support/ActorLink.hpp"

#include <stdexcept>

namespace korvan::support {

// Held as the actor's own type, so that a send takes it in one step: a cast of the locked
// pointer would copy it, one more pair of atomic counts per send.
ActorLink::ActorLink(pelmo::actors::SimpleActor& actor)
    : m_actor(std::static_pointer_cast<pelmo::actors::SimpleActor>(actor.weak_from_this().lock()))
{
}

namespace {

[[noreturn]] void refuseEnded(const char* operation)
{
    throw std::logic_error(std::string(operation) +
                           ": the endpoint of this sender is gone (invalidated or destroyed); nothing sent");
}

}  // namespace

std::shared_ptr<pelmo::actors::SimpleActor> ActorLink::lock(const char* operation) const
{
    auto actor = m_actor.lock();
    if (!actor || actor->shutdownRequested()) {
        refuseEnded(operation);
    }
    return actor;
}

void ActorLink::refuseIfEnded(const pelmo::actors::SimpleActor& actor, const char* operation) const
{
    if (actor.shutdownRequested()) {
        refuseEnded(operation);
    }
}

}  // namespace korvan::support
