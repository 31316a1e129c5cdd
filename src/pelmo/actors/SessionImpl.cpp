#include "pelmo/actors/SessionImpl.hpp"

#include "pelmo/actors/ActorInfoConversion.hpp"
#include "pelmo/actors/Assertion.hpp"
#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/ServiceName.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionManager.hpp"
#include "pelmo/actors/ThreadRecord.hpp"
#include "pelmo/dds/detail/WriterCloses.hpp"
#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/system.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace pelmo::actors {

namespace log = pelmo::utils::log;

namespace {

// Shuts down every actor the list holds when the call begins, without holding the mutex
// while they shut down; the list may change meanwhile. The deliveries of all of them end
// before the first shutdown: each shutdown waits for a pass of the dispatcher, and a take in
// progress of an actor shut down later would otherwise go on handing the program its data
// meanwhile, pass after pass.
template <typename Actor, typename Shutdown>
void shutdownCopyOf(std::recursive_mutex& mutex, const std::vector<std::shared_ptr<Actor>>& list,
                    Shutdown&& shutdown)
{
    std::vector<std::shared_ptr<Actor>> actors;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        actors = list;
    }
    for (const auto& actor : actors) {
        if (actor) {
            actor->endDeliveries();
        }
    }
    for (const auto& actor : actors) {
        if (actor) {
            shutdown(*actor);
        }
    }
}

}  // namespace

SessionImplPtr SessionImpl::create(int domain, bool isMonitor)
{
    PELMO_TRACE() << "domain" << "==" << domain;
    return SessionManager::instance().createSessionImpl(domain, isMonitor);
}

SessionImplPtr SessionImpl::getSessionImpl(Session& session)
{
    PELMO_TRACE();
    return static_cast<SessionHandle&>(session).sessionImpl();
}

SessionImplPtr SessionImpl::getSessionImpl(MonitorSession& session)
{
    PELMO_TRACE();
    return static_cast<SessionHandle&>(session).sessionImpl();
}

SessionImpl::SessionImpl(base::IConfig& config, int domain, bool isMonitor)
    : m_isMonitor(isMonitor),
      m_domain(domain),
      m_participant(domain, true),
      m_actorInfoWriter(m_participant),
      m_actorInfoDb(*this),
      m_ActorInfoDbCaretaker(m_actorInfoDb)
{
    PELMO_TRACE() << "domain" << "==" << domain << ", " << "isMonitor" << "==" << isMonitor;
    if (config.hasKey("pelmo.isCheckMostDerivedClassType")) {
        m_isCheckMostDerivedClassType = config.getBoolValue("pelmo.isCheckMostDerivedClassType");
    }
    if (config.hasKey("pelmo.timeoutSecsWaitUntilConnected")) {
        m_timeoutSecsWaitUntilConnected = config.getIntValue("pelmo.timeoutSecsWaitUntilConnected");
    }
    if (domain > 232) {
        log::warn() << "Domain id is" << domain << "Domains are restricted by UDP port numbers to about 232 "
                    << "when the default port mapping is used. See DDSI-RTPS Version 2.5. Section 9.6.2.3";
    }
    log::info() << "Construct SessionImpl ...";
    log::info() << "Config: pelmo.isCheckMostDerivedClassType set to " << m_isCheckMostDerivedClassType;
    log::info() << "Config: pelmo.timeoutSecsWaitUntilConnected set to " << m_timeoutSecsWaitUntilConnected;

    m_sessionId = std::to_string(m_participant.domainParticipant().instance_handle().value());
    log::info() << "Creating session with id: " << m_sessionId;
    if (m_sessionId.empty()) {
        log::error() << "SessionImpl::SessionImpl: session id is somehow empty. continuing nonetheless.";
    }
    m_process = pelmo_intern::Process(utils::system::getProcessId(), utils::system::getHostname(),
                                      utils::system::getProcessName());
    m_sessionInfo = pelmo_intern::Session(m_sessionId, m_process);
}

