#include "pelmo/actors/MultiplexActorThread.hpp"

#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/system.hpp"

#include <algorithm>
#include <chrono>
#include <exception>

namespace pelmo::actors {

namespace log = pelmo::utils::log;

namespace {

constexpr std::chrono::nanoseconds refreshPeriod{999'999'999};

// An entry of the registry belongs to a held actor when its configuration, seen from the
// other side, is the actor's.
bool corresponds(const ActorInfo& entry, const SimpleActor& actor)
{
    ActorConfiguration mirrored = entry.config;
    mirrored.isService = !mirrored.isService;
    return mirrored == actor.config();
}

void waitUntilOnlyListHolds(const SimpleActorPtr& actor)
{
    while (actor.use_count() > 1) {
        utils::system::msSleep(10);
    }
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

void MultiplexActorThread::run()
{
    auto mark = std::chrono::steady_clock::now();
    while (!stopCommanded()) {
        const auto now = std::chrono::steady_clock::now();
        if (now - mark > refreshPeriod) {
            refresh();
            mark = now;
        }
        utils::system::msSleep(10);
    }
}

void MultiplexActorThread::refresh()
{
    // A failure here must not leave the thread, which would end the process: a peer's
    // announcement is not to decide whether a monitoring program lives.
    try {
        const SessionImplPtr session = m_sessionImpl.lock();
        if (!session || session->isShutdownRequested()) {
            return;
        }
        const std::vector<ActorInfo> current =
            m_isService ? session->findRunningClients(m_module) : session->findRunningServices(m_module);
        removeOldActors(current);
        addNewActors(current, session);
    } catch (const std::exception& e) {
        log::error() << "MultiplexActor refresh failed: " << e.what();
    } catch (...) {
        log::error() << "MultiplexActor refresh failed: Unknown";
    }
}

void MultiplexActorThread::removeOldActors(const std::vector<ActorInfo>& current)
{
    for (auto actor = m_actors.begin(); actor != m_actors.end();) {
        const bool isRunning = std::any_of(current.begin(), current.end(),
                                           [&](const ActorInfo& entry) { return corresponds(entry, **actor); });
        if (isRunning) {
            ++actor;
            continue;
        }
        log::info() << "Remove actor: " << (*actor)->config();
        (*actor)->shutdown();
        waitUntilOnlyListHolds(*actor);
        actor = m_actors.erase(actor);
        log::debug() << "Remove actor DONE";
    }
}

void MultiplexActorThread::addNewActors(const std::vector<ActorInfo>& current, const SessionImplPtr& session)
{
    for (const ActorInfo& entry : current) {
        const bool isHeld = std::any_of(m_actors.begin(), m_actors.end(),
                                        [&](const SimpleActorPtr& actor) { return corresponds(entry, *actor); });
        if (isHeld) {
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
