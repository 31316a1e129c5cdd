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

using MatchedWriter = access::TopicPoolRead::MatchedWriter;

bool isBeforeByKey(const MatchedWriter& a, const MatchedWriter& b)
{
    return a.key < b.key;
}

}  // namespace

LeftActorEnd::LeftActorEnd(const SimpleActorPtr& actor, const SessionImplPtr& session, bool isService,
                           std::chrono::steady_clock::time_point bound, LeftPeers peers)
    : m_actor(actor), m_session(session), m_isService(isService), m_bound(bound), m_peers(std::move(peers))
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

void LeftActorEnd::cutAtTheBound()
{
    const SimpleActorPtr actor = m_actor.lock();
    const SessionImplPtr session = m_session.lock();
    if (!actor || !session || actor->isDeliveryEnded() || isListed(*actor, *session)) {
        return;
    }
    const Writers writers = writersOf(*actor);
    if (writers.isOthers || writers.left.empty()) {
        return;
    }
    const std::vector<MatchedWriter> cut = withNotedHandles(writers.left);
    {
        // A run in progress may be delivering their data: the cut stops that too, and the run
        // ends the actor at the bound once its take has returned.
        const std::lock_guard<std::mutex> lock(m_stageMutex);
        if (m_stage == Stage::Claimed || m_stage == Stage::Stays || !actor->topicPoolRead().cutWriters(cut)) {
            return;
        }
    }
    log::debug() << "MultiplexActor: the bound of the left peers' writers has passed for " << actor->config()
                 << "; their data no longer reaches the program";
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
            // A peer back whose announcement has arrived is listed before the end is judged.
            session->serveHeldAnnouncements();
            switch (judge(*actor, *session)) {
            case Judged::Waits:
                break;
            case Judged::Stays:
                verdict = Verdict::Stays;
                break;
            case Judged::EndsAtTheBound:
                end(*actor, *session);
                verdict = Verdict::Ended;
                break;
            case Judged::Ends:
                // A peer back under the name may have matched since the writers were looked at,
                // and its data come with what the readers held: then it keeps the actor. One
                // that matches later delivers nothing more through it.
                verdict = actor->isDeliveryEnded() ? Verdict::Ended
                                                   : afterDelivered(*actor, actor->topicPoolRead().deliverHeld());
                if (verdict == Verdict::Ended) {
                    end(*actor, *session);
                }
                break;
            }
            // An actor that stays follows every writer again, and is cut off no more.
            if (verdict == Verdict::Stays) {
                const std::lock_guard<std::mutex> lock(m_stageMutex);
                m_stage = Stage::Stays;
                actor->topicPoolRead().letWritersThrough();
            }
        } else if (!actor) {
            verdict = Verdict::Ended;
        }
    } catch (const std::exception& e) {
        log::error() << "MultiplexActor end of a left actor failed: " << e.what();
    } catch (...) {
        log::error() << "MultiplexActor end of a left actor failed: Unknown";
    }
    m_verdict.store(verdict, std::memory_order_release);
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

LeftActorEnd::Judged LeftActorEnd::judge(SimpleActor& actor, SessionImpl& session) const
{
    if (actor.isDeliveryEnded()) {
        return Judged::Ends;
    }
    if (isListed(actor, session)) {
        return Judged::Stays;
    }
    access::TopicPoolRead::Backlog backlog;
    Writers writers;
    try {
        backlog = actor.topicPoolRead().backlog();
        writers = writersOf(actor);
    } catch (const std::exception& e) {
        log::debug() << "MultiplexActor: the readers of " << actor.config() << " deliver no more: " << e.what();
        return Judged::Ends;
    }
    if (writers.isOthers) {
        return Judged::Stays;
    }
    // Writers cut off at the bound stay so, also where they have gone since: what they sent
    // after the cut, still held, is not to reach the program.
    const bool isCut = !backlog.cuttingTopics.empty();
    if (!isCut) {
        // With no writer matched, what the readers hold is all there is to come: it is delivered.
        if (backlog.matchedTopics.empty() && writers.left.empty()) {
            return Judged::Ends;
        }
        if (std::chrono::steady_clock::now() < m_bound) {
            return Judged::Waits;
        }
    }
    warnAtTheBound(actor, backlog);
    return Judged::EndsAtTheBound;
}

