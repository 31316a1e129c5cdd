#pragma once

#include "pelmo/actors/ActorConfiguration.hpp"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace pelmo::actors {

// One running actor of the domain, as a program sees it in the registry's answers.
struct ActorInfo {
    ActorConfiguration config;
    std::string actorId;
    int32_t processId;
    std::string hostName;
    std::string procName;
    bool isReading;
    std::vector<std::string> openReaders;
    bool isWriting;
    std::vector<std::string> openWriters;
    std::string clientName;

    // Configurations first, then actor ids.
    bool operator<(const ActorInfo& rhs) const;
    // The printed form of operator<<.
    operator std::string() const;
};

// (M_Camera::Service: front, 3 - 42-1, 1234, host, proc, reading: [a, b], writing: [c])
// The client name is not written.
std::ostream& operator<<(std::ostream& os, const ActorInfo& info);

}  // namespace pelmo::actors
