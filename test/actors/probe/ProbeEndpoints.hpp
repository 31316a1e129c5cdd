#pragma once

// How the probe module's endpoints stand on the kit: the steps a module's creation functions
// take, without the handle classes around them.

#include "ProbeInterfaces.hpp"
#include "ProbeObservers.hpp"
#include "ProbeSenders.hpp"

#include "pelmo/actors/MultiplexActor.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SharedCallbacks.hpp"
#include "pelmo/actors/SimpleActor.hpp"

#include <string>
#include <vector>

namespace M_Probe {

inline const std::string moduleName = "M_Probe";

std::vector<std::string> getMethodsAllIService();
std::vector<std::string> getMethodsAllIClient();

// An ordinary endpoint's actor: the observer over the program's object first, then the sender.
pelmo::actors::SimpleActorPtr createServiceActor(const pelmo::actors::SessionImplPtr& session,
                                                 const std::string& serviceName, IService& user);
pelmo::actors::SimpleActorPtr createClientActor(const pelmo::actors::SessionImplPtr& session,
                                                const std::string& serviceName, IClient& user);

// A monitor service that follows every service name running clients of the module use.
pelmo::actors::MultiplexActorPtr createServiceMultiplex(const pelmo::actors::SessionImplPtr& monitorSession,
                                                        IService& user);
// A monitor client that follows every running service of the module.
pelmo::actors::MultiplexActorPtr createClientMultiplex(const pelmo::actors::SessionImplPtr& monitorSession,
                                                       IClient& user);
// The same over a callback map, whose objects the read-only actors share.
pelmo::actors::MultiplexActorPtr createClientMultiplex(const pelmo::actors::SessionImplPtr& monitorSession,
                                                       pelmo::actors::CallbackMap callbacks);

// Shuts the actor down and returns once the kit has released it, as an endpoint does when it ends.
void releaseActor(pelmo::actors::ActorPtr actor);

}  // namespace M_Probe