void LeftActorEnd::warnAtTheBound(const SimpleActor& actor, const access::TopicPoolRead::Backlog& backlog) const
{
    const bool isMatched = !backlog.matchedTopics.empty();
    log::warn() << "MultiplexActor: " << MultiplexActorThread::leftWritersBound.count()
                << " s after no running peer used " << actor.config()
                << (isMatched ? ", writers still match its readers of " : ", writers still matched its readers of ")
                << utils::string::join(isMatched ? backlog.matchedTopics : backlog.cuttingTopics, ", ")
                << "; the actor ends, and what they send no longer reaches the program";
}

LeftActorEnd::Verdict LeftActorEnd::afterDelivered(SimpleActor& actor, bool holdsMore) const
{
    try {
        const Writers writers = writersOf(actor);
        if (writers.isOthers) {
            return Verdict::Stays;
        }
        // Cut off while the take ran, or matched again meanwhile past the bound: the end is the
        // bound's, and delivers no more.
        const access::TopicPoolRead::Backlog backlog = actor.topicPoolRead().backlog();
        const bool isPastTheBound = std::chrono::steady_clock::now() >= m_bound;
        if (!backlog.cuttingTopics.empty() || (!writers.left.empty() && isPastTheBound)) {
            warnAtTheBound(actor, backlog);
            return Verdict::Ended;
        }
        // What a take left, the dispatcher's next passes deliver, taking turns with the
        // session's other readers; the end is judged again once it has.
        if (holdsMore || !writers.left.empty()) {
            return Verdict::Waits;
        }
        return Verdict::Ended;
    } catch (const std::exception& e) {
        log::debug() << "MultiplexActor: the readers of " << actor.config() << " deliver no more: " << e.what();
        return Verdict::Ended;
    }
}

// The writers as the core has matched them: a new one counts there before the readers' match
// counts follow, while a left one leaves both only once its last states are in the readers'
// caches.
LeftActorEnd::Writers LeftActorEnd::writersOf(SimpleActor& actor) const
{
    // A writer of another participant than the left peers', or one they did not have while
    // they were listed, is a peer back under the name. One the core no longer knows has left
    // meanwhile.
    const std::vector<access::ParticipantKey>& participants = m_peers.participants;
    const bool arePeersKnown = m_peers.areParticipantsKnown();
    Writers writers;
    for (const MatchedWriter& writer : actor.topicPoolRead().matchedWritersWithKeys()) {
        if (!access::isKnown(writer.participant)) {
            continue;
        }
        const bool isOfAnotherParticipant =
            arePeersKnown &&
            std::find(participants.begin(), participants.end(), writer.participant) == participants.end();
        const bool isNew = m_peers.isWritersKnown &&
                           !std::binary_search(m_peers.writers.begin(), m_peers.writers.end(), writer, isBeforeByKey);
        if (isOfAnotherParticipant || isNew) {
            writers.isOthers = true;
        } else {
            writers.left.push_back(writer);
        }
    }
    if (writers.isOthers) {
        log::debug() << "MultiplexActor: a writer the left peers did not have matches the readers of "
                     << actor.config() << " before its announcement is served";
    }
    return writers;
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

bool LeftActorEnd::isListed(SimpleActor& actor, SessionImpl& session) const
{
    const std::string serviceName = actor.serviceName();
    const std::string module = actor.moduleName();
    return !(m_isService ? session.findRunningClients(serviceName, module)
                         : session.findRunningServices(serviceName, module))
                .empty();
}

}  // namespace pelmo::actors
