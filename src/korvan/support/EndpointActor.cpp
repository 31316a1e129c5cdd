#include "korvan/support/EndpointActor.hpp"

#include "pelmo/access/DispatcherWait.hpp"
#include "pelmo/actors/MultiplexActor.hpp"
#include "pelmo/actors/ReleaseElsewhere.hpp"
#include "pelmo/utils/Logger.hpp"

#include <functional>
#include <utility>

namespace korvan::support {

namespace {

// Lets the caller's reference go and returns once the actor is destroyed, by whoever held it last.
void releaseAndWait(pelmo::actors::ActorPtr actor)
{
    const pelmo::base::EndSignal::End end = actor->end();
    actor.reset();
    end.wait();
}

const pelmo::access::Dispatcher* dispatcherOf(const pelmo::actors::SessionImplPtr& session)
{
    return session ? session->dispatcher().get() : nullptr;
}

// Shuts the actor down and waits for its release; every step waits for the session's
// dispatcher, so a wait that dispatcher already waits for is refused before the first.
void shutdownAndWait(pelmo::actors::ActorWeakPtr& actor, const pelmo::actors::SessionImplPtr& session,
                     const std::string& operation)
{
    const pelmo::access::DispatcherWait wait(dispatcherOf(session), operation);
    pelmo::actors::ActorPtr locked = actor.lock();
    if (locked) {
        locked->shutdown();
    }
    actor.reset();
    pelmo::utils::log::debug() << "Waiting for actor to shutdown ...";
    if (locked) {
        releaseAndWait(std::move(locked));
    }
    pelmo::utils::log::debug() << "Waiting for actor to shutdown ... DONE";
}

// Lets no delivery reach the program from here on, and hands the shutdown and the wait for the
// release to a thread of its own, which also lets the session handles go.
void endElsewhere(pelmo::actors::ActorPtr locked, std::shared_ptr<pelmo::actors::Session>& session,
                  std::shared_ptr<pelmo::actors::MonitorSession>& monitorSession, const std::string& operation,
                  void (*handOver)(const std::string&, std::function<void()>))
{
    locked->endDeliveries();
    handOver(operation, [locked = std::move(locked), session = std::move(session),
                         monitorSession = std::move(monitorSession)]() mutable {
        locked->shutdown();
        releaseAndWait(std::move(locked));
    });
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
    const std::string operation = handleName + "::invalidate()";
    if (session && !actor.expired()) {
        session->checkNotInOwnCallback(operation);
    }
    shutdownAndWait(actor, session, operation);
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
                endElsewhere(std::move(locked), session, monitorSession, operation, &pelmo::actors::releaseElsewhere);
            }
        } else {
            locked.reset();
            try {
                shutdownAndWait(actor, sessionImpl, operation);
            } catch (const pelmo::access::WaitCycleError&) {
                // Refused before any step: the actor is whole, and ends once this callback
                // and with it the wait of the actor's dispatcher for this one have returned.
                if (pelmo::actors::ActorPtr refused = actor.lock()) {
                    actor.reset();
                    endElsewhere(std::move(refused), session, monitorSession, operation,
                                 &pelmo::actors::releaseAfterRefusedWait);
                }
            }
        }
    } catch (const std::exception& error) {
        pelmo::utils::log::error() << operation << ": the endpoint did not end cleanly: " << error.what();
    }
    monitorSession.reset();
    session.reset();
}

void discardActor(pelmo::actors::SimpleActorPtr actor, const pelmo::actors::SessionImplPtr& session)
{
    // A thread that waits for no dispatcher (a multiplexed endpoint's) leaves it all to the
    // dispatcher, where unloading the readers and the release wait for nothing.
    if (pelmo::access::DispatcherWait::isDeferring()) {
        session->dispatcher()->post([actor = std::move(actor)] {
            try {
                actor->shutdown();
            } catch (const std::exception& error) {
                pelmo::utils::log::error() << "Shutdown of a half-made actor failed: " << error.what();
            }
        });
        return;
    }
    try {
        actor->shutdown();
    } catch (const std::exception& error) {
        pelmo::utils::log::error() << "Shutdown of a half-made actor failed: " << error.what();
    }
    if (session->isInOwnCallback()) {
        return;
    }
    // Where the session's dispatcher waits for the caller's, the session's next cleanup
    // releases the actor unseen, as inside its own callback.
    try {
        const pelmo::access::DispatcherWait wait = session->waitFor("a creation's discard of its actor");
        releaseAndWait(std::move(actor));
    } catch (const pelmo::access::WaitCycleError&) {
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
