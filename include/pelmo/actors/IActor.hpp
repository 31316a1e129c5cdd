#pragma once

#include "pelmo/base/EndSignal.hpp"

#include <memory>
#include <mutex>

namespace pelmo::actors {

class SessionImpl;
using SessionImplPtr = std::shared_ptr<SessionImpl>;
using SessionImplWeakPtr = std::weak_ptr<SessionImpl>;

// What the session holds of every actor, simple or multiplexed. An actor never owns its
// session: the session owns the actor until its cleanup releases it after the shutdown.
class IActor : public std::enable_shared_from_this<IActor> {
public:
    virtual ~IActor();
    virtual void shutdown() = 0;
    // Lets no delivery reach the program any more, without waiting: for an end that cannot
    // wait for the shutdown and hands it to another thread.
    virtual void endDeliveries() = 0;
    // False once the actor's session is gone.
    virtual bool isValid() = 0;

    // Throws std::runtime_error when the session no longer exists.
    SessionImplPtr sessionImpl();
    bool isMonitor();
    // Its wait() returns once the actor is destroyed, after everything of the derived actor.
    base::EndSignal::End end() const { return m_endSignal.end(); }

    IActor(const IActor&) = delete;
    IActor& operator=(const IActor&) = delete;

protected:
    explicit IActor(const SessionImplPtr& sessionImpl);

    std::recursive_mutex m_mutex;
    SessionImplWeakPtr m_sessionImplWeak;

private:
    const base::EndSignal m_endSignal;
};

using ActorPtr = std::shared_ptr<IActor>;
using ActorWeakPtr = std::weak_ptr<IActor>;

}  // namespace pelmo::actors
