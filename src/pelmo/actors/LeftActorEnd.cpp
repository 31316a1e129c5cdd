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
    // A writer of another participant is a peer back under the name: asked of the core itself,
    // since a reader's match count follows its match a moment later. Where a left peer's
    // participant is unknown, none can be told from the others.
    const bool arePeersKnown =
        !m_peers.empty() && std::all_of(m_peers.begin(), m_peers.end(), access::isKnown);
    access::TopicPoolRead::Backlog backlog;
    bool isPeerBack = false;
    try {
        backlog = actor.topicPoolRead().backlog();
        isPeerBack = arePeersKnown && actor.topicPoolRead().isMatchedOutside(m_peers);
    } catch (const std::exception& e) {
        log::debug() << "MultiplexActor: the readers of " << actor.config() << " deliver no more: " << e.what();
        return Verdict::Ended;
    }
    if (isPeerBack) {
        log::debug() << "MultiplexActor: a writer of a new participant matches the readers of " << actor.config()
                     << " before its announcement is served";
        return Verdict::Stays;
    }
    // With no writer matched, what the readers hold is all there is to come: it is delivered.
    if (backlog.matchedTopics.empty()) {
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

bool LeftActorEnd::isListed(SimpleActor& actor, SessionImpl& session) const
{
    const std::string serviceName = actor.serviceName();
    const std::string module = actor.moduleName();
    return !(m_isService ? session.findRunningClients(serviceName, module)
                         : session.findRunningServices(serviceName, module))
                .empty();
}

}  // namespace pelmo::actors
