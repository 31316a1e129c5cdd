#pragma once

#include "pelmo/access/ParticipantKey.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"

#include <dds/dds.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace pelmo::actors {

// What a multiplexed endpoint's thread knew of the peers that used an actor's name while the
// registry listed them, for the end once they have left.
struct LeftPeers {
    // The participants that announced them.
    std::vector<access::ParticipantKey> participants;
    // The writers matched to the actor's readers while they were listed, sorted: valid once
    // `isWritersKnown`, that is once a refresh that listed them found a writer matched.
    std::vector<dds_instance_handle_t> writers;
    bool isWritersKnown = false;
};

// The end of a multiplexed endpoint's actor whose peers have left the registry, decided and
// made in one step on its session's dispatcher thread, between two passes, where no delivery
// runs: what the registry lists, what matches the actor's readers and what they hold are
// then what the program has been handed. The registry takes in what its reader holds first.
//
// The actor stays when a peer is listed on its name again, or when a writer the left peers
// did not have matches its readers: one of another participant, or one matched since the
// last refresh that listed them (a peer back whose announcement has not been served yet,
// also in the left peers' own participant). It waits while the left peers' own writers still
// match, up to the bound; where they are not known, any writer of their participants counts
// as theirs. Else it ends: its readers deliver what they hold, one take each, the program
// gets a removal of every instance they handed it alive and have not removed, and the actor
// shuts down and leaves its session. Past the bound, with the left peers' writers still
// matched, it ends with a warning and delivers no more data: those writers are cut off on the
// multiplex thread, before the end is posted or while a posted one waits for the dispatcher,
// so that a delivery in progress stops handing their data too. Once cut off they stay so: an
// end after the cut gives the warning and hands none of their data, also where they have gone
// meanwhile. Only an actor that stays lets them through again. Nothing of the actor reaches
// the program after the end.
//
// The multiplex thread posts it, reads the verdict on a later pass and drops the actor from
// its list once it has ended.
class LeftActorEnd {
public:
    enum class Verdict {
        Posted,
        // The left peers' writers still match before the bound, the readers hold more than a
        // take gave, or the session shuts down.
        Waits,
        // A peer is back under the name.
        Stays,
        Ended,
    };

    LeftActorEnd(const SimpleActorPtr& actor, const SessionImplPtr& session, bool isService,
                 std::chrono::steady_clock::time_point bound, LeftPeers peers);

    // On the multiplex thread, past the bound, until run() has begun: cuts off the left peers'
    // writers still matched, unless a peer is listed on the name or a writer they did not have
    // matches. Throws dds::core::Exception once a reader has been deleted.
    void cutAtTheBound();
    // On the dispatcher thread; does nothing once claimed.
    void run();
    // For an end of the actor on another thread: from then on run() leaves it alone. False
    // once run() has begun.
    bool claim();
    Verdict verdict() const { return m_verdict.load(std::memory_order_acquire); }

private:
    struct Writers {
        // A writer the left peers did not have is matched.
        bool isOthers = false;
        // The left peers' writers still matched.
        std::vector<dds_instance_handle_t> left;
    };
    enum class Judged { Waits, Stays, Ends, EndsAtTheBound };

    Judged judge(SimpleActor& actor, SessionImpl& session) const;
    // The verdict once the readers have made their take, for an actor judged ended before the
    // bound; `holdsMore`: a reader holds more than its take gave.
    Verdict afterDelivered(SimpleActor& actor, bool holdsMore) const;
    void end(SimpleActor& actor, SessionImpl& session) const;
    // Throws dds::core::Exception once a reader has been deleted.
    Writers writersOf(SimpleActor& actor) const;
    bool isListed(SimpleActor& actor, SessionImpl& session) const;

    // Held weakly: a claimed end may wait in the dispatcher's queue after the actor's release.
    const std::weak_ptr<SimpleActor> m_actor;
    const SessionImplWeakPtr m_session;
    const bool m_isService;
    const std::chrono::steady_clock::time_point m_bound;
    const LeftPeers m_peers;
    // Keeps a cut from falling between the start of run() and its judgement, which would leave
    // the cut to an actor that stays.
    std::mutex m_takeMutex;
    std::atomic<bool> m_isTaken{false};
    std::atomic<Verdict> m_verdict{Verdict::Posted};
};

}  // namespace pelmo::actors
