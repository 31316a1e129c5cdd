#include "pelmo/actors/MultiplexActorThread.hpp"

#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/string.hpp"
#include "pelmo/utils/system.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iterator>
#include <unordered_set>

namespace pelmo::actors {

namespace log = pelmo::utils::log;

namespace {

constexpr std::chrono::nanoseconds refreshPeriod{999'999'999};

using Identities = std::unordered_set<ActorIdentity, ActorIdentityHash>;

// An entry of the registry belongs to a held actor when its configuration, seen from the
// other side, is the actor's. The view looks into the entry's own names.
ActorIdentity seenFromTheOtherSide(const ActorInfo& entry)
{
    return {entry.config.module, !entry.config.isService, entry.config.domain, entry.config.serviceName};
}

}  // namespace

MultiplexActorThread::MultiplexActorThread(std::vector<SimpleActorPtr>& actors, const SessionImplPtr& session,
                                           const CreateActorFunction& createActor, const std::string& module,
                                           bool isService)
    : base::Thread("pelmo.monhdl"),
      m_sessionImpl(session),
      m_createActor(createActor),
      m_actors(actors),
      m_module(module),
      m_isService(isService)
{
    PELMO_TRACE() << "module" << "==" << module << ", " << "isService" << "==" << isService;
    start();
}

MultiplexActorThread::~MultiplexActorThread()
{
    PELMO_TRACE();
    stopAndJoin();
}

void MultiplexActorThread::shutdown()
{
    PELMO_TRACE();
    stopAndJoin();
}

void MultiplexActorThread::endActors()
{
    PELMO_TRACE();
    m_leftActors.clear();
    while (!m_actors.empty()) {
        endActor(std::prev(m_actors.end()));
    }
}

std::vector<SimpleActorPtr>::iterator MultiplexActorThread::endActor(std::vector<SimpleActorPtr>::iterator actor)
{
    if (!*actor) {
        return m_actors.erase(actor);
    }
    m_leftActors.erase(actor->get());
    (*actor)->shutdown();
    const base::EndSignal::End end = (*actor)->end();
    // The session's hold goes with the list's, not at its next cleanup, which a session that
    // shuts down may never run again.
    if (const SessionImplPtr session = m_sessionImpl.lock()) {
        session->discardActor(**actor);
    }
    const auto next = m_actors.erase(actor);
    end.wait();
    return next;
}

void MultiplexActorThread::run()
{
    auto mark = std::chrono::steady_clock::now();
    while (!stopCommanded()) {
        const auto now = std::chrono::steady_clock::now();
        if (now - mark > refreshPeriod) {
            guarded("refresh", [this] { refresh(); });
            mark = now;
        } else if (!m_leftActors.empty()) {
            // Between refreshes too: a left actor ends within a pass of its readers' last delivery.
            guarded("end of a left actor", [this] { endLeftActors(); });
        }
        utils::system::msSleep(10);
    }
}

// A failure here must not leave the thread, which would end the process: a peer's
// announcement is not to decide whether a monitoring program lives.
template <typename Step>
void MultiplexActorThread::guarded(const char* what, Step&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        log::error() << "MultiplexActor " << what << " failed: " << e.what();
    } catch (...) {
        log::error() << "MultiplexActor " << what << " failed: Unknown";
    }
}

void MultiplexActorThread::refresh()
{
    const SessionImplPtr session = m_sessionImpl.lock();
    if (!session || session->isShutdownRequested()) {
        return;
    }
    const std::vector<ActorInfo> current =
        m_isService ? session->findRunningClients(m_module) : session->findRunningServices(m_module);
    removeOldActors(current);
    addNewActors(current, session);
}

