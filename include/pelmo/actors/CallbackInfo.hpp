#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace pelmo::actors {

// Who sent the sample that the calling thread is handing to a program's callback right now.
// The direction flags are fixed by the receiving actor: a service receives from clients, a
// client from services.
struct CallbackInfo {
    std::string serviceName;
    std::string sendingActor;
    std::string operationName;
    bool isFromClient = false;
    bool isFromService = false;
    bool isToClient = false;
    bool isToService = false;
    // The sending client's name as the session knows it; only for samples from a client.
    std::string clientName;
    int64_t timestampInMsSinceEpoch = 0;

    // The calling thread's record; outside a callback a warning and an empty record.
    static CallbackInfo current();
};

std::ostream& operator<<(std::ostream& os, const CallbackInfo& callbackInfo);

}  // namespace pelmo::actors
