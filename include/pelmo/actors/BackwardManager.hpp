#pragma once

#include "pelmo/actors/ActorConfiguration.hpp"
#include "pelmo/actors/Assertion.hpp"
#include "pelmo/actors/IObserver.hpp"
#include "pelmo/actors/ISender.hpp"
#include "pelmo/actors/Key.hpp"
#include "pelmo/actors/ServiceName.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SessionManager.hpp"
#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/utils/Logger.hpp"

#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace pelmo::actors {

// The process-wide keeper behind every module's deprecated factory interface, which hands out
// and takes back plain pointers instead of endpoint objects. It owns one session per domain of
// its own, the actor of every configuration in use, and the configuration of every sender and
// observer it made, and closes a domain's session when its last actor is gone.
//
// No operation keeps the keeper's mutex while it makes a session, adds or removes readers, or
// waits for an actor or a session to be released: all of these wait for a dispatcher thread,
// whose callbacks may call into the keeper. A configuration whose actor is being given an
// observer, detached or retired stays marked busy meanwhile, and other calls on it wait, so
// that none of them sees the actor half done.
class BackwardManager {
public:
    // Callers obtain SessionManager::instance() first; the keeper does so too, so that the
    // session manager outlives it.
    static BackwardManager& instance();

    BackwardManager(const BackwardManager&) = delete;
    BackwardManager(BackwardManager&&) = delete;
    BackwardManager& operator=(const BackwardManager&) = delete;
    BackwardManager& operator=(BackwardManager&&) = delete;

    // No session, actor, sender or observer is recorded.
    bool isClean() const;
    SessionImplPtr createOrGetSession_(int domain);

    // isService is always the side of the actor: a service actor sends the IClient operations
    // and receives the IService ones.
    template <class Sender>
    typename Sender::TypeUser* createSender(const std::string& serviceName, int domain, bool isService,
                                            const std::string& moduleName, const std::vector<std::string>& methods,
                                            const std::string& clientName);
    // callbacks stays the program's; it must live until its removal returns.
    template <class Observer>
    void createObserver(const std::string& serviceName, int domain, bool isService, const std::string& moduleName,
                        typename Observer::TypeUser* callbacks, const std::vector<std::string>& methods,
                        const std::string& clientName);
    template <class Sender>
    void removeSenderBySenderUser(typename Sender::TypeUser* senderUser, bool isService,
                                  const std::string& moduleName);
    // Once this returns the program's object receives no further call.
    template <class Observer>
    void removeObserverByObserverUser(typename Observer::TypeUser* observerUser, bool isService,
                                      const std::string& moduleName);
    template <class Sender>
    void shutdownSenders(bool isService, const std::string& moduleName);
    template <class Observer>
    void shutdownObservers(bool isService, const std::string& moduleName);
    // Takes no lock of the keeper: it only reads the calling thread's callback information.
    template <class Observer>
    std::string getSource(bool isService, const std::string& moduleName);

private:
    using Lock = std::unique_lock<std::recursive_mutex>;
    enum class IfUnknown { Fail, Skip };
    // Releases the held mutex for its lifetime; the mutex is taken again on every way out.
    class Unlocked {
    public:
        explicit Unlocked(Lock& lock) : m_lock(lock) { m_lock.unlock(); }
        ~Unlocked() { m_lock.lock(); }
        Unlocked(const Unlocked&) = delete;
        Unlocked& operator=(const Unlocked&) = delete;

    private:
        Lock& m_lock;
    };
    // Marks a configuration busy for its lifetime; made and ended with the mutex held.
    class BusyMark {
    public:
        BusyMark(BackwardManager& keeper, const ActorConfiguration& config);
        ~BusyMark();
        BusyMark(const BusyMark&) = delete;
        BusyMark& operator=(const BusyMark&) = delete;

    private:
        BackwardManager& m_keeper;
        ActorConfiguration m_config;
    };

    BackwardManager();
    ~BackwardManager();

    // The program's objects of one module class, by the address of their interface.
    using SenderUsers = std::map<const void*, ISenderPtr>;
    using ObserverUsers = std::map<const void*, IObserverPtr>;
    using SenderUserOf = const void* (*)(const ISenderPtr& sender);

    template <class Sender>
    static const void* senderUserOf(const ISenderPtr& sender)
    {
        auto* typed = dynamic_cast<Sender*>(sender.get());
        PELMO_ASSERT(typed);
        return static_cast<typename Sender::TypeUser*>(typed);
    }

    const void* createSenderOf(const std::type_info& type, const std::string& serviceName, int domain,
                               bool isService, const std::string& moduleName, const std::vector<std::string>& methods,
                               const std::string& clientName, SimpleActor::SenderMaker makeSender,
                               SenderUserOf senderUserOf);
    void createObserverOf(const std::type_info& type, const std::string& serviceName, int domain, bool isService,
                          const std::string& moduleName, const void* callbacks, const std::vector<std::string>& methods,
                          const std::string& clientName, const SimpleActor::ObserverMaker& makeObserver);
    void removeSenderOf(const std::type_info& type, const void* senderUser, bool isService,
                        const std::string& moduleName, IfUnknown ifUnknown);
    void removeObserverOf(const std::type_info& type, const void* observerUser, bool isService,
                          const std::string& moduleName, IfUnknown ifUnknown);
    void shutdownSendersOf(const std::type_info& type, bool isService, const std::string& moduleName);
    void shutdownObserversOf(const std::type_info& type, bool isService, const std::string& moduleName);
    std::string sourceOf(bool isService, const std::string& moduleName);