void MultiplexActorThread::removeOldActors(const std::vector<ActorInfo>& current)
{
    Identities running;
    running.reserve(current.size());
    for (const ActorInfo& entry : current) {
        running.insert(seenFromTheOtherSide(entry));
    }
    const auto bound = std::chrono::steady_clock::now() + leftWritersBound;
    for (const SimpleActorPtr& actor : m_actors) {
        const auto left = m_leftActors.find(actor.get());
        if (running.count(actor->identity()) > 0) {
            if (left != m_leftActors.end()) {
                log::debug() << "MultiplexActor: a peer uses " << actor->config() << " again; its actor stays";
                m_leftActors.erase(left);
            }
        } else if (left == m_leftActors.end()) {
            log::debug() << "MultiplexActor: no running peer uses " << actor->config()
                         << " any more; its actor ends once its readers have delivered what their writers left";
            m_leftActors.emplace(actor.get(), bound);
        }
    }
    endLeftActors();
}

void MultiplexActorThread::endLeftActors()
{
    const SessionImplPtr session = m_sessionImpl.lock();
    // A session that shuts down ends every actor at once, through the multiplex actor.
    if (!session || session->isShutdownRequested()) {
        return;
    }
    // A pass looks at the left actors alone; the list is walked only for those that end.
    const auto now = std::chrono::steady_clock::now();
    std::vector<const SimpleActor*> done;
    for (const auto& [actor, bound] : m_leftActors) {
        if (isDoneWith(*actor, bound, now)) {
            done.push_back(actor);
        }
    }
    for (auto actor = m_actors.begin(); actor != m_actors.end() && !done.empty();) {
        const auto isDone = std::find(done.begin(), done.end(), actor->get());
        if (isDone == done.end()) {
            ++actor;
            continue;
        }
        done.erase(isDone);
        log::info() << "Remove actor: " << (*actor)->config();
        actor = endActor(actor);
        log::debug() << "Remove actor DONE";
    }
}

bool MultiplexActorThread::isDoneWith(SimpleActor& actor, std::chrono::steady_clock::time_point bound,
                                      std::chrono::steady_clock::time_point now) const
{
    if (actor.isDeliveryEnded()) {
        return true;
    }
    access::TopicPoolRead::Backlog backlog;
    try {
        backlog = actor.topicPoolRead().backlog();
    } catch (const std::exception& e) {
        log::debug() << "MultiplexActor: the readers of " << actor.config() << " deliver no more: " << e.what();
        return true;
    }
    if (backlog.matchedTopics.empty()) {
        return !backlog.isUndelivered;
    }
    if (now < bound) {
        return false;
    }
    log::warn() << "MultiplexActor: " << leftWritersBound.count() << " s after no running peer used "
                << actor.config() << ", writers still match its readers of "
                << utils::string::join(backlog.matchedTopics, ", ")
                << "; the actor ends, and what they send no longer reaches the program";
    return true;
}

void MultiplexActorThread::addNewActors(const std::vector<ActorInfo>& current, const SessionImplPtr& session)
{
    // Views into the held actors' names: they live as long as the list holds them, and this
    // walk only adds to it.
    Identities held;
    held.reserve(m_actors.size() + current.size());
    for (const SimpleActorPtr& actor : m_actors) {
        held.insert(actor->identity());
    }
    for (const ActorInfo& entry : current) {
        if (held.count(seenFromTheOtherSide(entry)) > 0) {
            continue;
        }
        // A creation takes a while: a shutdown requested meanwhile must not wait for the rest.
        if (stopCommanded() || session->isShutdownRequested()) {
            return;
        }
        log::info() << "Found new actor:" << entry;
        // One service name that cannot be followed leaves the others followed; it is tried
        // again at the next refresh.
        try {
            m_actors.push_back(m_createActor(session, entry.config.serviceName));
            held.insert(m_actors.back()->identity());
        } catch (const std::exception& e) {
            if (session->isShutdownRequested()) {
                log::debug() << "MultiplexActor: no actor for " << entry.config.serviceName
                             << ", the session shuts down: " << e.what();
                return;
            }
            log::error() << "MultiplexActor could not create actor for " << entry.config.serviceName << ": "
                         << e.what();
        }
    }
}

}  // namespace pelmo::actors
