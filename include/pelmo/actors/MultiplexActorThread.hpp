#pragma once

#include "pelmo/actors/ActorInfo.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/base/Thread.hpp"

#include <string>
#include <vector>

namespace pelmo::actors {

// The thread "pelmo.monhdl" of a multiplex actor: once a second it brings the owner's
// read-only actors in step with the running peers of the opposite side in the registry,
// one actor per service name in use. Started by its constructor.
class MultiplexActorThread : public base::Thread {
public:
    MultiplexActorThread(std::vector<SimpleActorPtr>& actors, const SessionImplPtr& session,
                         const CreateActorFunction& createActor, const std::string& module, bool isService);
    // Stops and joins first, so that a refresh in progress never sees released members.
    ~MultiplexActorThread() override;

    void shutdown();
    // After shutdown(): shuts every actor of the list down and returns once each is destroyed.
    void endActors();

private:
    void run() override;
    void refresh();
    void removeOldActors(const std::vector<ActorInfo>& current);
    void addNewActors(const std::vector<ActorInfo>& current, const SessionImplPtr& session);
    // Shuts the actor down, takes it out of the list and out of its session and waits for its
    // end; the last holder beside them is a call in progress, which returns.
    std::vector<SimpleActorPtr>::iterator endActor(std::vector<SimpleActorPtr>::iterator actor);

    SessionImplWeakPtr m_sessionImpl;
    CreateActorFunction m_createActor;
    std::vector<SimpleActorPtr>& m_actors;
    std::string m_module;
    bool m_isService;
};

}  // namespace pelmo::actors
