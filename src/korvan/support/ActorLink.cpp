#include "korvan/support/ActorLink.hpp"

#include <stdexcept>

namespace korvan::support {

ActorLink::ActorLink(pelmo::actors::SimpleActor& actor) : m_actor(actor.weak_from_this()) {}

std::shared_ptr<pelmo::actors::SimpleActor> ActorLink::lock(const char* operation) const
{
    auto actor = std::static_pointer_cast<pelmo::actors::SimpleActor>(m_actor.lock());
    if (!actor || actor->shutdownRequested()) {
        throw std::logic_error(std::string(operation) +
                               ": the endpoint of this sender is gone (invalidated or destroyed); nothing sent");
    }
    return actor;
}

}  // namespace korvan::support