void SessionImpl::init()
{
    PELMO_TRACE();
    std::shared_ptr<SessionImpl> self = shared_from_this();
    m_dispatcher = std::make_shared<access::Dispatcher>("pelmo.dsp" + std::to_string(m_domain), self);
    try {
        m_ActorInfoDbCaretaker.init(m_participant, m_dispatcher);
    } catch (...) {
        // The dispatcher holds the session; without this the failed session would never end.
        m_dispatcher.reset();
        throw;
    }
    m_dispatcher->start();
}

SimpleActorPtr SessionImpl::createActor(const std::string& serviceName, bool isService, const std::string& module)
{
    PELMO_TRACE() << "serviceName" << "==" << serviceName << ", " << "isService" << "==" << isService << ", "
                  << "module" << "==" << module;
    checkApiServiceName(serviceName);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Checked under the mutex that the shutdown's copy of the actor list takes after setting
    // the flag: an actor is either in that copy, and shut down and released with the others,
    // or not made at all. One made later would never be released (the dispatcher's last
    // cleanup has passed), and whoever waits for its release would wait for ever.
    if (m_shutdownRequested) {
        const std::string text = "SessionImpl::createActor: the session is shutting down; no actor is created for " +
                                 serviceName;
        log::debug() << text;
        throw std::runtime_error(text);
    }
    log::debug() << "Create Actor: " << "serviceName" << "==" << serviceName << ", " << "isService" << "=="
                 << isService << ", " << "module" << "==" << module;
    PELMO_ASSERT_MSG(!(isService && hasActor(serviceName, isService, module)), "Created " + serviceName + " twice?");
    auto actor = std::make_shared<SimpleActor>(shared_from_this(), serviceName, isService, module);
    m_simpleActors.push_back(actor);
    m_simpleActorsByIdentity[actor->identity()].push_back(actor.get());
    return actor;
}

SimpleActorPtr SessionImpl::createOrFindActor(const std::string& serviceName, bool isService,
                                              const std::string& module)
{
    PELMO_TRACE() << "serviceName" << "==" << serviceName << ", " << "isService" << "==" << isService << ", "
                  << "module" << "==" << module;
    checkApiServiceName(serviceName);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (hasActor(serviceName, isService, module)) {
        return findActor(serviceName, isService, module);
    }
    return createActor(serviceName, isService, module);
}

SimpleActorPtr SessionImpl::findActor(const std::string& serviceName, bool isService, const std::string& module)
{
    PELMO_TRACE() << "serviceName" << "==" << serviceName << ", " << "isService" << "==" << isService << ", "
                  << "module" << "==" << module;
    checkApiServiceName(serviceName);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto sameConfiguration = m_simpleActorsByIdentity.find({module, isService, m_domain, serviceName});
    if (sameConfiguration == m_simpleActorsByIdentity.end()) {
        return nullptr;
    }
    // A shut-down actor waits only for the next cleanup to release it; it is never handed
    // out again, and a new actor of its configuration may take its place.
    for (SimpleActor* actor : sameConfiguration->second) {
        if (!actor->shutdownRequested()) {
            return std::static_pointer_cast<SimpleActor>(actor->shared_from_this());
        }
    }
    return nullptr;
}

bool SessionImpl::hasActor(const std::string& serviceName, bool isService, const std::string& module)
{
    const bool found = findActor(serviceName, isService, module) != nullptr;
    PELMO_TRACE() << (found ? "SessionImpl::hasActor: true" : "SessionImpl::hasActor: false");
    return found;
}

int SessionImpl::nextSequenceId()
{
    PELMO_TRACE();
    return m_nextSequenceId++;
}

void SessionImpl::publishActorInfo(pelmo_intern::ActorInfo actorInfo)
{
    PELMO_TRACE() << actorInfo;
    if (m_isMonitor) {
        log::debug() << "monitor-session, skipping publish actorinfo";
        return;
    }
    log::trace() << "actorInfo.actorId()" << "==" << actorInfo.actorId();
    log::trace() << "actorInfo" << "==" << actorInfo;
    if (actorInfo.actorId().empty()) {
        log::warn() << "SessionImpl::publishActorInfo: " << "actorInfo().actorId is somehow empty.";
    }
    {
        std::lock_guard<std::mutex> lock(m_localServicesMutex);
        // Withdrawn for good: peers that saw the actor go must not see it come back, which
        // would be a new peer to them.
        if (m_withdrawnActorIds.count(actorInfo.actorId()) > 0) {
            log::debug() << "actor " << actorInfo.actorId() << " was withdrawn; its announcement stays withdrawn";
            return;
        }
        if (actorInfo.isService()) {
            m_localServices.emplace(actorInfo.actorId(), actorInfoToActorConfiguration(actorInfo));
        }
    }
    m_actorInfoWriter.write(actorInfo);
}

