#include "pelmo/actors/LeftActorEnd.hpp"

#include "pelmo/actors/MultiplexActorThread.hpp"
#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/string.hpp"

#include <algorithm>
#include <exception>
#include <utility>

namespace pelmo::actors {

namespace log = pelmo::utils::log;

LeftActorEnd::LeftActorEnd(const SimpleActorPtr& actor, const SessionImplPtr& session, bool isService,
                           std::chrono::steady_clock::time_point bound, std::vector<access::ParticipantKey> peers)
    : m_actor(actor), m_session(session), m_isService(isService), m_bound(bound), m_peers(std::move(peers))
{
}

bool LeftActorEnd::claim()
{
    return !m_isTaken.exchange(true);
}

void LeftActorEnd::run()
{
    if (m_isTaken.exchange(true)) {
        return;
    }
    Verdict verdict = Verdict::Waits;
    try {
        const SimpleActorPtr actor = m_actor.lock();
        const SessionImplPtr session = m_session.lock();
        // A session that shuts down ends its actors itself, at once.
        if (actor && session && !session->isShutdownRequested()) {
            verdict = judge(*actor, *session);
            if (verdict == Verdict::Ended && !actor->isDeliveryEnded()) {
                // A peer back under the name may have matched since the writers were looked at,
                // and its data come with what the readers held: then it keeps the actor. One
                // that matches later delivers nothing more through it.
                actor->topicPoolRead().deliverHeld();
                verdict = afterDelivered(*actor);
            }
            if (verdict == Verdict::Ended) {
                log::info() << "Remove actor: " << actor->config();
                if (!actor->isDeliveryEnded()) {
                    actor->topicPoolRead().endWithRemovals();
                }
                actor->shutdown();
                // The session's hold goes now, not at its next cleanup, which a session that
                // shuts down may never run again.
                session->discardActor(*actor);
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

LeftActorEnd::Verdict LeftActorEnd::judge(SimpleActor& actor, SessionImpl& session) const
{
    if (actor.isDeliveryEnded()) {
        return Verdict::Ended;
    }
    if (isListed(actor, session)) {
        return Verdict::Stays;
    }
    access::TopicPoolRead::Backlog backlog;
    Writers writers;
    try {
        backlog = actor.topicPoolRead().backlog();
        writers = writersOf(actor);
    } catch (const std::exception& e) {
        log::debug() << "MultiplexActor: the readers of " << actor.config() << " deliver no more: " << e.what();
        return Verdict::Ended;
    }
    if (writers.isOthers) {
        return Verdict::Stays;
    }
    // With no writer matched, what the readers hold is all there is to come: it is delivered.
    if (backlog.matchedTopics.empty() && !writers.isUnsure) {
        return Verdict::Ended;
    }
    if (std::chrono::steady_clock::now() < m_bound) {
        return Verdict::Waits;
    }
    log::warn() << "MultiplexActor: " << MultiplexActorThread::leftWritersBound.count()
                << " s after no running peer used " << actor.config() << ", writers still match its readers of "
                << utils::string::join(backlog.matchedTopics, ", ")
                << "; the actor ends, and what they send no longer reaches the program";
    return Verdict::Ended;
}

LeftActorEnd::Verdict LeftActorEnd::afterDelivered(SimpleActor& actor) const
{
    try {
        const Writers writers = writersOf(actor);
        if (writers.isOthers) {
            return Verdict::Stays;
        }
        // Past the bound the warning has been given: what matches now ends with the actor.
        return writers.isUnsure && std::chrono::steady_clock::now() < m_bound ? Verdict::Waits : Verdict::Ended;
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
    // A writer of another participant is a peer back under the name. Where a left peer's
    // participant is unknown, no writer can be told from theirs. One the core no longer knows
    // has left meanwhile.
    const bool arePeersKnown = !m_peers.empty() && std::all_of(m_peers.begin(), m_peers.end(), access::isKnown);
    Writers writers;
    for (const access::ParticipantKey& writer : actor.topicPoolRead().matchedParticipants()) {
        if (!access::isKnown(writer)) {
            continue;
        }
        if (!arePeersKnown) {
            writers.isUnsure = true;
        } else if (std::find(m_peers.begin(), m_peers.end(), writer) == m_peers.end()) {
            writers.isOthers = true;
        }
    }
    if (writers.isOthers) {
        log::debug() << "MultiplexActor: a writer of a new participant matches the readers of " << actor.config()
                     << " before its announcement is served";
    }
    return writers;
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
