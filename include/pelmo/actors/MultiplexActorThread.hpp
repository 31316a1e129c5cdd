#pragma once

#include "pelmo/access/ParticipantKey.hpp"
#include "pelmo/actors/ActorInfo.hpp"
#include "pelmo/actors/LeftActorEnd.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/base/Thread.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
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
// its peers would take undelivered removals with it. A writer of the left peers that
// outlives their announcements holds the actor at most `leftWritersBound`; a writer they
// did not have (of another participant, or matched since the last refresh that listed them)
// is a peer back under the name, whose announcement has not been served yet, and keeps the
// actor as a listed one does. So that the two can be told apart, each refresh that lists a
// followed actor's peers notes the keys of the writers matched to its readers, when those
// have changed: a writer keeps its key where the core loses it and finds it again. A peer back
// keeps the actor whenever its end runs, also where it has gone again by then: one that a
// refresh saw (listed, or a writer the left peers did not have) and one that the registry
// entered since the refresh that found the name empty. Once that peer has gone in turn, the
// actor's end follows with a bound of its own.
//
// The end itself is decided and made on the session's dispatcher thread, between two of its
// passes (LeftActorEnd): there the registry, the readers' matches and their caches are seen
// as the program has been handed them, and the program gets what the readers still hold and
// a removal of every instance they handed it alive, then nothing more of the actor. This
// thread only posts the end and reaps it later: it waits for no program callback, also not
// while it makes a new name's actor, whose readers the dispatcher attaches at its next pass
// (access::DispatcherWait::Deferring). So a take in progress holds up no refresh, cut or end.
class MultiplexActorThread : public base::Thread {
public:
    static constexpr std::chrono::seconds leftWritersBound{5};

    MultiplexActorThread(std::vector<SimpleActorPtr>& actors, const SessionImplPtr& session,
                         const CreateActorFunction& createActor, const std::string& module, bool isService);
    // Stops and joins first, so that a refresh in progress never sees released members.
    ~MultiplexActorThread() override;

    void shutdown();
    // After shutdown(): ends the deliveries of every actor of the list, then shuts each down
    // and returns once each is destroyed.
    void endActors();

private:
    // A held actor that no running peer uses any more.
    struct Left {
        // When writers of the left peers still matched to its readers no longer hold it.
        std::chrono::steady_clock::time_point bound;
        // The registry's count of entries before the look that found the name empty.
        uint64_t entriesAtTheLeave = 0;
        // What was known of the peers last listed for it.
        LeftPeers peers;
        // The end posted to the dispatcher, until it has been reaped.
        std::shared_ptr<LeftActorEnd> end;
        // A refresh has seen a peer back under the name: the actor stays, also where the end
        // posted meanwhile had judged already.
        bool isPeerBack = false;
        // TopicPoolRead::matchChanges() when a refresh last looked at the writers matched.
        std::optional<uint64_t> lookedAtChanges;
    };
    // A held actor's peers as the registry last listed them.
    struct Followed {
        LeftPeers peers;
        // TopicPoolRead::matchChanges() when the writers were last noted.
        uint64_t matchChanges = 0;
    };

    void run() override;
    void refresh();
    // Runs `step`, logging what it throws, named `what`: no failure is to end the thread.
    template <typename Step>
    void guarded(const char* what, Step&& step);
    // Marks the actors that no running peer uses any more as left, and those used again as
    // followed; ends the left ones that owe the program nothing.
    // The participants of the running peers on each configuration.
    using RunningPeers = std::unordered_map<ActorIdentity, std::vector<access::ParticipantKey>, ActorIdentityHash>;

    // `entries`: the registry's count of entries read before the look that found `running`.
    void removeOldActors(const RunningPeers& running, uint64_t entries);
    // Notes the writers matched to the readers of an actor whose peers are listed, if they have
    // changed since the last note.
    static void noteWriters(SimpleActor& actor, Followed& followed);
    void addNewActors(const std::vector<ActorInfo>& current, const RunningPeers& running,
                      const SessionImplPtr& session);
    // Reaps the ends the dispatcher has made or refused, and posts one for each left actor that
    // seems to owe the program nothing any more, or whose bound has passed.
    // `isRefresh`: at a refresh, not on a pass between two.
    void endLeftActors(bool isRefresh);
    bool isEndDue(SimpleActor& actor, const Left& left, std::chrono::steady_clock::time_point now,
                  bool isRefresh) const;
    // At a refresh: whether a writer the left peers did not have has matched the actor's readers
    // since the last look, which then keeps the actor (Left::isPeerBack), also through the end
    // posted meanwhile. The core is asked only after the readers' matches have changed.
    static void lookForAPeerBack(SimpleActor& actor, Left& left);
    // Marks a peer back under a left actor's name; the end posted meanwhile keeps the actor.
    static void keepForAPeerBack(Left& left);
    // LeftActorEnd::cutAtTheBound() of the actor's end, logging what it throws.
    void cutAtTheBound(Left& left);
    // Shuts the actor down, takes it out of the list and out of its session and waits for its
    // end; the last holder beside them is a call in progress, which returns.
    std::vector<SimpleActorPtr>::iterator endActor(std::vector<SimpleActorPtr>::iterator actor);

    SessionImplWeakPtr m_sessionImpl;
    CreateActorFunction m_createActor;
    std::vector<SimpleActorPtr>& m_actors;
    std::string m_module;
    bool m_isService;
    // Only this thread touches these, and endActors() once the thread has ended.
    std::unordered_map<SimpleActor*, Left> m_leftActors;
    std::unordered_map<SimpleActor*, Followed> m_followed;
};

}  // namespace pelmo::actors
