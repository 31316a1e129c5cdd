#pragma once

#include "pelmo/access/ParticipantKey.hpp"
#include "pelmo/access/TopicPoolRead.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace pelmo::actors {

// What a multiplexed endpoint's thread knew of the peers that used an actor's name while the
// registry listed them, for the end once they have left.
struct LeftPeers {
    using MatchedWriter = access::TopicPoolRead::MatchedWriter;

    // The participants that announced them.
    std::vector<access::ParticipantKey> participants;
    // The writers matched to the actor's readers while they were listed, with their keys,
    // sorted by key: valid once `isWritersKnown`, that is once a refresh that listed them found
    // a writer matched. Known by key, not by handle: a writer the core loses and finds again
    // (its participant's lease lapsed and came back) is the same one under a new handle.
    std::vector<MatchedWriter> writers;
    bool isWritersKnown = false;

    // Whether the peers' participants are known: announcements served only after their
    // participant had gone name none.
    bool areParticipantsKnown() const
    {
        return !participants.empty() && std::all_of(participants.begin(), participants.end(), access::isKnown);
    }

    // The writers the core has matched to an actor's readers, told apart. A writer of another
    // participant than the peers', or one they did not have while they were listed, is a peer
    // back under the name; where their writers are not known, any writer of their participants
    // counts as theirs. One the core no longer knows has left meanwhile.
    struct Writers {
        // A writer the left peers did not have is matched.
        bool isOthers = false;
        // The left peers' writers still matched.
        std::vector<MatchedWriter> left;
    };
    // Throws dds::core::Exception once a reader has been deleted.
    Writers writersOf(SimpleActor& actor) const;
};

// The end of a multiplexed endpoint's actor whose peers have left the registry, decided and
// made in one step on its session's dispatcher thread, between two passes, where no delivery
// runs: what the registry lists, what matches the actor's readers and what they hold are
// then what the program has been handed. The registry takes in what its reader holds first.
//
// The actor stays when a peer is back under its name since the refresh that found it empty:
// entered in the registry since that refresh, whether it is still listed or has gone again
// meanwhile; seen by a refresh while this end waited or ran (keepForAPeerBack), whatever has
// become of it since; or a writer the left peers did not have matching its readers (of another
// participant, or one with a key that no refresh listing them saw matched: a peer back whose
// announcement has not been served yet, also in the left peers' own participant). A writer of
// theirs that the core lost and found again under a new instance handle is still theirs. It
// waits while the left peers' own writers still match, up to the bound. Else it ends: its
// readers deliver what they hold, one take each, the program gets a removal of every instance
// they handed it alive and have not removed, and the actor shuts down and leaves its session.
// Past the bound, with the left peers' writers still matched, it ends with a warning and hands
// none of their data: they are cut off on the multiplex thread, before the end is posted,
// while a posted one waits for the dispatcher or while it delivers what the readers held, so
// that a delivery in progress stops handing their data too, and else by the end itself. What
// the readers hold of any other writer (one matched and gone between two refreshes, or one of
// the left peers gone before the cut) is delivered before the removals. Once cut off they stay
// so, also under a new handle: an end after the cut gives the warning and hands none of their
// data, also where they have gone meanwhile. Only an actor that stays lets them through again.
// Nothing of the actor reaches the program after the end.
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

    // `entriesAtTheLeave`: the registry's count of entries (SessionImpl::registryEntries) read
    // before the look that first found no running peer on the name.
    LeftActorEnd(const SimpleActorPtr& actor, const SessionImplPtr& session,
                 std::chrono::steady_clock::time_point bound, uint64_t entriesAtTheLeave, LeftPeers peers);

    // From the multiplex thread, once a refresh has seen a peer back under the name (listed, or
    // a writer the left peers did not have): the actor stays, whatever has become of that peer
    // by the time the end is judged. False once the end has been claimed or has judged, where
    // the caller keeps the sighting for the next end.
    bool keepForAPeerBack();
    // On the multiplex thread, past the bound, until the end is claimed or has judged, also
    // while run() delivers what the readers hold: cuts off the left peers' writers still
    // matched, unless a peer is back under the name. The handles that those writers had while
    // the peers were listed go with them: a writer the core lost and found again may still have
    // data under its old one in the readers' caches. Throws dds::core::Exception once a reader
    // has been deleted.
    void cutAtTheBound();
    // On the dispatcher thread; does nothing once claimed.
    void run();
    // For an end of the actor on another thread: from then on run() leaves it alone. False
    // once run() has begun.
    bool claim();
    Verdict verdict() const { return m_verdict.load(std::memory_order_acquire); }

private:
    using MatchedWriter = LeftPeers::MatchedWriter;
    enum class Judged { Waits, Stays, Ends, EndsAtTheBound };
    // Judged: run() has settled its verdict; a cut or a peer back seen from then on is for the
    // next end.
    enum class Stage { Posted, Running, Claimed, Judged };

    // What the readers' state asks for; the take of an end is made here.
    Judged judgeAndDeliver(SimpleActor& actor, SessionImpl& session);
    Judged judge(SimpleActor& actor, SessionImpl& session);
    // What an end before the bound comes to once the readers have made their take; `holdsMore`:
    // a reader holds more than its take gave.
    Judged afterDelivered(SimpleActor& actor, bool holdsMore) const;
    // The last word on the verdict, against a peer back seen meanwhile; from then on the stage
    // is Judged. An actor that stays is cut off no more.
    Judged settle(SimpleActor& actor, Judged judged);
    // The warning of an end at the bound, naming the topics whose readers the writers match,
    // or else those that cut them off.
    void warnAtTheBound(SimpleActor& actor) const;
    void end(SimpleActor& actor, SessionImpl& session) const;
    // Whether a peer has come back under the name since it was found empty: entered in the
    // registry since, or seen by a refresh.
    bool isPeerBack(SimpleActor& actor, SessionImpl& session);
    // `matched` and the other handles the left peers' writers of the same keys had.
    std::vector<MatchedWriter> withNotedHandles(std::vector<MatchedWriter> matched) const;

    // Held weakly: a claimed end may wait in the dispatcher's queue after the actor's release.
    const std::weak_ptr<SimpleActor> m_actor;
    const SessionImplWeakPtr m_session;
    const std::chrono::steady_clock::time_point m_bound;
    const uint64_t m_entriesAtTheLeave;
    const LeftPeers m_peers;
    // Keeps a cut or a peer back from falling after the verdict, which would leave the cut to
    // an actor that stays or lose the peer, and decides between run() and claim().
    std::mutex m_stageMutex;
    Stage m_stage = Stage::Posted;
    bool m_isPeerBackSeen = false;
    std::atomic<Verdict> m_verdict{Verdict::Posted};
};

}  // namespace pelmo::actors
