/*
 * Builds the probe module's actors on a session and takes them down again. An ordinary endpoint
 * observes its own interface and sends through the opposite one, while a multiplexed endpoint
 * hands the kit a creator whose actors get an observer and no sender. The flag given to the
 * session is true on the service side and false on the client side.
 */
#include "ProbeEndpoints.hpp"

#include "pelmo/utils/system.hpp"

#include <memory>
#include <utility>

namespace M_Probe {

using pelmo::actors::SessionImplPtr;
using pelmo::actors::SimpleActorPtr;

// One list serves both directions: the service's observer and the client's sender take it, so a
// change here reaches both sides.
std::vector<std::string> getMethodsAllIService()
{
    return {"CmdSetMode", "ConfigGain", "RequestEcho"};
}

std::vector<std::string> getMethodsAllIClient()
{
    return {"ReportChannel", "ResponseEcho"};
}

SimpleActorPtr createServiceActor(const SessionImplPtr& session, const std::string& serviceName, IService& user)
{
    SimpleActorPtr actor = session->createActor(serviceName, true, moduleName);
    actor->createObserver<ObserverIService>(user, getMethodsAllIService());
    actor->createSender<SenderIClient>(getMethodsAllIClient());
    return actor;
}

SimpleActorPtr createClientActor(const SessionImplPtr& session, const std::string& serviceName, IClient& user)
{
    SimpleActorPtr actor = session->createActor(serviceName, false, moduleName);
    actor->createObserver<ObserverIClient>(user, getMethodsAllIClient());
    actor->createSender<SenderIService>(getMethodsAllIService());
    return actor;
}

pelmo::actors::MultiplexActorPtr createServiceMultiplex(const SessionImplPtr& monitorSession, IService& user)
{
    // The creator keeps a bare pointer, so the program's object must live for as long as the
    // creator can still run.
    IService* const program = &user;
    return monitorSession->createActorMultiplex(
        true, moduleName, [program](const SessionImplPtr& session, const std::string& serviceName) {
            SimpleActorPtr actor = session->createActor(serviceName, true, moduleName);
            actor->createObserver<ObserverIService>(*program, getMethodsAllIService());
            return actor;
        });
}

pelmo::actors::MultiplexActorPtr createClientMultiplex(const SessionImplPtr& monitorSession, IClient& user)
{
    IClient* const program = &user;
    return monitorSession->createActorMultiplex(
        false, moduleName, [program](const SessionImplPtr& session, const std::string& serviceName) {
            SimpleActorPtr actor = session->createActor(serviceName, false, moduleName);
            actor->createObserver<ObserverIClient>(*program, getMethodsAllIClient());
            return actor;
        });
}

pelmo::actors::MultiplexActorPtr createClientMultiplex(const SessionImplPtr& monitorSession,
                                                       pelmo::actors::CallbackMap callbacks)
{
    // The creator holds shared ownership of the one map, so it outlives this call and the
    // observers are all given the same callbacks.
    auto shared = std::make_shared<const pelmo::actors::SharedCallbacks>(std::move(callbacks));
    return monitorSession->createActorMultiplex(
        false, moduleName, [shared](const SessionImplPtr& session, const std::string& serviceName) {
            SimpleActorPtr actor = session->createActor(serviceName, false, moduleName);
            actor->createObserver<ObserverIClient>(shared, getMethodsAllIClient());
            return actor;
        });
}

// The caller must move its own pointer in, as runFollowedPeer does: a copy left behind keeps the
// actor alive and the wait below never ends. A null actor returns at once.
void releaseActor(pelmo::actors::ActorPtr actor)
{
    if (!actor) {
        return;
    }
    actor->shutdown();
    // Taken before the reset, since a weak pointer made from an empty one counts as expired
    // straight away and nothing would be waited for.
    std::weak_ptr<pelmo::actors::IActor> released = actor;
    actor.reset();
    while (!released.expired()) {
        pelmo::utils::system::msSleep(10);
    }
}

}  // namespace M_Probe
