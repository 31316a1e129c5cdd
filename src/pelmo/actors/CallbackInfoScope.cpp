/*
 * Sets an actor's callback info for the length of a scope and resets it in the destructor, also
 * when the handler throws; the actor must outlive the scope.
 */
#include "pelmo/actors/CallbackInfoScope.hpp"

#include "pelmo/actors/SimpleActor.hpp"

#include <utility>

namespace pelmo::actors {

CallbackInfoScope::CallbackInfoScope(SimpleActor& actor, CallbackInfo callbackInfo) : m_actor(actor)
{
    m_actor.setCallbackInfo(std::move(callbackInfo));
}

CallbackInfoScope::CallbackInfoScope(SimpleActor& actor, const char* operationName, const std::string& sendingActor)
    : m_actor(actor)
{
    m_actor.setCallbackInfo(operationName, sendingActor);
}

CallbackInfoScope::~CallbackInfoScope()
{
    m_actor.resetCallbackInfo();
}

}  // namespace pelmo::actors
