#pragma once

#include "pelmo/actors/ActorConfiguration.hpp"
#include "pelmo/actors/ActorInfo.hpp"
#include "pelmo/idls/vendor/ActorInfo.hpp"

namespace pelmo::actors {

// The configuration of an announcement; refuses a service name holding "*".
ActorConfiguration actorInfoToActorConfiguration(pelmo_intern::ActorInfo actorInfo);

// The user-facing form of an announcement, field by field and unchecked; the session id and
// the sequence number are not carried over.
ActorInfo actorInfoToActorInfo(const pelmo_intern::ActorInfo& actorInfo);

}  // namespace pelmo::actors
