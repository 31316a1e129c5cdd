#pragma once

// The steps that every generated Service and Client handle takes on its actor: making it with
// its observer and sender, finding its sender, and shutting it down and waiting for its release.

#include "pelmo/actors/IActor.hpp"
#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace korvan::support {

// The session behind a handle's session or monitor session, or empty when it has neither.
pelmo::actors::SessionImplPtr sessionImplOf(const std::shared_ptr<pelmo::actors::Session>& session,
                                            const std::shared_ptr<pelmo::actors::MonitorSession>& monitorSession);

// Shuts the actor down and waits, polling every 10 ms, until the kit has released it; the
// handle's reference is empty afterwards. Throws std::logic_error, before anything changes,
// where the wait would never end: on the dispatcher thread of the handle's own session, and
// in a callback of another session whose dispatcher the handle's session's dispatcher
// already waits for (pelmo::access::DispatcherWait).
void releaseActor(pelmo::actors::ActorWeakPtr& actor, const pelmo::actors::SessionImplPtr& session,
                  const std::string& handleName);

// A handle's end in its destructor, which throws nothing: releaseActor, and then the handle's
// session handles are let go. On the dispatcher thread of the handle's own session a simple
// actor is shut down at once, so that no callback reaches the program's objects any more,
// and the session's next cleanup releases it; a multiplex actor, whose shutdown waits for
// that cleanup, ends its deliveries at once, to the same effect, and is shut down on a thread
// of its own, which also lets the session handles go. Where releaseActor would refuse the
// wait because the handle's session's dispatcher waits for the caller's, every actor ends so.
void endActor(pelmo::actors::ActorWeakPtr& actor, std::shared_ptr<pelmo::actors::Session>& session,
              std::shared_ptr<pelmo::actors::MonitorSession>& monitorSession, const std::string& handleName) noexcept;

// After a creation step failed: shuts the new actor down (withdrawing its announcement) and,
// off the session's dispatcher thread, waits for its release, so that a retry finds no actor
// of that name left. On a thread in a pelmo::access::DispatcherWait::Deferring it posts both
// to the session's dispatcher and returns at once.
void discardActor(pelmo::actors::SimpleActorPtr actor, const pelmo::actors::SessionImplPtr& session);

// Makes the actor and lets `install` put its observer and sender on it; an actor whose
// installation fails is discarded before the exception leaves.
template <typename Install>
pelmo::actors::SimpleActorPtr createActor(const pelmo::actors::SessionImplPtr& session,
                                          const std::string& serviceName, bool isService, const std::string& module,
                                          Install&& install)
{
    pelmo::actors::SimpleActorPtr actor = session->createActor(serviceName, isService, module);
    try {
        install(*actor);
    } catch (...) {
        discardActor(std::move(actor), session);
        throw;
    }
    return actor;
}

// The locked actor of a handle, or std::logic_error "<handleName>::m_actor not initialised!".
pelmo::actors::ActorPtr lockActor(const pelmo::actors::ActorWeakPtr& actor, const std::string& handleName);

// The endpoint's sender, as operator-> of a handle gives it; every failure is a
// std::logic_error with the handle's fixed text.
template <typename Sender>
std::shared_ptr<Sender> senderOf(const pelmo::actors::ActorWeakPtr& weakActor, const std::string& handleName)
{
    const pelmo::actors::ActorPtr actor = lockActor(weakActor, handleName);
    try {
        auto& simple = dynamic_cast<pelmo::actors::SimpleActor&>(*actor);
        if (!simple.isValid()) {
            throw std::logic_error(handleName + "::m_actor has no session! Invalid state!");
        }
        std::shared_ptr<Sender> sender = simple.template sender<Sender>();
        if (!sender) {
            throw std::logic_error(handleName + " invalid sender!");
        }
        return sender;
    } catch (const std::bad_cast& error) {
        throw std::logic_error(std::string("Monitor-Service/-Client may not be used like a regular service/client: ") +
                               error.what());
    }
}

}  // namespace korvan::support