bool SessionImpl::isLocalService(ActorConfiguration actorConfig)
{
    PELMO_TRACE() << actorConfig;
    std::lock_guard<std::mutex> lock(m_localServicesMutex);
    for (const auto& entry : m_localServices) {
        if (entry.second == actorConfig) {
            return true;
        }
    }
    return false;
}

int SessionImpl::domain() const
{
    return m_domain;
}

access::Participant& SessionImpl::participant()
{
    return m_participant;
}

std::string SessionImpl::sessionId() const
{
    return m_sessionId;
}

access::DispatcherPtr SessionImpl::dispatcher() const
{
    return m_dispatcher;
}

pelmo_intern::Session SessionImpl::sessionInfo() const
{
    return m_sessionInfo;
}

bool SessionImpl::isMonitor() const
{
    return m_isMonitor;
}

bool SessionImpl::isCheckMostDerivedClassType() const
{
    return m_isCheckMostDerivedClassType;
}

int SessionImpl::timeoutSecsWaitUntilConnected() const
{
    return m_timeoutSecsWaitUntilConnected;
}

bool SessionImpl::isInOwnCallback() const
{
    // Any callback the dispatcher runs counts, not only those that set callback information:
    // a reader made directly on a topic pool runs on the same thread.
    return callbackSession() == this || (m_dispatcher && m_dispatcher->isDispatcherThread());
}

void SessionImpl::checkNotInOwnCallback(const std::string& operation) const
{
    if (isInOwnCallback()) {
        const std::string text = operation +
                                 ": called inside a callback of the session's own dispatcher thread, which it "
                                 "would wait for without end; call it outside the callback.";
        log::error() << text;
        throw std::logic_error(text);
    }
}

access::DispatcherWait SessionImpl::waitFor(std::string_view operation) const
{
    return access::DispatcherWait(m_dispatcher.get(), operation);
}

void SessionImpl::waitUntilSoleOwner(const SessionImplPtr& sessionImpl, const std::string& operation)
{
    PELMO_TRACE() << "operation" << "==" << operation;
    sessionImpl->checkNotInOwnCallback(operation);
    // the dispatcher holds the session until its last cleanup
    const access::DispatcherWait wait = sessionImpl->waitFor(operation);
    while (sessionImpl.use_count() > 1) {
        utils::system::msSleep(10);
    }
}

void SessionImpl::requestShutdown()
{
    PELMO_TRACE();
    log::info() << "Requested shutdown for session " << m_sessionId << ", monitor: " << m_isMonitor;
    m_shutdownRequested = true;
    {
        // Every writer of the session that lingers for what a stopped or dead peer has not
        // acknowledged is closed beside the others, its announcements' one too, so that every
        // waiting send fails at once and the release waits about one linger, however many.
        dds::detail::WriterCloses closes;
        shutdownActors(closes);
        // Outside the session mutex: closing destroys the reader, which waits for the
        // dispatcher to finish its handlers, and a handler may be waiting for that mutex.
        m_ActorInfoDbCaretaker.close();
        shutdownMultiplexActors();
        m_actorInfoWriter.end(closes);
    }
    // The dispatcher lets the session go after its first cleanup once the flag is set, which
    // may come before the last of the actors above was shut down: what it would have left
    // held for good is let go here, on the releasing thread.
    discardShutDownActors();
    requestCleanup();
}

bool SessionImpl::isShutdownRequested()
{
    PELMO_TRACE();
    return m_shutdownRequested;
}

void SessionImpl::requestCleanup()
{
    log::debug() << "SessionImpl request cleanup";
    // before the wake-up, so that the cleanup it brings finds it set
    m_isCleanupRequested = true;
    if (m_dispatcher) {
        m_dispatcher->requestCleanup();
    }
}

