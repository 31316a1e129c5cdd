/*
 * Keeps the sessions, actors, senders and observers made through the deprecated C-style calls, so
 * that a later call with only a raw pointer can find and end them. Creating goes from domain to
 * session to actor to sender or observer. Removing goes back the same way: the last user of a
 * configuration retires its actor, and the last actor of a domain ends its session. The records
 * share m_mutex, which is given up around steps that may wait for a dispatcher. Meanwhile a
 * BusyMark holds back other calls for the same configuration, and whatever was read before such a
 * gap must be looked up again.
 */
#include "pelmo/actors/BackwardManager.hpp"

#include "pelmo/actors/ReleaseElsewhere.hpp"
#include "pelmo/utils/containerOutput.hpp"

#include <algorithm>
#include <utility>

namespace pelmo::actors {

namespace log = pelmo::utils::log;
using pelmo::utils::container::operator<<;

namespace {

// Shuts a session down and waits until the caller's reference is the only one left, then lets
// it go. Inside a callback of another session whose dispatcher this session's already waits
// for, the end goes on on a thread of its own, refused before its first step: a shutdown begun
// and not waited for would let the session end on its own dispatcher thread.
void endSession(SessionImplPtr session, const std::string& operation)
{
    try {
        const access::DispatcherWait wait = session->waitFor(operation);
        session->requestShutdown();
        SessionImpl::waitUntilSoleOwner(session, operation);
    } catch (const access::WaitCycleError&) {
        // The session is moved into the task, so this thread keeps no reference that
        // waitUntilSoleOwner would wait for. The registry is swept there too, because the caller's
        // own sweep may run before this end is over.
        releaseAfterRefusedWait(operation, [session = std::move(session), operation]() mutable {
            session->requestShutdown();
            SessionImpl::waitUntilSoleOwner(session, operation);
            session.reset();
            SessionManager::instance().removeExpiredSessions();
        });
    }
}

}  // namespace

// The static is made on the first call, and the language lets only one thread make it while others
// wait.
BackwardManager& BackwardManager::instance()
{
    PELMO_TRACE();
    static BackwardManager s_instance;
    return s_instance;
}

BackwardManager::BackwardManager()
{
    PELMO_TRACE();
    // Made before the keeper is complete, so destroyed after it: the destructor still sweeps
    // the session registry.
    SessionManager::instance();
}

BackwardManager::~BackwardManager()
{
    PELMO_TRACE();
    // Taken over, so that the work below runs without the mutex, which dispatcher callbacks
    // may still be waiting for.
    std::map<int, SessionImplPtr> sessions;
    std::map<ActorConfiguration, SimpleActorPtr> actors;
    std::map<IObserverPtr, ActorConfiguration> observers;
    std::map<ISenderPtr, ActorConfiguration> senders;
    {
        Lock lock(m_mutex);
        sessions.swap(m_domain2session);
        actors.swap(m_config2actor);
        observers.swap(m_observer2actorConfig);
        senders.swap(m_sender2actorConfig);
        m_senderUsers.clear();
        m_observerUsers.clear();
    }
    // One domain is finished completely before the next begins, and each pass erases only the
    // entries of that domain, so the actors of the other sessions stay alive until their own turn.
    for (auto& [domain, session] : sessions) {
        session->requestShutdown();
        // The actors use their session's participant, so they must not outlive it; the
        // senders and observers refer to their actors, so they go before them. The actors are
        // not waited for: the session releases the last of them itself when it ends.
        for (auto it = senders.begin(); it != senders.end();) {
            it = it->second.domain == domain ? senders.erase(it) : std::next(it);
        }
        for (auto it = observers.begin(); it != observers.end();) {
            it = it->second.domain == domain ? observers.erase(it) : std::next(it);
        }
        for (auto it = actors.begin(); it != actors.end();) {
            it = it->first.domain == domain ? actors.erase(it) : std::next(it);
        }
        SessionImpl::waitUntilSoleOwner(session, "BackwardManager::~BackwardManager");
        session.reset();
    }
    SessionManager::instance().removeExpiredSessions();
    log::trace() << "BackwardManager destructed!";
}

// Marks a configuration as in work while the mutex is given up. Make it with the mutex held and
// declare it before the Unlocked: destruction runs in reverse, so the mutex is taken again before
// the destructor changes m_busy.
BackwardManager::BusyMark::BusyMark(BackwardManager& keeper, const ActorConfiguration& config)
    : m_keeper(keeper), m_config(config)
{
    m_keeper.m_busy.push_back(m_config);
}

BackwardManager::BusyMark::~BusyMark()
{
    // Erases one entry only, so a configuration marked twice stays busy until the second mark ends
    // too. All waiters are woken because they may wait for different configurations; each checks
    // its own again.
    m_keeper.m_busy.erase(std::find(m_keeper.m_busy.begin(), m_keeper.m_busy.end(), m_config));
    m_keeper.m_busyEnded.notify_all();
}

// Finds or makes the actor, lets it make the sender and records the sender twice: by its own
// pointer with the configuration, and by type and user pointer for removeSenderOf. The returned
// pointer is that second key, so the program must hand back exactly this one.
const void* BackwardManager::createSenderOf(const std::type_info& type, const std::string& serviceName, int domain,
                                            bool isService, const std::string& moduleName,
                                            const std::vector<std::string>& methods, const std::string& clientName,
                                            SimpleActor::SenderMaker makeSender, SenderUserOf senderUserOf)
{
    PELMO_TRACE() << "serviceName" << "==" << serviceName << ", " << "domain" << "==" << domain << ", "
                  << "isService" << "==" << isService << ", " << "moduleName" << "==" << moduleName << ", "
                  << "clientName" << "==" << clientName;
    Lock lock(m_mutex);
    logDeprecated("create");
    log::debug() << "create sender by key api: " << moduleName;
    checkApiServiceName(serviceName);
    const ActorConfiguration config(moduleName, isService, domain, serviceName);
    SimpleActorPtr actor = createOrGetActor(lock, serviceName, domain, isService, moduleName);
    PELMO_ASSERT_MSG(actor, "Failed to create actor");
    ISenderPtr isender;
    try {
        isender = actor->createSenderWith(makeSender, methods);
        PELMO_ASSERT_MSG(isender, "BackwardManager::createSender: could not create sender");
        if (!clientName.empty()) {
            actor->setClientName(clientName);
        }
    } catch (...) {
        // Empty when the making itself failed, and then there is nothing to discard. It is set
        // when a later step such as setClientName threw.
        if (isender) {
            actor->discardSender();
        }
        // Dropped before the release, because retireActor waits for the actor's end and a
        // reference held here would be one more in its way.
        actor.reset();
        releaseUnusedActor(lock, config);
        throw;
    }
    const void* senderUser = senderUserOf(isender);
    m_sender2actorConfig.emplace(isender, config);
    m_senderUsers[type].emplace(senderUser, isender);
    return senderUser;
}

// Works like createSenderOf, but gives the mutex up while the readers are made. For that time the
// object stands in m_beingAdded and the configuration in m_busy. The records are written only
// after success, so a failed call leaves no entry behind.
void BackwardManager::createObserverOf(const std::type_info& type, const std::string& serviceName, int domain,
                                       bool isService, const std::string& moduleName, const void* callbacks,
                                       const std::vector<std::string>& methods, const std::string& clientName,
                                       const SimpleActor::ObserverMaker& makeObserver)
{
    PELMO_TRACE() << "serviceName" << "==" << serviceName << ", " << "domain" << "==" << domain << ", "
                  << "isService" << "==" << isService << ", " << "moduleName" << "==" << moduleName << ", "
                  << "callbacks" << "==" << callbacks << ", " << "clientName" << "==" << clientName;
    Lock lock(m_mutex);
    logDeprecated("add", " Please note that it may be removed in future versions.");
    log::debug() << "create observer by key api: " << serviceName << ", " << domain;
    checkApiServiceName(serviceName);
    const std::string name = interfaceNameApi(isService, moduleName);
    PELMO_ASSERT_MSG(callbacks, name + "ObsFactory::add*() called with Observer* == nullptr ?");
    // A second registration would hide the first from removal, which would then keep
    // calling the object for ever.
    PELMO_ASSERT_MSG(m_observerUsers[type].count(callbacks) == 0 && !isBeingAdded(callbacks),
                     name + "ObsFactory::add*() called with an Observer* that is already added; an object can be "
                            "added only once, remove it before adding it again.");
    const ActorConfiguration config(moduleName, isService, domain, serviceName);
    SimpleActorPtr actor = createOrGetActor(lock, serviceName, domain, isService, moduleName);
    PELMO_ASSERT_MSG(actor, "Failed to create actor");
    IObserverPtr observer;
    // Noted before the mutex is given up: m_observerUsers gets the pointer only at the end, and
    // until then a second add of the same object on another thread is refused by this list alone.
    m_beingAdded.push_back(callbacks);
    try {
        // The readers join the dispatcher, which waits for any callback that runs on it.
        BusyMark busy(*this, config);
        Unlocked unlocked(lock);
        observer = actor->createObserverWith(makeObserver, methods, false);
        if (!clientName.empty() && !isService) {
            actor->setClientName(clientName);
        }
    } catch (...) {
        // By now the scope above has ended, so the mutex is held again and the busy mark is gone.
        addingEnded(callbacks);
        // The observer was made and a later step failed. Its readers may already be delivering, so
        // they are closed before the exception gives the callback object back to the caller.
        if (observer) {
            detachObserver(lock, config, actor, observer);
        }
        actor.reset();
        releaseUnusedActor(lock, config);
        throw;
    }
    addingEnded(callbacks);
    m_observer2actorConfig.emplace(observer, config);
    m_observerUsers[type].emplace(callbacks, observer);
}

// Checks everything before the first erase, so a refused removal leaves the records as they were.
// With IfUnknown::Skip an unknown pointer returns silently; otherwise it fails an assertion, as a
// null pointer does.
void BackwardManager::removeSenderOf(const std::type_info& type, const void* senderUser, bool isService,
                                     const std::string& moduleName, IfUnknown ifUnknown)
{
    PELMO_TRACE() << "senderUser" << "==" << senderUser << ", " << "isService" << "==" << isService << ", "
                  << "moduleName" << "==" << moduleName;
    Lock lock(m_mutex);
    logDeprecated("remove");
    log::debug() << "RemoveSender By Sender User: " << moduleName;
    // The messages name the factory the program called: the one of the interface it sends.
    const std::string name = interfaceNameApi(!isService, moduleName);
    auto& senders = m_senderUsers[type];
    const auto found = senders.find(senderUser);
    if (ifUnknown == IfUnknown::Skip && found == senders.end()) {
        return;
    }
    PELMO_ASSERT_MSG(senderUser, name + "Factory::remove()" + " called with Sender* == nullptr ?");
    PELMO_ASSERT_MSG(found != senders.end(), name + "Factory::remove()" + " called with Sender* not received from " +
                                                 name + "Factory::create() before? (or removed twice?)");
    const ISenderPtr sender = found->second;
    PELMO_ASSERT_MSG(sender, "Sender not found");
    // A copy, since the map entry it comes from is erased below while the configuration is still
    // needed to find the actor and the session.
    const ActorConfiguration config = m_sender2actorConfig.at(sender);
    log::debug() << "called ...remove() on " << config;
    PELMO_ASSERT(config.isService == isService);
    PELMO_ASSERT(config.module == moduleName);
    checkRemovalAllowed(config.domain, name + "Factory::remove()");
    if (isBusy(config)) {
        // The state may change meanwhile: look again from the start.
        waitWhileBusy(lock, config, name + "Factory::remove()");
        // The repeated call takes the mutex for itself. Kept locked here, it would be held twice
        // by this thread, and giving it up once for a wait would not free it for the others.
        lock.unlock();
        removeSenderOf(type, senderUser, isService, moduleName, ifUnknown);
        return;
    }
    // Both records go before senderRemoved, which gives the mutex up on its way: another thread
    // that removes the same sender then finds it unknown instead of retiring the actor a second
    // time.
    m_sender2actorConfig.erase(sender);
    senders.erase(senderUser);
    senderRemoved(lock, config);
}

// The counterpart of removeSenderOf for observers, with the same order: check, wait while the
// configuration is busy and start again, forget the records, then take down what is no longer
// used.
void BackwardManager::removeObserverOf(const std::type_info& type, const void* observerUser, bool isService,
                                       const std::string& moduleName, IfUnknown ifUnknown)
{
    PELMO_TRACE() << "observerUser" << "==" << observerUser << ", " << "isService" << "==" << isService << ", "
                  << "moduleName" << "==" << moduleName;
    Lock lock(m_mutex);
    logDeprecated("remove");
    log::debug() << "Remove Observer By Observer User: " << moduleName;
    const std::string name = interfaceNameApi(isService, moduleName);
    auto& observers = m_observerUsers[type];
    const auto found = observers.find(observerUser);
    if (ifUnknown == IfUnknown::Skip && found == observers.end()) {
        return;
    }
    PELMO_ASSERT_MSG(observerUser, name + "ObsFactory::remove()" + " called with Observer* == nullptr ?");
    PELMO_ASSERT_MSG(found != observers.end(), name + "ObsFactory::remove()" +
                                                   " called with Observer* not given to " + name +
                                                   "ObsFactory::add*() before? (or removed twice?)");
    // This copy keeps the observer alive after its records are erased, until observerRemoved has
    // dealt with its readers and callbacks.
    const IObserverPtr observer = found->second;
    PELMO_ASSERT_MSG(observer, "removeObserverByObserverUser: observer not found");
    const ActorConfiguration config = m_observer2actorConfig.at(observer);
    log::debug() << "called Obs...remove() on " << config;
    PELMO_ASSERT(config.isService == isService);
    PELMO_ASSERT(config.module == moduleName);
    checkRemovalAllowed(config.domain, name + "ObsFactory::remove()");
    if (isBusy(config)) {
        waitWhileBusy(lock, config, name + "ObsFactory::remove()");
        lock.unlock();
        removeObserverOf(type, observerUser, isService, moduleName, ifUnknown);
        return;
    }
    // Erased first because later steps judge by these records: hasObserverOf must no longer count
    // an observer that is going.
    m_observer2actorConfig.erase(observer);
    observers.erase(observerUser);
    observerRemoved(lock, observer, config);
}

namespace {

// In key order.
template <typename Map>
std::vector<typename Map::key_type> keysOf(const Map& map)
{
    std::vector<typename Map::key_type> keys;
    for (const auto& entry : map) {
        keys.push_back(entry.first);
    }
    return keys;
}

}  // namespace

// Removes all senders recorded under the type at the moment of the call. The keys are copied,
// since each removal erases from the very map they come from; a sender added after the copy stays.
void BackwardManager::shutdownSendersOf(const std::type_info& type, bool isService, const std::string& moduleName)
{
    PELMO_TRACE() << "isService" << "==" << isService << ", " << "moduleName" << "==" << moduleName;
    std::vector<const void*> senderUsers;
    {
        Lock lock(m_mutex);
        logDeprecated("shutdown");
        log::debug() << "Shutdown senders: " << moduleName;
        senderUsers = keysOf(m_senderUsers[type]);
    }
    // One removal after the other, each taking the mutex for itself, so that none waits with
    // it held; a sender that another thread removed meanwhile is passed over.
    for (const void* senderUser : senderUsers) {
        removeSenderOf(type, senderUser, isService, moduleName, IfUnknown::Skip);
    }
}

// Works like shutdownSendersOf: a copy of the keys is taken under the mutex, then each observer is
// removed on its own and one already gone is skipped.
void BackwardManager::shutdownObserversOf(const std::type_info& type, bool isService, const std::string& moduleName)
{
    PELMO_TRACE() << "isService" << "==" << isService << ", " << "moduleName" << "==" << moduleName;
    std::vector<const void*> observerUsers;
    {
        Lock lock(m_mutex);
        logDeprecated("shutdown");
        log::debug() << "shutdown observers: " << moduleName;
        observerUsers = keysOf(m_observerUsers[type]);
    }
    for (const void* observerUser : observerUsers) {
        removeObserverOf(type, observerUser, isService, moduleName, IfUnknown::Skip);
    }
}

// Names the sending side of the callback being served. The direction comes from the callback and
// not from the argument, which only decides on the warning: with isService false and a callback
// from a client, the warning is logged and the client's name is still returned.
std::string BackwardManager::sourceOf(bool isService, const std::string& moduleName)
{
    PELMO_TRACE() << "isService" << "==" << isService << ", " << "moduleName" << "==" << moduleName;
    log::warn() << "getSource(): You are using the deprecated C-Style API. "
                << "It is recommended to upgrade to the new object-oriented API. "
                << "Please note that it may be removed in future versions. "
                << "Use pelmo::actors::CallbackInfo::current(); instead.";
    const CallbackInfo info = SessionManager::instance().callbackInfo();
    const bool isToServiceReal = info.isFromClient;
    if (isService != isToServiceReal) {
        log::warn() << "getSource() was called on ObsFactory of " << interfaceNameApi(isService, moduleName)
                    << " but callback right now is sending data to "
                    << serviceClientNameApi(isToServiceReal, moduleName) << ". Probably one should use \""
                    << interfaceNameApi(isToServiceReal, moduleName) << "ObsFactory\" instead of \""
                    << interfaceNameApi(isService, moduleName) << "ObsFactory\", to remove this warning.";
    }
    return isToServiceReal ? info.clientName : info.serviceName;
}

// Looks at the four records only. A session that removeSessionIfEmpty has already forgotten may
// still be ending when this returns true.
bool BackwardManager::isClean() const
{
    Lock lock(m_mutex);
    return m_domain2session.empty() && m_config2actor.empty() && m_observer2actorConfig.empty() &&
           m_sender2actorConfig.empty();
}

// For callers that do not hold the mutex. It may be given up and taken again inside while a
// session is started.
SessionImplPtr BackwardManager::createOrGetSession_(int domain)
{
    Lock lock(m_mutex);
    return createOrGetSession(lock, domain);
}

// Returns null for a domain without a session and never opens one. Methods that already hold
// m_mutex call it too, so it relies on a mutex that the same thread may lock again.
SessionImplPtr BackwardManager::findSession(int domain)
{
    PELMO_TRACE() << "domain" << "==" << domain;
    Lock lock(m_mutex);
    const auto found = m_domain2session.find(domain);
    return found == m_domain2session.end() ? nullptr : found->second;
}

// Returns the recorded session of the domain or starts one. The mutex is given up while it starts,
// so the caller must check again whatever it read before the call.
SessionImplPtr BackwardManager::createOrGetSession(Lock& lock, int domain)
{
    log::debug() << "CreateOrGet sesstion on domain: " << domain;
    if (m_domain2session.count(domain) != 0) {
        log::info() << "Found session for domain " << domain << ", reuse session ...";
        return findSession(domain);
    }
    log::info() << "No session for domain " << domain << " found, create new Session ...";
    SessionImplPtr created;
    {
        // Starting a session adds readers to its dispatcher.
        Unlocked unlocked(lock);
        created = SessionImpl::create(domain, false);
    }
    // An existing entry is not replaced. If two threads both start a session for domain 5 and the
    // other records its own first, this returns false, the session made here is ended, and the
    // repeated call finds the other's.
    if (m_domain2session.emplace(domain, created).second) {
        return created;
    }
    // Another call opened the domain meanwhile; this one's session ends unused.
    {
        Unlocked unlocked(lock);
        endSession(std::move(created), "BackwardManager::createOrGetSession");
    }
    return createOrGetSession(lock, domain);
}

// Gives the one actor of a configuration, shared by its senders and observers. On return the mutex
// is held and the configuration is not busy, so the caller can go on without another check. Null
// means that the session's actor and the recorded one differ; both callers assert against it.
SimpleActorPtr BackwardManager::createOrGetActor(Lock& lock, const std::string& serviceName, int domain,
                                                 bool isService, const std::string& moduleName)
{
    log::debug() << "Create or get actor: " << "serviceName" << "==" << serviceName << ", " << "domain" << "=="
                 << domain << ", " << "isService" << "==" << isService << ", " << "moduleName" << "=="
                 << moduleName;
    checkApiServiceName(serviceName);
    const ActorConfiguration config(moduleName, isService, domain, serviceName);
    // Until its retirement ends, the session still lists the old actor and would hand it out.
    waitWhileBusy(lock, config, "BackwardManager::createOrGetActor");
    SessionImplPtr session = createOrGetSession(lock, domain);
    // Making the session let other calls in: the configuration may have become busy.
    if (isBusy(config)) {
        // Let go before waiting again: a reference kept here would hold up whoever waits to be the
        // session's sole owner.
        session.reset();
        return createOrGetActor(lock, serviceName, domain, isService, moduleName);
    }
    // From here to the record below the mutex stays held, so no other call can record an actor for
    // this configuration in between.
    SimpleActorPtr actor = session->createOrFindActor(serviceName, isService, moduleName);
    const auto recorded = m_config2actor.find(config);
    if (recorded != m_config2actor.end()) {
        if (recorded->second == actor) {
            return actor;
        }
        log::error() << "BackwardManager::createOrGetActor: could not retrieve actor using actor configuration";
        return nullptr;
    }
    m_config2actor.emplace(config, actor);
    return actor;
}

// Has the domain's session check that the caller is not inside one of its own callbacks, since a
// removal waits for callbacks to finish and would there wait for itself. A domain without a
// session passes.
void BackwardManager::checkRemovalAllowed(int domain, const std::string& operation)
{
    if (SessionImplPtr session = findSession(domain)) {
        session->checkNotInOwnCallback(operation);
    }
}

// Returns with the mutex held and the configuration free. The wait gives the mutex up, so
// iterators and other findings from before are out of date. The loop is needed because a wake-up
// may concern another configuration, and the callback check comes before each wait.
void BackwardManager::waitWhileBusy(Lock& lock, const ActorConfiguration& config, const std::string& operation)
{
    while (isBusy(config)) {
        checkRemovalAllowed(config.domain, operation);
        m_busyEnded.wait(lock);
    }
}

// Goes through all entries, as the map is keyed by observer and several observers may share one
// configuration.
bool BackwardManager::hasObserverOf(const ActorConfiguration& config) const
{
    return std::any_of(m_observer2actorConfig.begin(), m_observer2actorConfig.end(),
                       [&](const auto& entry) { return entry.second == config; });
}

bool BackwardManager::hasSenderOf(const ActorConfiguration& config) const
{
    return std::any_of(m_sender2actorConfig.begin(), m_sender2actorConfig.end(),
                       [&](const auto& entry) { return entry.second == config; });
}

bool BackwardManager::isBusy(const ActorConfiguration& config) const
{
    return std::find(m_busy.begin(), m_busy.end(), config) != m_busy.end();
}

bool BackwardManager::isBeingAdded(const void* callbacks) const
{
    return std::find(m_beingAdded.begin(), m_beingAdded.end(), callbacks) != m_beingAdded.end();
}

// The pointer must be in the list, as an erase at its end is not allowed. createObserverOf ensures
// this by calling it once on either way out.
void BackwardManager::addingEnded(const void* callbacks)
{
    m_beingAdded.erase(std::find(m_beingAdded.begin(), m_beingAdded.end(), callbacks));
}

// Retires the actor unless a recorded observer still uses it; in that case only the sender is
// discarded, and the later removal of the observer retires the actor. Call it with the sender's
// records already erased.
void BackwardManager::senderRemoved(Lock& lock, const ActorConfiguration& config)
{
    if (SessionImplPtr session = findSession(config.domain)) {
        if (SimpleActorPtr actor = session->findActor(config.serviceName, config.isService, config.module)) {
            actor->discardSender();
            if (actor->hasObserver() && hasObserverOf(config)) {
                log::warn() << "There is still a observer, make sure to delete it too."
                            << " Consider using the new OO-Api.";
            } else {
                log::debug() << "Does not have a observer, we can shutdown the actor.";
                retireActor(lock, config, std::move(actor));
            }
        }
    }
    // The session reference above ended with its block. This matters because ending the session
    // waits until no other reference is left.
    removeSessionIfEmpty(lock, config.domain);
    checkIfEmpty(lock);
}

// The mirror of senderRemoved with one difference: while a sender remains, the actor lives on, so
// the observer must be detached from it at once.
void BackwardManager::observerRemoved(Lock& lock, const IObserverPtr& observer, const ActorConfiguration& config)
{
    if (SessionImplPtr session = findSession(config.domain)) {
        if (SimpleActorPtr actor = session->findActor(config.serviceName, config.isService, config.module)) {
            if (actor->hasSender()) {
                log::warn() << "The actor still has a sender, the observer will be deleted after sender is also "
                               "destoryed!"
                            << " Consider using the OO-Api.";
                // The program may delete its object once the call returns.
                detachObserver(lock, config, actor, observer);
            } else {
                retireActor(lock, config, std::move(actor));
            }
        }
    }
    removeSessionIfEmpty(lock, config.domain);
    checkIfEmpty(lock);
}

// Clean-up after a failed creation: retires the actor only if no recorded sender or observer uses
// it, so one that existed before the failed call stays. The caller must have dropped its own actor
// reference.
void BackwardManager::releaseUnusedActor(Lock& lock, const ActorConfiguration& config)
{
    if (hasSenderOf(config) || hasObserverOf(config)) {
        return;
    }
    // Inside a callback of the domain's session the retirement would wait for this very
    // thread; the actor then stays recorded for a later removal or the keeper's end.
    if (SessionImplPtr session = findSession(config.domain); session && session->isInOwnCallback()) {
        return;
    }
    const auto recorded = m_config2actor.find(config);
    if (recorded != m_config2actor.end()) {
        retireActor(lock, config, recorded->second);
    }
    removeSessionIfEmpty(lock, config.domain);
}

// Takes an actor out of the records, shuts it down and waits for its end. The caller should move
// its reference in, as another one kept would delay that end. The mutex is given up meanwhile and
// held again on return.
void BackwardManager::retireActor(Lock& lock, const ActorConfiguration& config, SimpleActorPtr actor)
{
    const auto recorded = m_config2actor.find(config);
    // Nothing is done for an actor that is no longer recorded, or when the configuration has a
    // different one by now.
    if (recorded == m_config2actor.end() || recorded->second != actor) {
        return;
    }
    // Forgotten before the mutex is given up; from then on the busy mark alone keeps
    // createOrGetActor from asking the session for this actor and removeSessionIfEmpty from ending
    // the session.
    m_config2actor.erase(recorded);
    const SessionImplPtr session = findSession(config.domain);
    BusyMark busy(*this, config);
    Unlocked unlocked(lock);
    try {
        actor->shutdown();
    } catch (const std::exception& e) {
        // Logged only, so that the references are still released below.
        log::error() << "BackwardManager: shutdown of actor failed: " << e.what();
    }
    // Where the session's dispatcher waits for the caller's, its next cleanup releases the
    // shut-down actor unseen: its end here would wait for that dispatcher.
    try {
        const access::DispatcherWait wait(session ? session->dispatcher().get() : nullptr,
                                          "BackwardManager::retireActor");
        // Fetched while the actor still exists, because the wait comes after this thread's last
        // reference is gone.
        const base::EndSignal::End end = actor->end();
        if (session) {
            session->discardActor(*actor);
        }
        actor.reset();
        end.wait();
    } catch (const access::WaitCycleError&) {
    }
    actor.reset();
}

// Cuts an observer off from an actor that stays. An error is logged and not passed on, so
// createObserverOf can still rethrow the failure that brought it here.
void BackwardManager::detachObserver(Lock& lock, const ActorConfiguration& config, const SimpleActorPtr& actor,
                                     const IObserverPtr& observer)
{
    BusyMark busy(*this, config);
    Unlocked unlocked(lock);
    try {
        actor->discardObserver();
        // Returns once no handler of these readers runs any more; the readers go, so that
        // nothing keeps receiving for an observer that no longer exists.
        actor->topicPoolRead().closeReaders();
        observer->clearCallbacks();
    } catch (const std::exception& e) {
        log::error() << "BackwardManager: detaching the observer failed: " << e.what();
    }
}

// Ends the domain's session once no actor needs it. Busy configurations count as well: if one of
// two actors in domain 7 is being retired, it has left m_config2actor already, and the removal of
// the other must not end the session under it. The retiring call checks again after its mark has
// ended.
void BackwardManager::removeSessionIfEmpty(Lock& lock, int domain)
{
    PELMO_TRACE() << "domain" << "==" << domain;
    log::trace() << "m_config2actor.size()" << "==" << m_config2actor.size();
    const auto inDomain = [domain](const ActorConfiguration& config) { return config.domain == domain; };
    if (std::any_of(m_config2actor.begin(), m_config2actor.end(),
                    [&](const auto& entry) { return inDomain(entry.first); }) ||
        std::any_of(m_busy.begin(), m_busy.end(), inDomain)) {
        return;
    }
    log::info() << "removing domain " << domain;
    const auto found = m_domain2session.find(domain);
    if (found != m_domain2session.end()) {
        // Forgotten first, so that a creation meanwhile opens a new session of the domain.
        SessionImplPtr session = std::move(found->second);
        m_domain2session.erase(found);
        Unlocked unlocked(lock);
        endSession(std::move(session), "BackwardManager::removeSessionIfEmpty");
        SessionManager::instance().removeExpiredSessions();
    }
    log::debug() << "BackwardManager-data:";
    log::debug() << "m_domain2session" << "==" << m_domain2session;
    log::debug() << "m_config2actor" << "==" << m_config2actor;
    log::debug() << "m_observer2actorConfig" << "==" << m_observer2actorConfig;
    log::debug() << "m_sender2actorConfig" << "==" << m_sender2actorConfig;
}

// Sweeps the session registry once more when nothing is recorded at all. The mutex is given up for
// the sweep, so the records may have changed when this returns.
void BackwardManager::checkIfEmpty(Lock& lock)
{
    PELMO_TRACE();
    if (!m_config2actor.empty() || !m_domain2session.empty() || !m_observer2actorConfig.empty() ||
        !m_sender2actorConfig.empty()) {
        return;
    }
    Unlocked unlocked(lock);
    SessionManager::instance().removeExpiredSessions();
}

void BackwardManager::logDeprecated(const char* operation, const char* closing)
{
    log::warn() << std::string(operation) + "(): You are using the deprecated C-Style API. "
                << "It is recommended to upgrade to the new object-oriented API. " << closing;
}

}  // namespace pelmo::actors
