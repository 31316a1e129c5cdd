#pragma once

#include "pelmo/actors/CallbackInfo.hpp"

#include <string>

namespace pelmo::actors {

class SimpleActor;

// Makes a sample's callback information the calling thread's current one for the length of
// a program callback, and resets it on every way out, an exception included, so that no
// thread keeps a stale record.
class CallbackInfoScope {
public:
    CallbackInfoScope(SimpleActor& actor, CallbackInfo callbackInfo);
    // The actor's base information with the sample's operation, sender and the time now; see
    // SimpleActor::setCallbackInfo.
    CallbackInfoScope(SimpleActor& actor, const char* operationName, const std::string& sendingActor);
    ~CallbackInfoScope();

    CallbackInfoScope(const CallbackInfoScope&) = delete;
    CallbackInfoScope& operator=(const CallbackInfoScope&) = delete;

private:
    SimpleActor& m_actor;
};

}  // namespace pelmo::actors
