#include "korvan/support/EndpointActor.hpp"

#include "pelmo/actors/MultiplexActor.hpp"
#include "pelmo/actors/ReleaseElsewhere.hpp"
#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/system.hpp"

#include <utility>

namespace korvan::support {

namespace {

void waitForRelease(const std::weak_ptr<pelmo::actors::IActor>& actor)
{
    while (actor.use_count() != 0) {
        pelmo::utils::system::msSleep(10);
    }
}

}  // namespace

pelmo::actors::SessionImplPtr sessionImplOf(const std::shared_ptr<pelmo::actors::Session>& session,
                                            const std::shared_ptr<pelmo::actors::MonitorSession>& monitorSession)
{
    if (session) {
        return pelmo::actors::SessionImpl::getSessionImpl(*session);
    }
    if (monitorSession) {
        return pelmo::actors::SessionImpl::getSessionImpl(*monitorSession);
    }
    return nullptr;
}

void releaseActor(pelmo::actors::ActorWeakPtr& actor, const pelmo::actors::SessionImplPtr& session,
                  const std::string& handleName)
{
    if (session && !actor.expired()) {
        session->checkNotInOwnCallback(handleName + "::invalidate()");
    }
    if (pelmo::actors::ActorPtr locked = actor.lock()) {
        locked->shutdown();
    }
    pelmo::utils::log::debug() << "Waiting for actor to shutdown ...";
    waitForRelease(actor);
    pelmo::utils::log::debug() << "Waiting for actor to shutdown ... DONE";
    actor.reset();
}

void endActor(pelmo::actors::ActorWeakPtr& actor, std::shared_ptr<pelmo::actors::Session>& session,
              std::shared_ptr<pelmo::actors::MonitorSession>& monitorSession, const std::string& handleName) noexcept
{
    const std::string operation = handleName + "::~" + handleName;
    try {
        const pelmo::actors::SessionImplPtr sessionImpl = sessionImplOf(session, monitorSession);
        pelmo::actors::ActorPtr locked = actor.lock();
        if (locked && sessionImpl && sessionImpl->isInOwnCallback()) {
            actor.reset();
            if (std::dynamic_pointer_cast<pelmo::actors::SimpleActor>(locked)) {
                pelmo::utils::log::warn() << operation +
                                                 ": released inside a callback of its own session's dispatcher "
                                                 "thread; the actor is shut down, and the session's next cleanup "
                                                 "releases it";
                locked->shutdown();
            } else {
                // Its shutdown waits, so it runs elsewhere, while the readers of its read-only
                // actors (of one in the making too) go on: what they take from now on is dropped.
                if (const auto multiplex = std::dynamic_pointer_cast<pelmo::actors::MultiplexActor>(locked)) {
                    multiplex->endDeliveries();
                }
                pelmo::actors::releaseElsewhere(operation, [locked = std::move(locked), session = std::move(session),
                                                            monitorSession = std::move(monitorSession)]() mutable {
                    locked->shutdown();
                    const std::weak_ptr<pelmo::actors::IActor> released = locked;
                    locked.reset();
                    waitForRelease(released);
                });
            }
        } else {
            locked.reset();
            releaseActor(actor, sessionImpl, handleName);
        }
    } catch (const std::exception& error) {
        pelmo::utils::log::error() << operation << ": the endpoint did not end cleanly: " << error.what();
    }
    monitorSession.reset();
    session.reset();
}

void discardActor(pelmo::actors::SimpleActorPtr actor, const pelmo::actors::SessionImplPtr& session)
{
    try {
        actor->shutdown();
    } catch (const std::exception& error) {
        pelmo::utils::log::error() << "Shutdown of a half-made actor failed: " << error.what();
    }
    const std::weak_ptr<pelmo::actors::IActor> released = actor;
    actor.reset();
    if (!session->isInOwnCallback()) {
        waitForRelease(released);
    }
}

pelmo::actors::ActorPtr lockActor(const pelmo::actors::ActorWeakPtr& actor, const std::string& handleName)
{
    pelmo::actors::ActorPtr locked = actor.lock();
    if (!locked) {
        throw std::logic_error(handleName + "::m_actor not initialised!");
    }
    return locked;
}

}  // namespace korvan::support
