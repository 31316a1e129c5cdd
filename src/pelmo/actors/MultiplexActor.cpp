#include "pelmo/actors/MultiplexActor.hpp"

#include "pelmo/actors/MultiplexActorThread.hpp"
#include "pelmo/utils/Logger.hpp"

#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace pelmo::actors {

namespace log = pelmo::utils::log;

namespace {

// The thread's creation function, with what it makes belonging to `end`.
CreateActorFunction belongingTo(DeliveryEndPtr end, CreateActorFunction createActor)
{
    return [end = std::move(end), createActor = std::move(createActor)](const SessionImplPtr& session,
                                                                        const std::string& serviceName) {
        const DeliveryEndScope scope(end);
        return createActor(session, serviceName);
    };
}

}  // namespace

MultiplexActor::MultiplexActor(const SessionImplPtr& session, bool isService, const std::string& module,
                               const CreateActorFunction& createActor)
    : IActor(session)
{
    PELMO_TRACE() << "isService" << "==" << isService << ", " << "module" << "==" << module;
    m_threadActorMultiplex = std::make_shared<MultiplexActorThread>(
        m_actors, session, belongingTo(m_deliveryEnd, createActor), module, isService);
}

MultiplexActor::~MultiplexActor()
{
    PELMO_TRACE();
    m_threadActorMultiplex.reset();
    m_actors.clear();
}

void MultiplexActor::shutdown()
{
    PELMO_TRACE();
    if (const SessionImplPtr session = m_sessionImplWeak.lock()) {
        session->checkNotInOwnCallback("MultiplexActor::shutdown");
    }
    // Nothing of the read-only actors reaches the program from here on, not even while the
    // thread stops: their deliveries end at once, before any of them is shut down.
    endDeliveries();
    {
        // Copies of an endpoint end on several threads at once, beside the session's own
        // shutdown: one stops the thread and walks the list, and the others wait for it, so
        // that each returns with the actor shut down.
        std::lock_guard<std::mutex> lock(m_shutdownMutex);
        if (!m_isShutDown && m_threadActorMultiplex) {
            log::debug() << "MultiplexActor shutdown thread...";
            m_threadActorMultiplex->shutdown();
            log::debug() << "MultiplexActor shutdown actors...";
            m_threadActorMultiplex->endActors();
        }
        // Not set by a shutdown that failed half-way: the next one goes on from there.
        m_isShutDown = true;
    }
    std::shared_ptr<IActor> self = shared_from_this();
    log::debug() << "MultiplexActor removeMultiplexActor";
    sessionImpl()->removeMultiplexActor(self);
    log::debug() << "MultiplexActor shutdown completed!";
}

bool MultiplexActor::isValid()
{
    return m_threadActorMultiplex && m_threadActorMultiplex->isActive();
}

void MultiplexActor::endDeliveries()
{
    PELMO_TRACE();
    m_deliveryEnd->end();
}

MultiplexActorPtr SessionImpl::createActorMultiplex(bool isService, const std::string& module,
                                                    const CreateActorFunction& createActor)
{
    PELMO_TRACE() << "isService" << "==" << isService << ", " << "module" << "==" << module;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // As for a simple actor: under the mutex that the shutdown's copy of the list takes after
    // setting the flag, so that a multiplex actor is either in that copy, and shut down with
    // the others, or not made. One added after the copy would be dropped from the list with
    // its thread still following the registry.
    if (m_shutdownRequested) {
        const std::string text = "SessionImpl::createActorMultiplex: the session is shutting down; no multiplex "
                                 "actor is created for " +
                                 module;
        log::debug() << text;
        throw std::runtime_error(text);
    }
    auto actor = std::make_shared<MultiplexActor>(shared_from_this(), isService, module, createActor);
    m_multiplexActors.push_back(actor);
    return actor;
}

}  // namespace pelmo::actors