void SessionImpl::cleanup()
{
    PELMO_TRACE();
    // An actor asks for a cleanup after it marked itself shut down, so only a cleanup after a
    // request can find one to discard. Every other one, and the dispatcher runs one after
    // each of its waits, needs the walk only for its debug lines.
    const bool isRequested = m_isCleanupRequested.exchange(false);
    if (!isRequested && !log::isEnabled(log::Level::Debug)) {
        return;
    }
    discardShutDownActors();
}

void SessionImpl::discardShutDownActors()
{
    // Released only after the session mutex: an actor's end removes its readers from the
    // dispatcher, which waits for handlers that may be waiting for this mutex.
    std::vector<SimpleActorPtr> discarded;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        log::debug() << "SessionImpl cleanup actors";
        // the kept ones move up in one pass, however many are discarded
        auto kept = m_simpleActors.begin();
        for (auto actor = m_simpleActors.begin(); actor != m_simpleActors.end(); ++actor) {
            if (*actor && (*actor)->shutdownRequested()) {
                log::debug() << "discard actor " << (*actor)->actorId();
                forgetIdentity(**actor);
                discarded.push_back(std::move(*actor));
                continue;
            }
            if (*actor) {
                log::debug() << "keep actor " << (*actor)->actorId();
            }
            if (kept != actor) {
                *kept = std::move(*actor);
            }
            ++kept;
        }
        m_simpleActors.erase(kept, m_simpleActors.end());
    }
}

void SessionImpl::discardActor(const SimpleActor& actor)
{
    PELMO_TRACE();
    // Released after the session mutex, as at a cleanup.
    SimpleActorPtr discarded;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto held = std::find_if(m_simpleActors.begin(), m_simpleActors.end(),
                                   [&actor](const SimpleActorPtr& candidate) { return candidate.get() == &actor; });
    if (held == m_simpleActors.end()) {
        return;
    }
    forgetIdentity(**held);
    discarded = std::move(*held);
    m_simpleActors.erase(held);
}

void SessionImpl::forgetWithdrawal(const std::string& actorId)
{
    std::lock_guard<std::mutex> lock(m_localServicesMutex);
    m_withdrawnActorIds.erase(actorId);
}

void SessionImpl::forgetIdentity(SimpleActor& actor)
{
    const auto sameConfiguration = m_simpleActorsByIdentity.find(actor.identity());
    if (sameConfiguration == m_simpleActorsByIdentity.end()) {
        return;
    }
    std::vector<SimpleActor*>& actors = sameConfiguration->second;
    actors.erase(std::remove(actors.begin(), actors.end(), &actor), actors.end());
    if (actors.empty()) {
        m_simpleActorsByIdentity.erase(sameConfiguration);
        return;
    }
    // The key looks into the names of the actor it was made from, which may be this one,
    // about to end: it is made anew from one that stays.
    auto node = m_simpleActorsByIdentity.extract(sameConfiguration);
    node.key() = node.mapped().front()->identity();
    m_simpleActorsByIdentity.insert(std::move(node));
}

void SessionImpl::shutdownActors(dds::detail::WriterCloses& closes)
{
    PELMO_TRACE();
    // Outside the session mutex, so that a callback that creates an actor meanwhile (it takes
    // that mutex on the dispatcher thread) cannot deadlock with the readers' removal, which
    // waits for that thread.
    shutdownCopyOf(m_mutex, m_simpleActors, [&closes](SimpleActor& actor) { actor.shutdown(closes); });
}

void SessionImpl::shutdownMultiplexActors()
{
    PELMO_TRACE();
    // Without the session mutex: each joins a thread that may be waiting for it. Their actors
    // are the session's too, and shut down already.
    shutdownCopyOf(m_mutex, m_multiplexActors, [](IActor& actor) { actor.shutdown(); });
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_multiplexActors.clear();
}

void SessionImpl::removeMultiplexActor(std::shared_ptr<IActor> multiplexActor)
{
    PELMO_TRACE();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto actor = m_multiplexActors.begin(); actor != m_multiplexActors.end(); ++actor) {
        if (actor->get() == multiplexActor.get()) {
            log::debug() << "removeMultiplexActor: found multiplex actor, removing it ...";
            m_multiplexActors.erase(actor);
            return;
        }
    }
}

