#pragma once

#include "pelmo/actors/DeliveryEnd.hpp"
#include "pelmo/actors/IActor.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pelmo::actors {

class MultiplexActorThread;

// The actor of a multiplexed monitor endpoint: it owns no sender or observer of its own but
// one read-only simple actor per service name that running peers of the opposite side use,
// kept in step by its thread. Made only by SessionImpl::createActorMultiplex.
class MultiplexActor : public IActor {
public:
    MultiplexActor(const SessionImplPtr& session, bool isService, const std::string& module,
                   const CreateActorFunction& createActor);
    // Releases the thread, then the actors, without shutting them down.
    ~MultiplexActor() override;

    // Ends the deliveries of the read-only actors, stops the thread, shuts them down, waits for
    // their release and leaves the session. Throws std::logic_error inside a callback of its
    // own session, where the wait would never end, and std::runtime_error once the session is
    // gone. From several threads at once the work is done once, and every call returns after it.
    void shutdown() override;
    // Whether the thread runs.
    bool isValid() override;
    // Lets no delivery of its read-only actors reach the program any more, of those its thread
    // is making at this moment too: for an end inside a callback of its own session, which
    // must leave the shutdown to another thread.
    void endDeliveries() override;

private:
    // Every read-only actor belongs to it from its construction on.
    const DeliveryEndPtr m_deliveryEnd = std::make_shared<DeliveryEnd>();
    std::vector<SimpleActorPtr> m_actors;
    std::shared_ptr<MultiplexActorThread> m_threadActorMultiplex;
    // Held through the thread's stop and the walk of m_actors.
    std::mutex m_shutdownMutex;
    bool m_isShutDown = false;
};

}  // namespace pelmo::actors
