#include "pelmo/actors/MultiplexActorThread.hpp"

#include "pelmo/access/DispatcherWait.hpp"
#include "pelmo/actors/LeftActorEnd.hpp"
#include "pelmo/utils/Logger.hpp"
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
    // An end the dispatcher has not begun is claimed and made here, as for the others; one it
    // has begun shuts the actor down beside this one, and the wait for the actor's end below
    // waits for it as well.
    for (const auto& [actor, left] : m_leftActors) {
        if (left.end) {
            left.end->claim();
        }
    }
    m_leftActors.clear();
    m_followed.clear();
    // Every actor's deliveries end before the first shutdown, which waits for a pass of the
    // dispatcher: a take in progress stops at once instead of handing the program a writer's
    // data pass after pass while the others shut down.
    for (const SimpleActorPtr& actor : m_actors) {
        if (actor) {
            actor->endDeliveries();
        }
    }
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
    m_followed.erase(actor->get());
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
            guarded("end of a left actor", [this] { endLeftActors(false); });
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
    // Read first: a peer entered after it and gone by the end's judgement came after this look.
    const uint64_t entries = session->registryEntries();
    std::vector<access::ParticipantKey> participants;
    const std::vector<ActorInfo> current = session->findRunningPeers(m_module, !m_isService, participants);
    // Views into the entries' names, which live until the refresh ends.
    RunningPeers running;
    running.reserve(current.size());
    for (std::size_t entry = 0; entry < current.size(); ++entry) {
        running[seenFromTheOtherSide(current[entry])].push_back(participants.at(entry));
    }
    removeOldActors(running, entries);
    addNewActors(current, running, session);
}

void MultiplexActorThread::removeOldActors(const RunningPeers& running, uint64_t entries)
{
    const auto bound = std::chrono::steady_clock::now() + leftWritersBound;
    for (const SimpleActorPtr& actor : m_actors) {
        const auto left = m_leftActors.find(actor.get());
        const auto peers = running.find(actor->identity());
        if (peers != running.end()) {
            Followed& followed = m_followed[actor.get()];
            if (followed.peers.participants != peers->second) {
                followed.peers.participants = peers->second;
            }
            noteWriters(*actor, followed);
            // Also where the peer has gone again by the time an end posted meanwhile is judged.
            if (left != m_leftActors.end()) {
                keepForAPeerBack(left->second);
            }
        } else if (left == m_leftActors.end()) {
            const auto followed = m_followed.find(actor.get());
            // Peers of known participants that left before a refresh listing them saw their
            // writers have them noted now: those of their participants that still match are
            // theirs, as they are while their writers are not known, and with their handles
            // noted a cut takes along what such a writer sent before the core lost and found
            // it again.
            if (followed != m_followed.end() && !followed->second.peers.isWritersKnown &&
                followed->second.peers.areParticipantsKnown()) {
                noteWriters(*actor, followed->second);
            }
            Left& left = m_leftActors[actor.get()];
            left.bound = bound;
            left.entriesAtTheLeave = entries;
            if (followed != m_followed.end()) {
                left.peers = followed->second.peers;
            }
            // Once the writers are noted: the line marks the actor left with all it knows.
            log::debug() << "MultiplexActor: no running peer uses " << actor->config()
                         << " any more; its actor ends once its readers have delivered what their writers left";
        }
    }
    endLeftActors(true);
}

