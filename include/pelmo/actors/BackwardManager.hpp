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

    template <class Sender>
    static std::map<typename Sender::TypeUser*, ISenderPtr>& typeUser2senderMap();
    template <class Observer>
    static std::map<typename Observer::TypeUser*, IObserverPtr>& typeUser2observerMap();

    // In key order.
    template <typename Map>
    static std::vector<typename Map::key_type> keysOf(const Map& map)
    {
        std::vector<typename Map::key_type> keys;
        for (const auto& entry : map) {
            keys.push_back(entry.first);
        }
        return keys;
    }
    template <class Sender>
    void removeSender(typename Sender::TypeUser* senderUser, bool isService, const std::string& moduleName,
                      IfUnknown ifUnknown);
    template <class Observer>
    void removeObserver(typename Observer::TypeUser* observerUser, bool isService, const std::string& moduleName,
                        IfUnknown ifUnknown);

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
};

template <class Sender>
std::map<typename Sender::TypeUser*, ISenderPtr>& BackwardManager::typeUser2senderMap()
{
    static std::map<typename Sender::TypeUser*, ISenderPtr> s_typeUser2sender;
    return s_typeUser2sender;
}

template <class Observer>
std::map<typename Observer::TypeUser*, IObserverPtr>& BackwardManager::typeUser2observerMap()
{
    static std::map<typename Observer::TypeUser*, IObserverPtr> s_typeUser2observer;
    return s_typeUser2observer;
}

template <class Sender>
typename Sender::TypeUser* BackwardManager::createSender(const std::string& serviceName, int domain, bool isService,
                                                         const std::string& moduleName,
                                                         const std::vector<std::string>& methods,
                                                         const std::string& clientName)
{
    PELMO_TRACE() << "serviceName" << "==" << serviceName << ", " << "domain" << "==" << domain << ", "
                  << "isService" << "==" << isService << ", " << "moduleName" << "==" << moduleName << ", "
                  << "clientName" << "==" << clientName;
    Lock lock(m_mutex);
    logDeprecated("create");
    utils::log::debug() << "create sender by key api: " << moduleName;
    checkApiServiceName(serviceName);
    checkSenderType<Sender>();
    const ActorConfiguration config(moduleName, isService, domain, serviceName);
    SimpleActorPtr actor = createOrGetActor(lock, serviceName, domain, isService, moduleName);
    PELMO_ASSERT_MSG(actor, "Failed to create actor");
    ISenderPtr isender;
    try {
        isender = actor->createSender<Sender>(methods);
        PELMO_ASSERT_MSG(isender, "BackwardManager::createSender: could not create sender");
        if (!clientName.empty()) {
            actor->setClientName(clientName);
        }
    } catch (...) {
        if (isender) {
            actor->discardSender();
        }
        actor.reset();
        releaseUnusedActor(lock, config);
        throw;
    }
    auto* sender = dynamic_cast<Sender*>(isender.get());
    PELMO_ASSERT(sender);
    typename Sender::TypeUser* senderUser = sender;
    m_sender2actorConfig.emplace(isender, config);
    typeUser2senderMap<Sender>().emplace(senderUser, isender);
    return senderUser;
}

