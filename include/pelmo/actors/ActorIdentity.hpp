#pragma once

#include "pelmo/actors/ActorConfiguration.hpp"

#include <cstddef>
#include <string_view>

namespace pelmo::actors {

// An actor's configuration (module, side, domain, service name) seen through the strings of
// whoever holds them: the key by which actors and registry entries are matched without a copy
// of their names. Valid as long as those strings are; equal exactly when the configurations are.
struct ActorIdentity {
    std::string_view module;
    bool isService;
    int domain;
    std::string_view serviceName;

    bool operator==(const ActorIdentity& other) const noexcept
    {
        return isService == other.isService && domain == other.domain && serviceName == other.serviceName
            && module == other.module;
    }
};

inline ActorIdentity identityOf(const ActorConfiguration& config) noexcept
{
    return {config.module, config.isService, config.domain, config.serviceName};
}

struct ActorIdentityHash {
    std::size_t operator()(const ActorIdentity& identity) const noexcept;
};

}  // namespace pelmo::actors
