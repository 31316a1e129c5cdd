#pragma once

#include "pelmo/access/ParticipantKey.hpp"
#include "pelmo/access/TopicPoolRead.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"

#include <algorithm>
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
    // The writers matched to the actor's readers while they were listed, with their keys,
    // sorted by key: valid once `isWritersKnown`, that is once a refresh that listed them found
    // a writer matched. Known by key, not by handle: a writer the core loses and finds again
    // (its participant's lease lapsed and came back) is the same one under a new handle.
    std::vector<access::TopicPoolRead::MatchedWriter> writers;
    bool isWritersKnown = false;

    // Whether the peers' participants are known: announcements served only after their
    // participant had gone name none.
    bool areParticipantsKnown() const
    {
        return !participants.empty() && std::all_of(participants.begin(), participants.end(), access::isKnown);
    }
};

// The end of a multiplexed endpoint's actor whose peers have left the registry, decided and
// made in one step on its session's dispatcher thread, between two passes, where no delivery
// runs: what the registry lists, what matches the actor's readers and what they hold are
// then what the program has been handed. The registry takes in what its reader holds first.
//
// The actor stays when a peer is listed on its name again, or when a writer the left peers
// did not have matches its readers: one of another participant, or one with a key that no
// refresh listing them saw matched (a peer back whose announcement has not been served yet,
// also in the left peers' own participant). A writer of theirs that the core lost and found
// again under a new instance handle is still theirs. It waits while the left peers' own writers still
// match, up to the bound; where they are not known, any writer of their participants counts
// as theirs. Else it ends: its readers deliver what they hold, one take each, the program
// gets a removal of every instance they handed it alive and have not removed, and the actor
// shuts down and leaves its session. Past the bound, with the left peers' writers still
// matched, it ends with a warning and delivers no more data: those writers are cut off on the
// multiplex thread, before the end is posted, while a posted one waits for the dispatcher or
// while it delivers what the readers held, so that a delivery in progress stops handing their
// data too. Once cut off they stay so, also under a new handle: an end after the cut gives the
// warning and hands none of their data, also where they have gone meanwhile. Only an actor
// that stays lets them through again. Nothing of the actor reaches the program after the end.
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

    // On the multiplex thread, past the bound, until the end is claimed or has found that the
    // actor stays, also while run() delivers what the readers hold: cuts off the left peers'
    // writers still matched, unless a peer is listed on the name or a writer they did not have
    // matches. The handles that those writers had while the peers were listed go with them: a
    // writer the core lost and found again may still have data under its old one in the
    // readers' caches. Throws dds::core::Exception once a reader has been deleted.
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
        std::vector<access::TopicPoolRead::MatchedWriter> left;
    };
    enum class Judged { Waits, Stays, Ends, EndsAtTheBound };
    enum class Stage { Posted, Running, Claimed, Stays };

    Judged judge(SimpleActor& actor, SessionImpl& session) const;
    // The verdict once the readers have made their take, for an actor judged ended before the
    // bound; `holdsMore`: a reader holds more than its take gave.
    Verdict afterDelivered(SimpleActor& actor, bool holdsMore) const;
    // The warning of an end at the bound, naming the topics whose readers the writers match,
    // or else those that cut them off.
    void warnAtTheBound(const SimpleActor& actor, const access::TopicPoolRead::Backlog& backlog) const;
    void end(SimpleActor& actor, SessionImpl& session) const;
    // Throws dds::core::Exception once a reader has been deleted.
    Writers writersOf(SimpleActor& actor) const;
    // `matched` and the other handles the left peers' writers of the same keys had.
    std::vector<access::TopicPoolRead::MatchedWriter> withNotedHandles(
        std::vector<access::TopicPoolRead::MatchedWriter> matched) const;
    bool isListed(SimpleActor& actor, SessionImpl& session) const;

    // Held weakly: a claimed end may wait in the dispatcher's queue after the actor's release.
    const std::weak_ptr<SimpleActor> m_actor;
    const SessionImplWeakPtr m_session;
    const bool m_isService;
    const std::chrono::steady_clock::time_point m_bound;
    const LeftPeers m_peers;
    // Keeps a cut from falling after the finding that the actor stays, which would leave the
    // cut to an actor that stays, and decides between run() and claim().
    std::mutex m_stageMutex;
    Stage m_stage = Stage::Posted;
    std::atomic<Verdict> m_verdict{Verdict::Posted};
};

}  // namespace pelmo::actors
