#pragma once

#include <ostream>
#include <string>

namespace pelmo::actors {

struct ActorInfo;

// The identity of an actor: module ("M_Camera"), side, DDS domain and service name.
struct ActorConfiguration {
    std::string module;
    bool isService;
    int domain;
    std::string serviceName;

    // Refuses a service name holding "*" (checkServiceNameIntern).
    ActorConfiguration(const std::string& module, bool isService, int domain,
                       const std::string& serviceName);
    // Takes the record's identity as it is, unchecked.
    ActorConfiguration(const ActorInfo& actorInfo);

    ActorConfiguration(const ActorConfiguration&) = default;
    ActorConfiguration(ActorConfiguration&&) = default;
    ActorConfiguration& operator=(const ActorConfiguration&) = default;
    ActorConfiguration& operator=(ActorConfiguration&&) = default;
    ~ActorConfiguration() = default;

    bool operator==(const ActorConfiguration& rhs) const;
    bool operator!=(const ActorConfiguration& rhs) const { return !(*this == rhs); }
    // Module, then side (services first), then domain, then service name.
    bool operator<(const ActorConfiguration& rhs) const;
};

// (M_Camera::Client, 3, "front") or, with an empty service name, (M_Camera::Client, 3, <no-servicename>)
std::ostream& operator<<(std::ostream& os, const ActorConfiguration& config);

}  // namespace pelmo::actors