template <class Observer>
void BackwardManager::createObserver(const std::string& serviceName, int domain, bool isService,
                                     const std::string& moduleName, typename Observer::TypeUser* callbacks,
                                     const std::vector<std::string>& methods, const std::string& clientName)
{
    PELMO_TRACE() << "serviceName" << "==" << serviceName << ", " << "domain" << "==" << domain << ", "
                  << "isService" << "==" << isService << ", " << "moduleName" << "==" << moduleName << ", "
                  << "callbacks" << "==" << static_cast<const void*>(callbacks) << ", " << "clientName"
                  << "==" << clientName;
    Lock lock(m_mutex);
    logDeprecated("add", " Please note that it may be removed in future versions.");
    utils::log::debug() << "create observer by key api: " << serviceName << ", " << domain;
    checkApiServiceName(serviceName);
    checkObserverType<Observer>();
    const std::string name = interfaceNameApi(isService, moduleName);
    PELMO_ASSERT_MSG(callbacks, name + "ObsFactory::add*() called with Observer* == nullptr ?");
    // A second registration would hide the first from removal, which would then keep
    // calling the object for ever.
    PELMO_ASSERT_MSG(typeUser2observerMap<Observer>().count(callbacks) == 0 && !isBeingAdded(callbacks),
                     name + "ObsFactory::add*() called with an Observer* that is already added; an object can be "
                            "added only once, remove it before adding it again.");
    const ActorConfiguration config(moduleName, isService, domain, serviceName);
    SimpleActorPtr actor = createOrGetActor(lock, serviceName, domain, isService, moduleName);
    PELMO_ASSERT_MSG(actor, "Failed to create actor");
    IObserverPtr observer;
    m_beingAdded.push_back(callbacks);
    try {
        // The readers join the dispatcher, which waits for any callback that runs on it.
        BusyMark busy(*this, config);
        Unlocked unlocked(lock);
        observer = actor->createObserver<Observer>(*callbacks, methods);
        if (!clientName.empty() && !isService) {
            actor->setClientName(clientName);
        }
    } catch (...) {
        addingEnded(callbacks);
        if (observer) {
            detachObserver(lock, config, actor, observer);
        }
        actor.reset();
        releaseUnusedActor(lock, config);
        throw;
    }
    addingEnded(callbacks);
    m_observer2actorConfig.emplace(observer, config);
    typeUser2observerMap<Observer>().emplace(callbacks, observer);
}

template <class Sender>
void BackwardManager::removeSenderBySenderUser(typename Sender::TypeUser* senderUser, bool isService,
                                               const std::string& moduleName)
{
    PELMO_TRACE() << "senderUser" << "==" << static_cast<const void*>(senderUser) << ", " << "isService"
                  << "==" << isService << ", " << "moduleName" << "==" << moduleName;
    removeSender<Sender>(senderUser, isService, moduleName, IfUnknown::Fail);
}

template <class Observer>
void BackwardManager::removeObserverByObserverUser(typename Observer::TypeUser* observerUser, bool isService,
                                                   const std::string& moduleName)
{
    PELMO_TRACE() << "observerUser" << "==" << static_cast<const void*>(observerUser) << ", " << "isService"
                  << "==" << isService << ", " << "moduleName" << "==" << moduleName;
    removeObserver<Observer>(observerUser, isService, moduleName, IfUnknown::Fail);
}

template <class Sender>
void BackwardManager::removeSender(typename Sender::TypeUser* senderUser, bool isService,
                                   const std::string& moduleName, IfUnknown ifUnknown)
{
    Lock lock(m_mutex);
    logDeprecated("remove");
    utils::log::debug() << "RemoveSender By Sender User: " << moduleName;
    checkSenderType<Sender>();
    // The messages name the factory the program called: the one of the interface it sends.
    const std::string name = interfaceNameApi(!isService, moduleName);
    auto& senders = typeUser2senderMap<Sender>();
    if (ifUnknown == IfUnknown::Skip && senders.find(senderUser) == senders.end()) {
        return;
    }
    PELMO_ASSERT_MSG(senderUser, name + "Factory::remove()" + " called with Sender* == nullptr ?");
    PELMO_ASSERT_MSG(typeUser2senderMap<Sender>().find(senderUser) != typeUser2senderMap<Sender>().end(),
                     name + "Factory::remove()" + " called with Sender* not received from " + name +
                         "Factory::create() before? (or removed twice?)");
    const ISenderPtr sender = senders.find(senderUser)->second;
    PELMO_ASSERT_MSG(sender, "Sender not found");
    const ActorConfiguration config = m_sender2actorConfig.at(sender);
    utils::log::debug() << "called ...remove() on " << config;
    PELMO_ASSERT(config.isService == isService);
    PELMO_ASSERT(config.module == moduleName);
    checkRemovalAllowed(config.domain, name + "Factory::remove()");
    if (isBusy(config)) {
        // The state may change meanwhile: look again from the start.
        waitWhileBusy(lock, config, name + "Factory::remove()");
        lock.unlock();
        removeSender<Sender>(senderUser, isService, moduleName, ifUnknown);
        return;
    }
    m_sender2actorConfig.erase(sender);
    senders.erase(senderUser);
    senderRemoved(lock, config);
}

