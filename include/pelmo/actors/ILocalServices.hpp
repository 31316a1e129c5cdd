#pragma once

#include "pelmo/actors/ActorConfiguration.hpp"

namespace pelmo::actors {

// Asked by the actor registry whether a service configuration is one its owner announced
// itself; a duplicate of such a service is fatal, any other duplicate only a warning.
class ILocalServices {
public:
    virtual bool isLocalService(ActorConfiguration actorConfig) = 0;
    virtual ~ILocalServices() = default;
};

}  // namespace pelmo::actors
