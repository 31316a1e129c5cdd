/*
 * Declares the two receiving ends of the probe module: one for commands, configurations and
 * requests that reach a service, one for reports and responses that reach a client. Both subscribe
 * while they are constructed and have no separate start step, so the program must be ready to be
 * called by then. The constructor chosen fixes the form for good: a plain object pointer, or
 * callback objects held in a shared map.
 */
#pragma once

#include "ProbeInterfaces.hpp"

#include "pelmo/access/TopicPoolRead.hpp"
#include "pelmo/actors/IObserver.hpp"
#include "pelmo/actors/SharedCallbacks.hpp"

#include <string>
#include <vector>

namespace pelmo::actors {
class SimpleActor;
}

namespace M_Probe {

// The service side's observer: one reader per listed operation, delivering to the program's
// IService or to the callback objects of a callback map.
class ObserverIService : public pelmo::actors::IObserver {
public:
    using TypeUser = IService;

    // The object is not owned. A null pointer leads to a warning and an observer without readers,
    // not to an exception.
    ObserverIService(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolRead& topicPoolRead,
                     std::vector<std::string> methods, IService* userCallback);
    // Takes the map over by value and wraps it for shared ownership; the constructor after it
    // accepts one that is shared already.
    ObserverIService(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolRead& topicPoolRead,
                     std::vector<std::string> methods, pelmo::actors::CallbackMap callbacks);
    ObserverIService(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolRead& topicPoolRead,
                     std::vector<std::string> methods, pelmo::actors::SharedCallbacksPtr callbacks);

    std::string module() override { return "Probe"; }
    bool isService() override { return true; }
    // Gives up this observer's share of the callback objects.
    void clearCallbacks() override;

private:
    void subscribe(pelmo::access::TopicPoolRead& topicPoolRead, const std::vector<std::string>& methods,
                   IService* userCallback);
    void subscribe(pelmo::access::TopicPoolRead& topicPoolRead, const std::vector<std::string>& methods);

    // Not owned; the reader lambdas refer to the same actor, even independently of this observer.
    pelmo::actors::SimpleActor& m_actor;
    // Null in the object-pointer form and after clearCallbacks.
    pelmo::actors::SharedCallbacksPtr m_callbacks;
};

// The client side's observer; a removed report reaches the program with IsRemoved true.
class ObserverIClient : public pelmo::actors::IObserver {
public:
    using TypeUser = IClient;

    ObserverIClient(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolRead& topicPoolRead,
                    std::vector<std::string> methods, IClient* userCallback);
    ObserverIClient(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolRead& topicPoolRead,
                    std::vector<std::string> methods, pelmo::actors::CallbackMap callbacks);
    ObserverIClient(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolRead& topicPoolRead,
                    std::vector<std::string> methods, pelmo::actors::SharedCallbacksPtr callbacks);

    std::string module() override { return "Probe"; }
    bool isService() override { return false; }
    void clearCallbacks() override;

private:
    void subscribe(pelmo::access::TopicPoolRead& topicPoolRead, const std::vector<std::string>& methods,
                   IClient* userCallback);
    // Reads m_callbacks, so that member has to be set first.
    void subscribe(pelmo::access::TopicPoolRead& topicPoolRead, const std::vector<std::string>& methods);

    pelmo::actors::SimpleActor& m_actor;
    pelmo::actors::SharedCallbacksPtr m_callbacks;
};

}  // namespace M_Probe