    SessionImplPtr findSession(int domain);
    SessionImplPtr createOrGetSession(Lock& lock, int domain);
    // Waits while the configuration is busy.
    SimpleActorPtr createOrGetActor(Lock& lock, const std::string& serviceName, int domain, bool isService,
                                    const std::string& moduleName);
    // Refuses, before anything changes, a removal from inside a callback of the domain's
    // session: its waits would wait for that very thread.
    void checkRemovalAllowed(int domain, const std::string& operation);
    // Waits until the configuration is no longer busy; refuses inside a callback of the
    // domain's session, whose dispatcher thread the busy call may be waiting for.
    void waitWhileBusy(Lock& lock, const ActorConfiguration& config, const std::string& operation);
    // The steps after a sender's records are gone: stop the actor writing, and retire it when
    // no observer of the program is left on it.
    void senderRemoved(Lock& lock, const ActorConfiguration& config);
    // The steps after an observer's records are gone: detach it from the actor at once, and
    // retire the actor when no sender is left on it.
    void observerRemoved(Lock& lock, const IObserverPtr& observer, const ActorConfiguration& config);
    // After a failed creation: retires an actor that nothing of the program stands on.
    void releaseUnusedActor(Lock& lock, const ActorConfiguration& config);
    void retireActor(Lock& lock, const ActorConfiguration& config, SimpleActorPtr actor);
    void detachObserver(Lock& lock, const ActorConfiguration& config, const SimpleActorPtr& actor,
                        const IObserverPtr& observer);
    bool hasObserverOf(const ActorConfiguration& config) const;
    bool hasSenderOf(const ActorConfiguration& config) const;
    bool isBusy(const ActorConfiguration& config) const;
    bool isBeingAdded(const void* callbacks) const;
    void addingEnded(const void* callbacks);
    void removeSessionIfEmpty(Lock& lock, int domain);
    void checkIfEmpty(Lock& lock);
    void logDeprecated(const char* operation,
                       const char* closing = "Please note that it may be removed in future versions.");

    mutable std::recursive_mutex m_mutex;
    // Signalled whenever a configuration stops being busy.
    std::condition_variable_any m_busyEnded;
    std::map<int, SessionImplPtr> m_domain2session;
    std::map<ActorConfiguration, SimpleActorPtr> m_config2actor;
    std::map<IObserverPtr, ActorConfiguration> m_observer2actorConfig;
    std::map<ISenderPtr, ActorConfiguration> m_sender2actorConfig;
    // Configurations whose actor is being given an observer, detached or retired outside the
    // mutex.
    std::vector<ActorConfiguration> m_busy;
    // The program objects whose observers are being made outside the mutex.
    std::vector<const void*> m_beingAdded;
    std::map<std::type_index, SenderUsers> m_senderUsers;
    std::map<std::type_index, ObserverUsers> m_observerUsers;
};

// The templates only name the module class: everything else is done once, for every module,
// by the non-template halves, which know a program object only as the address of its
// interface (TypeUser*).

template <class Sender>
typename Sender::TypeUser* BackwardManager::createSender(const std::string& serviceName, int domain, bool isService,
                                                         const std::string& moduleName,
                                                         const std::vector<std::string>& methods,
                                                         const std::string& clientName)
{
    checkSenderType<Sender>();
    const void* senderUser = createSenderOf(typeid(Sender), serviceName, domain, isService, moduleName, methods,
                                            clientName, &SimpleActor::makeSender<Sender>, &senderUserOf<Sender>);
    return static_cast<typename Sender::TypeUser*>(const_cast<void*>(senderUser));
}

template <class Observer>
void BackwardManager::createObserver(const std::string& serviceName, int domain, bool isService,
                                     const std::string& moduleName, typename Observer::TypeUser* callbacks,
                                     const std::vector<std::string>& methods, const std::string& clientName)
{
    checkObserverType<Observer>();
    createObserverOf(typeid(Observer), serviceName, domain, isService, moduleName, callbacks, methods, clientName,
                     [callbacks, &methods](SimpleActor& actor, access::TopicPoolRead& topicPoolRead) -> IObserverPtr {
                         return std::make_shared<Observer>(actor, topicPoolRead, methods, callbacks);
                     });
}

template <class Sender>
void BackwardManager::removeSenderBySenderUser(typename Sender::TypeUser* senderUser, bool isService,
                                               const std::string& moduleName)
{
    checkSenderType<Sender>();
    removeSenderOf(typeid(Sender), senderUser, isService, moduleName, IfUnknown::Fail);
}

template <class Observer>
void BackwardManager::removeObserverByObserverUser(typename Observer::TypeUser* observerUser, bool isService,
                                                   const std::string& moduleName)
{
    checkObserverType<Observer>();
    removeObserverOf(typeid(Observer), observerUser, isService, moduleName, IfUnknown::Fail);
}

template <class Sender>
void BackwardManager::shutdownSenders(bool isService, const std::string& moduleName)
{
    checkSenderType<Sender>();
    shutdownSendersOf(typeid(Sender), isService, moduleName);
}

template <class Observer>
void BackwardManager::shutdownObservers(bool isService, const std::string& moduleName)
{
    checkObserverType<Observer>();
    shutdownObserversOf(typeid(Observer), isService, moduleName);
}

template <class Observer>
std::string BackwardManager::getSource(bool isService, const std::string& moduleName)
{
    return sourceOf(isService, moduleName);
}

}  // namespace pelmo::actors