template <class Observer>
void BackwardManager::removeObserver(typename Observer::TypeUser* observerUser, bool isService,
                                     const std::string& moduleName, IfUnknown ifUnknown)
{
    Lock lock(m_mutex);
    logDeprecated("remove");
    utils::log::debug() << "Remove Observer By Observer User: " << moduleName;
    checkObserverType<Observer>();
    const std::string name = interfaceNameApi(isService, moduleName);
    auto& observers = typeUser2observerMap<Observer>();
    if (ifUnknown == IfUnknown::Skip && observers.find(observerUser) == observers.end()) {
        return;
    }
    PELMO_ASSERT_MSG(observerUser, name + "ObsFactory::remove()" + " called with Observer* == nullptr ?");
    PELMO_ASSERT_MSG(typeUser2observerMap<Observer>().find(observerUser) != typeUser2observerMap<Observer>().end(),
                     name + "ObsFactory::remove()" + " called with Observer* not given to " + name +
                         "ObsFactory::add*() before? (or removed twice?)");
    const IObserverPtr observer = observers.find(observerUser)->second;
    PELMO_ASSERT_MSG(observer, "removeObserverByObserverUser: observer not found");
    const ActorConfiguration config = m_observer2actorConfig.at(observer);
    utils::log::debug() << "called Obs...remove() on " << config;
    PELMO_ASSERT(config.isService == isService);
    PELMO_ASSERT(config.module == moduleName);
    checkRemovalAllowed(config.domain, name + "ObsFactory::remove()");
    if (isBusy(config)) {
        waitWhileBusy(lock, config, name + "ObsFactory::remove()");
        lock.unlock();
        removeObserver<Observer>(observerUser, isService, moduleName, ifUnknown);
        return;
    }
    m_observer2actorConfig.erase(observer);
    observers.erase(observerUser);
    observerRemoved(lock, observer, config);
}

template <class Sender>
void BackwardManager::shutdownSenders(bool isService, const std::string& moduleName)
{
    PELMO_TRACE() << "isService" << "==" << isService << ", " << "moduleName" << "==" << moduleName;
    std::vector<typename Sender::TypeUser*> senderUsers;
    {
        Lock lock(m_mutex);
        logDeprecated("shutdown");
        utils::log::debug() << "Shutdown senders: " << moduleName;
        checkSenderType<Sender>();
        senderUsers = keysOf(typeUser2senderMap<Sender>());
    }
    // One removal after the other, each taking the mutex for itself, so that none waits with
    // it held; a sender that another thread removed meanwhile is passed over.
    for (auto* senderUser : senderUsers) {
        removeSender<Sender>(senderUser, isService, moduleName, IfUnknown::Skip);
    }
}

template <class Observer>
void BackwardManager::shutdownObservers(bool isService, const std::string& moduleName)
{
    PELMO_TRACE() << "isService" << "==" << isService << ", " << "moduleName" << "==" << moduleName;
    std::vector<typename Observer::TypeUser*> observerUsers;
    {
        Lock lock(m_mutex);
        logDeprecated("shutdown");
        utils::log::debug() << "shutdown observers: " << moduleName;
        checkObserverType<Observer>();
        observerUsers = keysOf(typeUser2observerMap<Observer>());
    }
    for (auto* observerUser : observerUsers) {
        removeObserver<Observer>(observerUser, isService, moduleName, IfUnknown::Skip);
    }
}

template <class Observer>
std::string BackwardManager::getSource(bool isService, const std::string& moduleName)
{
    PELMO_TRACE() << "isService" << "==" << isService << ", " << "moduleName" << "==" << moduleName;
    utils::log::warn() << "getSource(): You are using the deprecated C-Style API. "
                       << "It is recommended to upgrade to the new object-oriented API. "
                       << "Please note that it may be removed in future versions. "
                       << "Use pelmo::actors::CallbackInfo::current(); instead.";
    const CallbackInfo info = SessionManager::instance().callbackInfo();
    const bool isToServiceReal = info.isFromClient;
    if (isService != isToServiceReal) {
        utils::log::warn() << "getSource() was called on ObsFactory of " << interfaceNameApi(isService, moduleName)
                           << " but callback right now is sending data to "
                           << serviceClientNameApi(isToServiceReal, moduleName) << ". Probably one should use \""
                           << interfaceNameApi(isToServiceReal, moduleName) << "ObsFactory\" instead of \""
                           << interfaceNameApi(isService, moduleName) << "ObsFactory\", to remove this warning.";
    }
    return isToServiceReal ? info.clientName : info.serviceName;
}

}  // namespace pelmo::actors
