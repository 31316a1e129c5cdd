#pragma once

#include "pelmo/access/ParticipantKey.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace pelmo::actors {

// The end of a multiplexed endpoint's actor whose peers have left the registry, decided and
// made in one step on its session's dispatcher thread, between two passes, where no delivery
// runs: what the registry lists, what matches the actor's readers and what they hold are
// then what the program has been handed.
//
// The actor stays when a peer is listed on its name again, or when a writer of another
// participant than the left peers' matches its readers (a peer back whose announcement has
// not been served yet). It waits while writers of the left peers still match, up to the
// bound, past which it ends with a warning; where the left peers' participants are not known,
// any writer matched does. Else it ends: its readers deliver what they hold, the program gets
// a removal of every instance they handed it alive and have not removed, and the actor shuts
// down and leaves its session. Nothing of it reaches the program after
// that. The multiplex thread posts it, reads the verdict on a later pass and drops the actor
// from its list once it has ended.
class LeftActorEnd {
public:
    enum class Verdict {
        Posted,
        // The left peers' writers still match before the bound, or the session shuts down.
        Waits,
        // A peer is back under the name.
        Stays,
        Ended,
    };

    LeftActorEnd(const SimpleActorPtr& actor, const SessionImplPtr& session, bool isService,
                 std::chrono::steady_clock::time_point bound, std::vector<access::ParticipantKey> peers);

    // On the dispatcher thread; does nothing once claimed.
    void run();
    // For an end of the actor on another thread: from then on run() leaves it alone. False
    // once run() has begun.
    bool claim();
    Verdict verdict() const { return m_verdict.load(std::memory_order_acquire); }

private:
    struct Writers {
        // A writer of another participant than the left peers' is matched.
        bool isOthers = false;
        // A writer is matched, and the left peers' participants are not all known.
        bool isUnsure = false;
    };

    Verdict judge(SimpleActor& actor, SessionImpl& session) const;
    // The verdict once the readers have delivered what they held, for an actor judged ended.
    Verdict afterDelivered(SimpleActor& actor) const;
    // Throws dds::core::Exception once a reader has been deleted.
    Writers writersOf(SimpleActor& actor) const;
    bool isListed(SimpleActor& actor, SessionImpl& session) const;

    // Held weakly: a claimed end may wait in the dispatcher's queue after the actor's release.
    const std::weak_ptr<SimpleActor> m_actor;
    const SessionImplWeakPtr m_session;
    const bool m_isService;
    const std::chrono::steady_clock::time_point m_bound;
    const std::vector<access::ParticipantKey> m_peers;
    std::atomic<bool> m_isTaken{false};
    std::atomic<Verdict> m_verdict{Verdict::Posted};
};

}  // namespace pelmo::actors
