/*
 * Gives access to the details of the callback being served and prints them on one line.
 */
#include "pelmo/actors/CallbackInfo.hpp"

#include "pelmo/actors/SessionManager.hpp"

namespace pelmo::actors {

CallbackInfo CallbackInfo::current()
{
    return SessionManager::instance().callbackInfo();
}

std::ostream& operator<<(std::ostream& os, const CallbackInfo& callbackInfo)
{
    os << "(" << callbackInfo.sendingActor << ", " << callbackInfo.serviceName << " (" << callbackInfo.operationName
       << ")"
       << " " << (callbackInfo.isFromClient ? "[s <- c]" : "[s -> c]");
    // Printed only where it adds something: for a message from a client whose client name differs
    // from the sending actor's name.
    if (callbackInfo.isFromClient && callbackInfo.clientName != callbackInfo.sendingActor) {
        os << " clientName: " << callbackInfo.clientName;
    }
    return os << ", " << callbackInfo.timestampInMsSinceEpoch << ")";
}

}  // namespace pelmo::actors