void MultiplexActorThread::noteWriters(SimpleActor& actor, Followed& followed)
{
    // A look at a counter while nothing changes: the core walks the matches only after a
    // match or an unmatch.
    const uint64_t changes = actor.topicPoolRead().matchChanges();
    if (changes == followed.matchChanges) {
        return;
    }
    try {
        std::vector<access::TopicPoolRead::MatchedWriter> writers = actor.topicPoolRead().matchedWritersWithKeys();
        // One the core lost meanwhile is not to be told by its key.
        writers.erase(std::remove_if(writers.begin(), writers.end(),
                                     [](const auto& writer) { return !access::isKnown(writer.key); }),
                      writers.end());
        std::sort(writers.begin(), writers.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
        followed.matchChanges = changes;
        // Known from the first writer seen on: until then the peers' participants tell theirs.
        if (!writers.empty() || followed.peers.isWritersKnown) {
            log::debug() << "MultiplexActor: " << writers.size() << " writers of the peers on " << actor.serviceName()
                         << " noted";
            followed.peers.writers = std::move(writers);
            followed.peers.isWritersKnown = true;
        }
    } catch (const std::exception& e) {
        log::debug() << "MultiplexActor: the writers of " << actor.config() << " are not known: " << e.what();
    }
}

void MultiplexActorThread::endLeftActors(bool isRefresh)
{
    const SessionImplPtr session = m_sessionImpl.lock();
    // A session that shuts down ends every actor at once, through the multiplex actor, and so
    // does a thread that stops, through endActors().
    if (!session || session->isShutdownRequested() || stopCommanded()) {
        return;
    }
    // A pass looks at the left actors alone; the list is walked only for those that ended.
    const auto now = std::chrono::steady_clock::now();
    std::vector<const SimpleActor*> ended;
    const auto stays = [this](decltype(m_leftActors)::iterator left) {
        log::debug() << "MultiplexActor: a peer uses " << left->first->config() << " again; its actor stays";
        return m_leftActors.erase(left);
    };
    for (auto left = m_leftActors.begin(); left != m_leftActors.end();) {
        SimpleActor& actor = *left->first;
        Left& state = left->second;
        if (isRefresh) {
            lookForAPeerBack(actor, state);
        }
        if (state.end) {
            switch (state.end->verdict()) {
            case LeftActorEnd::Verdict::Posted:
                // An end posted before the bound may wait behind a take that the left peers'
                // writers keep growing: they are cut off all the same, at each refresh until
                // it runs, and the take passes over the rest of their data.
                if (isRefresh && now >= state.bound && !state.isPeerBack) {
                    cutAtTheBound(state);
                }
                ++left;
                continue;
            case LeftActorEnd::Verdict::Ended:
                ended.push_back(&actor);
                m_followed.erase(&actor);
                left = m_leftActors.erase(left);
                continue;
            case LeftActorEnd::Verdict::Stays:
                left = stays(left);
                continue;
            case LeftActorEnd::Verdict::Waits:
                state.end.reset();
                break;
            }
        }
        // Seen by a refresh while no end was posted, or after the one posted had judged.
        if (state.isPeerBack) {
            left = stays(left);
            continue;
        }
        if (isEndDue(actor, state, now, isRefresh)) {
            state.end = std::make_shared<LeftActorEnd>(std::static_pointer_cast<SimpleActor>(actor.shared_from_this()),
                                                       session, state.bound, state.entriesAtTheLeave, state.peers);
            // Here, not on the dispatcher: a delivery in progress there stops handing the left
            // peers' data at once, however much it took.
            if (now >= state.bound) {
                cutAtTheBound(state);
            }
            session->dispatcher()->post([end = state.end] { end->run(); });
        }
        ++left;
    }
    // Released here: the actor has shut down on the dispatcher, so its end waits for nothing.
    for (auto actor = m_actors.begin(); actor != m_actors.end() && !ended.empty();) {
        const auto isEnded = std::find(ended.begin(), ended.end(), actor->get());
        if (isEnded == ended.end()) {
            ++actor;
            continue;
        }
        ended.erase(isEnded);
        actor = m_actors.erase(actor);
        log::debug() << "Remove actor DONE";
    }
}

void MultiplexActorThread::lookForAPeerBack(SimpleActor& actor, Left& left)
{
    // An actor whose owner has ended its deliveries ends whatever comes.
    if (left.isPeerBack || actor.isDeliveryEnded()) {
        return;
    }
    try {
        const uint64_t changes = actor.topicPoolRead().matchChanges();
        if (left.lookedAtChanges == changes) {
            return;
        }
        const bool isOthers = left.peers.writersOf(actor).isOthers;
        left.lookedAtChanges = changes;
        if (isOthers) {
            keepForAPeerBack(left);
        }
    } catch (const std::exception& e) {
        log::debug() << "MultiplexActor: the writers of " << actor.config() << " are not known: " << e.what();
    }
}

void MultiplexActorThread::keepForAPeerBack(Left& left)
{
    left.isPeerBack = true;
    if (left.end) {
        left.end->keepForAPeerBack();
    }
}

void MultiplexActorThread::cutAtTheBound(Left& left)
{
    guarded("cut of a left actor's writers", [&] { left.end->cutAtTheBound(); });
}

bool MultiplexActorThread::isEndDue(SimpleActor& actor, const Left& left, std::chrono::steady_clock::time_point now,
                                    bool isRefresh) const
{
    if (actor.isDeliveryEnded() || now >= left.bound) {
        return true;
    }
    try {
        const access::TopicPoolRead::Backlog backlog = actor.topicPoolRead().backlog();
        // While writers match, once a refresh: on the dispatcher the registry first takes in
        // what its reader holds, and a peer back it enters keeps the actor.
        return backlog.matchedTopics.empty() ? !backlog.isUndelivered : isRefresh;
    } catch (const std::exception&) {
        return true;
    }
}

void MultiplexActorThread::addNewActors(const std::vector<ActorInfo>& current, const RunningPeers& running,
                                        const SessionImplPtr& session)
{
    // A creation attaches the new actor's readers at the dispatcher's next pass instead of
    // waiting for a take in progress: the refreshes, cuts and ends of the other names go on.
    const access::DispatcherWait::Deferring deferring;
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
            // Known from the start: the peer may leave before the next refresh.
            m_followed[m_actors.back().get()].peers.participants = running.at(seenFromTheOtherSide(entry));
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
