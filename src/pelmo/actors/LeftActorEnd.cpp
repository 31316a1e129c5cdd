#include "pelmo/actors/LeftActorEnd.hpp"

#include "pelmo/actors/MultiplexActorThread.hpp"
#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/string.hpp"

#include <algorithm>
#include <exception>
#include <utility>

namespace pelmo::actors {

namespace log = pelmo::utils::log;

namespace {

using MatchedWriter = LeftPeers::MatchedWriter;

bool isBeforeByKey(const MatchedWriter& a, const MatchedWriter& b)
{
    return a.key < b.key;
}

// Once a cut adds a writer.
void logCut(const SimpleActor& actor)
{
    log::debug() << "MultiplexActor: the bound of the left peers' writers has passed for " << actor.config()
                 << "; their data no longer reaches the program";
}

}  // namespace

// The writers as the core has matched them: a new one counts there before the readers' match
// counts follow, while a left one leaves both only once its last states are in the readers'
// caches.
LeftPeers::Writers LeftPeers::writersOf(SimpleActor& actor) const
{
    const bool arePeersKnown = areParticipantsKnown();
    Writers found;
    for (const MatchedWriter& writer : actor.topicPoolRead().matchedWritersWithKeys()) {
        if (!access::isKnown(writer.participant)) {
            continue;
        }
        const bool isOfAnotherParticipant =
            arePeersKnown && std::find(participants.begin(), participants.end(), writer.participant) == participants.end();
        const bool isNew = isWritersKnown && !std::binary_search(writers.begin(), writers.end(), writer, isBeforeByKey);
        if (isOfAnotherParticipant || isNew) {
            found.isOthers = true;
        } else {
            found.left.push_back(writer);
        }
    }
    if (found.isOthers) {
        log::debug() << "MultiplexActor: a writer the left peers did not have matches the readers of "
                     << actor.config() << " before its announcement is served";
    }
    return found;
}

LeftActorEnd::LeftActorEnd(const SimpleActorPtr& actor, const SessionImplPtr& session,
                           std::chrono::steady_clock::time_point bound, uint64_t entriesAtTheLeave, LeftPeers peers)
    : m_actor(actor),
      m_session(session),
      m_bound(bound),
      m_entriesAtTheLeave(entriesAtTheLeave),
      m_peers(std::move(peers))
{
}

bool LeftActorEnd::claim()
{
    const std::lock_guard<std::mutex> lock(m_stageMutex);
    if (m_stage != Stage::Posted) {
        return false;
    }
    m_stage = Stage::Claimed;
    return true;
}

bool LeftActorEnd::keepForAPeerBack()
{
    const std::lock_guard<std::mutex> lock(m_stageMutex);
    if (m_stage != Stage::Posted && m_stage != Stage::Running) {
        return false;
    }
    m_isPeerBackSeen = true;
    return true;
}

void LeftActorEnd::cutAtTheBound()
{
    const SimpleActorPtr actor = m_actor.lock();
    const SessionImplPtr session = m_session.lock();
    if (!actor || !session || actor->isDeliveryEnded() || isPeerBack(*actor, *session)) {
        return;
    }
    const LeftPeers::Writers writers = m_peers.writersOf(*actor);
    if (writers.isOthers) {
        keepForAPeerBack();
        return;
    }
    if (writers.left.empty()) {
        return;
    }
    const std::vector<MatchedWriter> cut = withNotedHandles(writers.left);
    {
        // A run in progress may be delivering their data: the cut stops that too, and the run
        // ends the actor at the bound once its take has returned.
        const std::lock_guard<std::mutex> lock(m_stageMutex);
        if (m_isPeerBackSeen || (m_stage != Stage::Posted && m_stage != Stage::Running) ||
            !actor->topicPoolRead().cutWriters(cut)) {
            return;
        }
    }
    logCut(*actor);
}

void LeftActorEnd::run()
{
    {
        const std::lock_guard<std::mutex> lock(m_stageMutex);
        if (m_stage != Stage::Posted) {
            return;
        }
        m_stage = Stage::Running;
    }
    Verdict verdict = Verdict::Waits;
    try {
        const SimpleActorPtr actor = m_actor.lock();
        const SessionImplPtr session = m_session.lock();
        // A session that shuts down ends its actors itself, at once.
        if (actor && session && !session->isShutdownRequested()) {
            // A peer back whose announcement has arrived is entered before the end is judged.
            session->serveHeldAnnouncements();
            switch (settle(*actor, judgeAndDeliver(*actor, *session))) {
            case Judged::Waits:
                break;
            case Judged::Stays:
                verdict = Verdict::Stays;
                break;
            case Judged::EndsAtTheBound:
                warnAtTheBound(*actor);
                end(*actor, *session);
                verdict = Verdict::Ended;
                break;
            case Judged::Ends:
                end(*actor, *session);
                verdict = Verdict::Ended;
                break;
            }
        } else if (!actor) {
            verdict = Verdict::Ended;
        }
    } catch (const std::exception& e) {
        log::error() << "MultiplexActor end of a left actor failed: " << e.what();
    } catch (...) {
        log::error() << "MultiplexActor end of a left actor failed: Unknown";
    }
    {
        // Whatever failed on the way, a sighting from now on goes to the next end.
        const std::lock_guard<std::mutex> lock(m_stageMutex);
        m_stage = Stage::Judged;
    }
    m_verdict.store(verdict, std::memory_order_release);
}

LeftActorEnd::Judged LeftActorEnd::judgeAndDeliver(SimpleActor& actor, SessionImpl& session)
{
    const Judged judged = judge(actor, session);
    switch (judged) {
    case Judged::Waits:
    case Judged::Stays:
        break;
    case Judged::Ends:
        // A peer back under the name may have matched since the writers were looked at, and its
        // data come with what the readers held: then it keeps the actor. One that matches later
        // delivers nothing more through it.
        return actor.isDeliveryEnded() ? Judged::Ends : afterDelivered(actor, actor.topicPoolRead().deliverHeld());
    case Judged::EndsAtTheBound:
        // What the readers hold of writers not cut off reaches the program before the removals:
        // one matched and gone between two refreshes, or one of the left peers gone before the
        // cut. The take passes over the cut writers' data.
        actor.topicPoolRead().deliverHeld();
        try {
            if (m_peers.writersOf(actor).isOthers) {
                return Judged::Stays;
            }
        } catch (const std::exception& e) {
            log::debug() << "MultiplexActor: the readers of " << actor.config() << " deliver no more: " << e.what();
        }
        break;
    }
    return judged;
}

LeftActorEnd::Judged LeftActorEnd::judge(SimpleActor& actor, SessionImpl& session)
{
    if (actor.isDeliveryEnded()) {
        return Judged::Ends;
    }
    if (isPeerBack(actor, session)) {
        return Judged::Stays;
    }
    access::TopicPoolRead::Backlog backlog;
    LeftPeers::Writers writers;
    try {
        backlog = actor.topicPoolRead().backlog();
        writers = m_peers.writersOf(actor);
    } catch (const std::exception& e) {
        log::debug() << "MultiplexActor: the readers of " << actor.config() << " deliver no more: " << e.what();
        return Judged::Ends;
    }
    if (writers.isOthers) {
        return Judged::Stays;
    }
    // Writers cut off at the bound stay so, also where they have gone since: what they sent
    // after the cut, still held, is not to reach the program.
    if (backlog.cuttingTopics.empty()) {
        // With no writer matched, what the readers hold is all there is to come: it is delivered.
        if (backlog.matchedTopics.empty() && writers.left.empty()) {
            return Judged::Ends;
        }
        if (std::chrono::steady_clock::now() < m_bound) {
            return Judged::Waits;
        }
        // Past the bound and not cut off yet: cut off here, before the end's take.
        if (!writers.left.empty() && actor.topicPoolRead().cutWriters(withNotedHandles(writers.left))) {
            logCut(actor);
        }
    }
    return Judged::EndsAtTheBound;
}

LeftActorEnd::Judged LeftActorEnd::afterDelivered(SimpleActor& actor, bool holdsMore) const
{
    try {
        const LeftPeers::Writers writers = m_peers.writersOf(actor);
        if (writers.isOthers) {
            return Judged::Stays;
        }
        // Cut off while the take ran, or matched again meanwhile past the bound: the end is the
        // bound's, and delivers no more.
        const access::TopicPoolRead::Backlog backlog = actor.topicPoolRead().backlog();
        const bool isPastTheBound = std::chrono::steady_clock::now() >= m_bound;
        if (!backlog.cuttingTopics.empty() || (!writers.left.empty() && isPastTheBound)) {
            return Judged::EndsAtTheBound;
        }
        // What a take left, the dispatcher's next passes deliver, taking turns with the
        // session's other readers; the end is judged again once it has.
        if (holdsMore || !writers.left.empty()) {
            return Judged::Waits;
        }
        return Judged::Ends;
    } catch (const std::exception& e) {
        log::debug() << "MultiplexActor: the readers of " << actor.config() << " deliver no more: " << e.what();
        return Judged::Ends;
    }
}

LeftActorEnd::Judged LeftActorEnd::settle(SimpleActor& actor, Judged judged)
{
    const std::lock_guard<std::mutex> lock(m_stageMutex);
    m_stage = Stage::Judged;
    // Only the owner's end of the deliveries ends an actor that a refresh saw a peer back on.
    if (m_isPeerBackSeen && !actor.isDeliveryEnded()) {
        judged = Judged::Stays;
    }
    // An actor that stays follows every writer again, and is cut off no more.
    if (judged == Judged::Stays) {
        actor.topicPoolRead().letWritersThrough();
    }
    return judged;
}

void LeftActorEnd::end(SimpleActor& actor, SessionImpl& session) const
{
    log::info() << "Remove actor: " << actor.config();
    if (!actor.isDeliveryEnded()) {
        actor.topicPoolRead().endWithRemovals();
    }
    actor.shutdown();
    // The session's hold goes now, not at its next cleanup, which a session that shuts down
    // may never run again.
    session.discardActor(actor);
}

void LeftActorEnd::warnAtTheBound(SimpleActor& actor) const
{
    access::TopicPoolRead::Backlog backlog;
    try {
        backlog = actor.topicPoolRead().backlog();
    } catch (const std::exception& e) {
        log::debug() << "MultiplexActor: the readers of " << actor.config() << " deliver no more: " << e.what();
    }
    const bool isMatched = !backlog.matchedTopics.empty();
    log::warn() << "MultiplexActor: " << MultiplexActorThread::leftWritersBound.count()
                << " s after no running peer used " << actor.config()
                << (isMatched ? ", writers still match its readers of " : ", writers still matched its readers of ")
                << utils::string::join(isMatched ? backlog.matchedTopics : backlog.cuttingTopics, ", ")
                << "; the actor ends, and what they send no longer reaches the program";
}

bool LeftActorEnd::isPeerBack(SimpleActor& actor, SessionImpl& session)
{
    {
        const std::lock_guard<std::mutex> lock(m_stageMutex);
        if (m_isPeerBackSeen) {
            return true;
        }
    }
    // The peers' announcements name their own side.
    const ActorConfiguration peers(actor.moduleName(), !actor.isService(), actor.domain(), actor.serviceName());
    return session.isEnteredSince(peers, m_entriesAtTheLeave);
}

std::vector<MatchedWriter> LeftActorEnd::withNotedHandles(std::vector<MatchedWriter> matched) const
{
    const std::size_t count = matched.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto noted = std::equal_range(m_peers.writers.begin(), m_peers.writers.end(), matched[i], isBeforeByKey);
        for (auto writer = noted.first; writer != noted.second; ++writer) {
            if (writer->handle != matched[i].handle) {
                matched.push_back(*writer);
            }
        }
    }
    return matched;
}

}  // namespace pelmo::actors