void SessionImpl::disposeActorInfo(pelmo_intern::ActorInfo actorInfo)
{
    PELMO_TRACE() << actorInfo;
    if (m_isMonitor) {
        log::debug() << "monitor-session, skipping dispose of actorinfo writer";
        return;
    }
    if (actorInfo.actorId().empty()) {
        log::warn() << "SessionImpl::disposeActorInfo: " << "actorInfo().actorId is somehow empty.";
    }
    {
        std::lock_guard<std::mutex> lock(m_localServicesMutex);
        m_localServices.erase(actorInfo.actorId());
        if (!m_withdrawnActorIds.insert(actorInfo.actorId()).second) {
            log::debug() << "actor " << actorInfo.actorId() << " was withdrawn already";
            return;
        }
    }
    try {
        m_actorInfoWriter.dispose(actorInfo);
    } catch (const std::exception& e) {
        // An actor shut down on another thread beside the session's release can withdraw
        // after the release closed the writer: the participant's end withdraws it instead.
        if (!m_shutdownRequested) {
            throw;
        }
        log::debug() << "SessionImpl::disposeActorInfo: the session's announcements have ended: " << e.what();
    }
}

std::vector<ActorInfo> SessionImpl::findRunningServices(const std::string& module)
{
    PELMO_TRACE() << "module" << "==" << module;
    return m_actorInfoDb.findActorInfo(module, true, m_domain);
}

std::vector<ActorInfo> SessionImpl::findRunningServices(const std::string& serviceName, const std::string& module)
{
    PELMO_TRACE() << "serviceName" << "==" << serviceName << ", " << "module" << "==" << module;
    return m_actorInfoDb.findActorInfo(module, true, m_domain, serviceName);
}

std::vector<ActorInfo> SessionImpl::findRunningClients(const std::string& module)
{
    PELMO_TRACE() << "module" << "==" << module;
    return m_actorInfoDb.findActorInfo(module, false, m_domain);
}

std::vector<ActorInfo> SessionImpl::findRunningClients(const std::string& serviceName, const std::string& module)
{
    PELMO_TRACE() << "serviceName" << "==" << serviceName << ", " << "module" << "==" << module;
    checkApiServiceName(serviceName);
    return m_actorInfoDb.findActorInfo(module, false, m_domain, serviceName);
}

std::vector<ActorInfo> SessionImpl::findRunningPeers(const std::string& module, bool isService,
                                                     std::vector<access::ParticipantKey>& participants)
{
    PELMO_TRACE() << "module" << "==" << module << ", " << "isService" << "==" << isService;
    return m_actorInfoDb.findActorInfo(module, isService, m_domain, participants);
}

void SessionImpl::serveHeldAnnouncements()
{
    m_ActorInfoDbCaretaker.deliverHeld();
}

bool SessionImpl::isAnnouncementHeld()
{
    return m_ActorInfoDbCaretaker.isHolding();
}

uint64_t SessionImpl::registryEntries() const noexcept
{
    return m_actorInfoDb.entries();
}

bool SessionImpl::isEnteredSince(const ActorConfiguration& config, uint64_t mark)
{
    return m_actorInfoDb.isEnteredSince(config, mark);
}

std::string SessionImpl::clientActorId2clientName(const std::string& clientActorId)
{
    return m_actorInfoDb.clientActorId2clientName(clientActorId);
}

void SessionImpl::clientActorId2clientName(const std::string& clientActorId, std::string& clientName)
{
    m_actorInfoDb.clientActorId2clientName(clientActorId, clientName);
}

uint64_t SessionImpl::actorInfoChanges() const noexcept
{
    return m_actorInfoDb.changes();
}

SessionImpl::~SessionImpl()
{
    PELMO_TRACE();
    m_ActorInfoDbCaretaker.close();
    // An actor shut down while this session is destroyed could no longer ask for it.
    m_isCleanupRequested = true;
    cleanup();
    if (m_dispatcher) {
        m_dispatcher->stopAndJoin();
    }
}

}  // namespace pelmo::actors
