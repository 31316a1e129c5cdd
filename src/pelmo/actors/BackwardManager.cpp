#include "pelmo/actors/BackwardManager.hpp"

#include "pelmo/utils/containerOutput.hpp"
#include "pelmo/utils/system.hpp"

#include <algorithm>
#include <utility>

namespace pelmo::actors {

namespace log = pelmo::utils::log;
using pelmo::utils::container::operator<<;

namespace {

// Polls until the caller's reference is the only one left; the session's cleanup on its
// dispatcher thread drops the session's reference to a shut-down actor.
void waitUntilSoleOwner(const SimpleActorPtr& actor)
{
    while (actor.use_count() > 1) {
        utils::system::msSleep(10);
    }
}

}  // namespace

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
    Lock lock(m_mutex);
    for (auto& [domain, session] : m_domain2session) {
        session->requestShutdown();
        // The actors use their session's participant, so they go first; the senders and
        // observers refer to their actors, so they go before them.
        for (auto it = m_sender2actorConfig.begin(); it != m_sender2actorConfig.end();) {
            it = it->second.domain == domain ? m_sender2actorConfig.erase(it) : std::next(it);
        }
        for (auto it = m_observer2actorConfig.begin(); it != m_observer2actorConfig.end();) {
            it = it->second.domain == domain ? m_observer2actorConfig.erase(it) : std::next(it);
        }
        for (auto it = m_config2actor.begin(); it != m_config2actor.end();) {
            if (it->first.domain != domain) {
                ++it;
                continue;
            }
            waitUntilSoleOwner(it->second);
            it = m_config2actor.erase(it);
        }
        SessionImpl::waitUntilSoleOwner(session, "BackwardManager::~BackwardManager");
        session.reset();
    }
    m_domain2session.clear();
    SessionManager::instance().removeExpiredSessions();
    log::trace() << "BackwardManager destructed!";
}

bool BackwardManager::isClean() const
{
    Lock lock(m_mutex);
    return m_domain2session.empty() && m_config2actor.empty() && m_observer2actorConfig.empty() &&
           m_sender2actorConfig.empty();
}

SessionImplPtr BackwardManager::createOrGetSession_(int domain)
{
    return createOrGetSession(domain);
}

SessionImplPtr BackwardManager::findSession(int domain)
{
    PELMO_TRACE() << "domain" << "==" << domain;
    Lock lock(m_mutex);
    const auto found = m_domain2session.find(domain);
    return found == m_domain2session.end() ? nullptr : found->second;
}

SessionImplPtr BackwardManager::createOrGetSession(int domain)
{
    Lock lock(m_mutex);
    log::debug() << "CreateOrGet sesstion on domain: " << domain;
    if (m_domain2session.count(domain) != 0) {
        log::info() << "Found session for domain " << domain << ", reuse session ...";
        return findSession(domain);
    }
    log::info() << "No session for domain " << domain << " found, create new Session ...";
    SessionImplPtr session = SessionImpl::create(domain, false);
    m_domain2session.emplace(domain, session);
    return session;
}

SimpleActorPtr BackwardManager::createOrGetActor(Lock& lock, const std::string& serviceName, int domain,
                                                 bool isService, const std::string& moduleName)
{
    log::debug() << "Create or get actor: " << "serviceName" << "==" << serviceName << ", " << "domain" << "=="
                 << domain << ", " << "isService" << "==" << isService << ", " << "moduleName" << "=="
                 << moduleName;
    checkApiServiceName(serviceName);
    const ActorConfiguration config(moduleName, isService, domain, serviceName);
    // Until its retirement ends, the session still lists the old actor and would hand it out.
    while (isBusy(config)) {
        if (SessionImplPtr session = findSession(domain)) {
            session->checkNotInOwnCallback("BackwardManager::createOrGetActor");
        }
        m_busyEnded.wait(lock);
    }
    SimpleActorPtr actor = createOrGetSession(domain)->createOrFindActor(serviceName, isService, moduleName);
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

void BackwardManager::checkRemovalAllowed(int domain, const std::string& operation)
{
    if (SessionImplPtr session = findSession(domain)) {
        session->checkNotInOwnCallback(operation);
    }
}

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
    removeSessionIfEmpty(lock, config.domain);
    checkIfEmpty(lock);
}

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

void BackwardManager::releaseUnusedActor(Lock& lock, const ActorConfiguration& config)
{
    if (hasSenderOf(config) || hasObserverOf(config)) {
        return;
    }
    const auto recorded = m_config2actor.find(config);
    if (recorded != m_config2actor.end()) {
        retireActor(lock, config, recorded->second);
    }
    removeSessionIfEmpty(lock, config.domain);
}

void BackwardManager::retireActor(Lock& lock, const ActorConfiguration& config, SimpleActorPtr actor)
{
    const auto recorded = m_config2actor.find(config);
    if (recorded == m_config2actor.end() || recorded->second != actor) {
        return;
    }
    m_config2actor.erase(recorded);
    m_busy.push_back(config);
    lock.unlock();
    // Whatever happens, the configuration must not stay busy, or its next creation would
    // wait for ever.
    try {
        actor->shutdown();
    } catch (const std::exception& e) {
        log::error() << "BackwardManager: shutdown of actor failed: " << e.what();
    }
    waitUntilSoleOwner(actor);
    actor.reset();
    lock.lock();
    m_busy.erase(std::find(m_busy.begin(), m_busy.end(), config));
    m_busyEnded.notify_all();
}

void BackwardManager::detachObserver(Lock& lock, const ActorConfiguration& config, const SimpleActorPtr& actor,
                                     const IObserverPtr& observer)
{
    m_busy.push_back(config);
    lock.unlock();
    try {
        actor->discardObserver();
        // Returns once no handler of these readers runs any more.
        actor->topicPoolRead().unloadReaders();
        observer->clearCallbacks();
    } catch (const std::exception& e) {
        log::error() << "BackwardManager: detaching the observer failed: " << e.what();
    }
    lock.lock();
    m_busy.erase(std::find(m_busy.begin(), m_busy.end(), config));
    m_busyEnded.notify_all();
}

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
        lock.unlock();
        session->requestShutdown();
        SessionImpl::waitUntilSoleOwner(session, "BackwardManager::removeSessionIfEmpty");
        session.reset();
        SessionManager::instance().removeExpiredSessions();
        lock.lock();
    }
    log::debug() << "BackwardManager-data:";
    log::debug() << "m_domain2session" << "==" << m_domain2session;
    log::debug() << "m_config2actor" << "==" << m_config2actor;
    log::debug() << "m_observer2actorConfig" << "==" << m_observer2actorConfig;
    log::debug() << "m_sender2actorConfig" << "==" << m_sender2actorConfig;
}

void BackwardManager::checkIfEmpty(Lock& lock)
{
    PELMO_TRACE();
    if (!m_config2actor.empty() || !m_domain2session.empty() || !m_observer2actorConfig.empty() ||
        !m_sender2actorConfig.empty()) {
        return;
    }
    lock.unlock();
    SessionManager::instance().removeExpiredSessions();
    lock.lock();
}

void BackwardManager::logDeprecated(const char* operation, const char* closing)
{
    log::warn() << std::string(operation) + "(): You are using the deprecated C-Style API. "
                << "It is recommended to upgrade to the new object-oriented API. " << closing;
}

}  // namespace pelmo::actors
