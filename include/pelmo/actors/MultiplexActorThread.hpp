#pragma once

#include "pelmo/actors/ActorInfo.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/base/Thread.hpp"

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

namespace pelmo::actors {

// The thread "pelmo.monhdl" of a multiplex actor: once a second it brings the owner's
// read-only actors in step with the running peers of the opposite side in the registry,
// one actor per service name in use. Started by its constructor.
//
// An actor whose peers have all left the registry ends once its readers have handed the
// program what the peers' writers left behind, their removals above all: once no writer
// matches them any more and they hold nothing undelivered. Cyclone drops a leaving peer's
// writers one by one, and the registry's reader and the actor's readers wait for the same
// dispatcher in an order of its own, so an actor ended at the refresh that first misses
// its peers would take undelivered removals with it. A writer that outlives its actor's
// announcement holds the actor at most `leftWritersBound`.
class MultiplexActorThread : public base::Thread {
public:
    static constexpr std::chrono::seconds leftWritersBound{5};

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
    // Runs `step`, logging what it throws, named `what`: no failure is to end the thread.
    template <typename Step>
    void guarded(const char* what, Step&& step);
    // Marks the actors that no running peer uses any more as left, and those used again as
    // followed; ends the left ones that owe the program nothing.
    void removeOldActors(const std::vector<ActorInfo>& current);
    void addNewActors(const std::vector<ActorInfo>& current, const SessionImplPtr& session);
    // Ends the left actors whose readers owe the program nothing, or whose peers' writers
    // have outlived their announcements past the bound, in list order.
    void endLeftActors();
    bool isDoneWith(SimpleActor& actor, std::chrono::steady_clock::time_point bound,
                    std::chrono::steady_clock::time_point now) const;
    // Shuts the actor down, takes it out of the list and out of its session and waits for its
    // end; the last holder beside them is a call in progress, which returns.
    std::vector<SimpleActorPtr>::iterator endActor(std::vector<SimpleActorPtr>::iterator actor);

    SessionImplWeakPtr m_sessionImpl;
    CreateActorFunction m_createActor;
    std::vector<SimpleActorPtr>& m_actors;
    std::string m_module;
    bool m_isService;
    // The held actors that no running peer uses any more, each with the time at which writers
    // still matched to its readers no longer hold it. Only this thread touches it, and
    // endActors() once the thread has ended.
    std::unordered_map<SimpleActor*, std::chrono::steady_clock::time_point> m_leftActors;
};

}  // namespace pelmo::actors
