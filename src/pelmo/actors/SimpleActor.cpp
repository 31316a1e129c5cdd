#include "pelmo/actors/SimpleActor.hpp"

#include "pelmo/access/QosStrategyRm.hpp"
#include "pelmo/access/TopicStrategies.hpp"
#include "pelmo/actors/ServiceName.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SessionManager.hpp"
#include "pelmo/actors/ThreadRecord.hpp"
#include "pelmo/dds/detail/WriterCloses.hpp"
#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/string.hpp"
#include "pelmo/utils/system.hpp"
#include "pelmo/utils/time.hpp"

#include <atomic>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace pelmo::actors {

namespace log = pelmo::utils::log;

namespace {

// Counts every construction of an actor and every change of a client's name: a thread's
// record filled by an actor before the latest count may hold another actor's base (one made
// where a removed one was) or an old client name.
std::atomic<uint64_t> g_callbackBaseChanges{1};

}  // namespace

SimpleActor::SimpleActor(const SessionImplPtr& sessionImpl, const std::string& serviceName, bool isService,
                         const std::string& module)
    : IActor(sessionImpl),
      m_qosStrategy(std::make_shared<access::QosStrategyRm>(std::vector<std::string>{serviceName}, false)),
      m_topicStrategy(std::make_shared<access::TopicStrategyRmodel>(serviceName)),
      // A multiplexed endpoint's actor (one made in a delivery end's scope) removes what its
      // readers handed the program alive once its peers have left.
      m_topicPoolRead(sessionImpl->participant(), m_qosStrategy, m_topicStrategy, sessionImpl->dispatcher(),
                      DeliveryEndScope::current() != nullptr),
      m_topicPoolWrite(sessionImpl->participant(), m_qosStrategy, m_topicStrategy),
      m_deliveryEnd(DeliveryEndScope::current())
{
    PELMO_TRACE() << "serviceName" << "==" << serviceName << ", " << "isService" << "==" << isService << ", "
                  << "module" << "==" << module;
    checkApiServiceName(serviceName);

    const int sequenceId = sessionImpl->nextSequenceId();
    const std::string actorId = sessionImpl->sessionId() + "-" + std::to_string(sequenceId);
    m_actorInfo.actorId(actorId);
    m_actorInfo.session(sessionImpl->sessionInfo());
    m_actorInfo.sequenceId(sequenceId);
    m_actorInfo.serviceName(serviceName);
    m_actorInfo.domain(static_cast<uint8_t>(sessionImpl->domain()));
    m_actorInfo.isService(isService);
    m_actorInfo.moduleName(module);
    m_actorInfo.clientName(isService ? std::string() : actorId);

    sessionImpl->publishActorInfo(m_actorInfo);

    m_callbackInfoBase.serviceName = serviceName;
    m_callbackInfoBase.isFromClient = isService;
    m_callbackInfoBase.isToService = isService;
    m_callbackInfoBase.isFromService = !isService;
    m_callbackInfoBase.isToClient = !isService;
    g_callbackBaseChanges.fetch_add(1, std::memory_order_release);
}

SimpleActor::~SimpleActor()
{
    PELMO_TRACE();
    if (SessionImplPtr session = m_sessionImplWeak.lock()) {
        session->forgetWithdrawal(m_actorInfo.actorId());
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    PELMO_TRACE();
    if (m_observer) {
        m_observer->clearCallbacks();
        m_observer.reset();
    }
}

void SimpleActor::shutdown()
{
    dds::detail::WriterCloses closes;
    shutdown(closes);
}

void SimpleActor::shutdown(dds::detail::WriterCloses& closes)
{
    PELMO_TRACE();
    log::info() << "Shutdown actor " << m_actorInfo.actorId();
    m_shutdownRequested = true;
    // A send of this endpoint that waits for a peer ends now, not with that peer's lease, and
    // throws what the endpoint's later sends do; at its session's end, that session's refusal.
    bool isSessionEnding = true;
    if (SessionImplPtr session = m_sessionImplWeak.lock()) {
        isSessionEnding = session->isShutdownRequested();
    }
    m_topicPoolWrite.endSends(isSessionEnding, closes);
    discardSender();
    discardObserver();
    m_topicPoolRead.unloadReaders();
    pelmo_intern::ActorInfo actorInfo;
    {
        // Copies of an endpoint end on several threads at once: the steps above bear
        // repeating, the withdrawal is done once. No caller waits for another: one on the
        // dispatcher thread would wait for one whose unloading waits for that thread.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_withdrawn) {
            return;
        }
        actorInfo = m_actorInfo;
        m_withdrawn = true;
    }
    if (SessionImplPtr session = m_sessionImplWeak.lock()) {
        session->disposeActorInfo(actorInfo);
        session->requestCleanup();
    }
}

void SimpleActor::endDeliveries()
{
    PELMO_TRACE();
    m_topicPoolRead.endDeliveries();
}

bool SimpleActor::isValid()
{
    return !m_sessionImplWeak.expired();
}

std::string SimpleActor::moduleName() const
{
    return m_actorInfo.moduleName();
}

std::string SimpleActor::serviceName() const
{
    return m_actorInfo.serviceName();
}

bool SimpleActor::isService() const
{
    return m_actorInfo.isService();
}

int SimpleActor::domain() const
{
    return m_actorInfo.domain();
}

ActorConfiguration SimpleActor::config() const
{
    return ActorConfiguration(m_actorInfo.moduleName(), m_actorInfo.isService(), m_actorInfo.domain(),
                              m_actorInfo.serviceName());
}

bool SimpleActor::operator==(const SimpleActor& other) const
{
    return config() == other.config();
}

bool SimpleActor::hasSender()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    PELMO_TRACE() << "m_sender" << "==" << m_sender;
    return m_sender != nullptr;
}

bool SimpleActor::hasObserver()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    PELMO_TRACE() << "m_observer" << "==" << m_observer;
    return m_observer != nullptr;
}

void SimpleActor::discardSender()
{
    PELMO_TRACE();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_sender) {
        return;
    }
    m_actorInfo.isWriting(false);
    if (SessionImplPtr session = m_sessionImplWeak.lock()) {
        republish(*session);
    }
    m_sender.reset();
}

void SimpleActor::discardObserver()
{
    PELMO_TRACE();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_observer) {
        return;
    }
    m_actorInfo.isReading(false);
    if (SessionImplPtr session = m_sessionImplWeak.lock()) {
        republish(*session);
    }
}

void SimpleActor::republish(SessionImpl& session)
{
    if (m_withdrawn) {
        log::debug() << "actor " << m_actorInfo.actorId() << " was shut down; its announcement stays withdrawn";
        return;
    }
    session.publishActorInfo(m_actorInfo);
}

void SimpleActor::addConnectCheck(std::shared_ptr<access::IConnectCheck> connectCheck)
{
    m_connectCheckSet.push_back(std::move(connectCheck));
}

CallbackInfo SimpleActor::callbackInfoBase()
{
    PELMO_TRACE();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    PELMO_TRACE();
    return m_callbackInfoBase;
}

void SimpleActor::setCallbackInfo(CallbackInfo callbackInfo)
{
    PELMO_TRACE() << callbackInfo;
    SessionImplPtr session = m_sessionImplWeak.lock();
    if (callbackInfo.isFromClient) {
        if (!session) {
            session = sessionImpl();
        }
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        callbackInfo.clientName = session->clientActorId2clientName(callbackInfo.sendingActor);
    }
    SessionManager::instance().setCallbackInfo(callbackInfo);
    markCallbackSession(session.get());
}

void SimpleActor::setCallbackInfo(const char* operationName, const std::string& sendingActor)
{
    PELMO_TRACE() << operationName;
    ThreadRecord* record = threadRecord();
    if (record == nullptr) {
        CallbackInfo info = callbackInfoBase();
        info.sendingActor = sendingActor;
        info.operationName = operationName;
        info.timestampInMsSinceEpoch = utils::time::getCurrentUnixTimestamp();
        setCallbackInfo(std::move(info));
        return;
    }
    // Every sample of a reader comes here: what the record kept from this actor's previous
    // sample needs neither copying again nor the actor's lock, nor its session's.
    const uint64_t changes = g_callbackBaseChanges.load(std::memory_order_acquire);
    const bool isBaseKept = record->baseActor == this && record->baseChanges == changes;
    if (!isBaseKept || m_callbackInfoBase.isFromClient) {
        fillCallbackBase(*record, sendingActor, isBaseKept, changes);
    }
    CallbackInfo& info = record->info;
    utils::string::assignIfChanged(info.sendingActor, sendingActor.data(), sendingActor.size());
    utils::string::assignIfChanged(info.operationName, operationName, std::strlen(operationName));
    info.timestampInMsSinceEpoch = utils::time::getCurrentUnixTimestamp();
    // last: where anything before throws, no scope is made that would end the callback
    record->beginCallback(record->baseSession);
}

void SimpleActor::fillCallbackBase(ThreadRecord& record, const std::string& sendingActor, bool isBaseKept,
                                   uint64_t changes)
{
    SessionImplPtr session = m_sessionImplWeak.lock();
    if (m_callbackInfoBase.isFromClient && !session) {
        session = sessionImpl();
    }
    CallbackInfo& info = record.info;
    if (!isBaseKept) {
        record.forgetBase();
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        info.serviceName = m_callbackInfoBase.serviceName;
        info.isFromClient = m_callbackInfoBase.isFromClient;
        info.isFromService = m_callbackInfoBase.isFromService;
        info.isToClient = m_callbackInfoBase.isToClient;
        info.isToService = m_callbackInfoBase.isToService;
        info.clientName = m_callbackInfoBase.clientName;
    }
    if (info.isFromClient) {
        // the record still names the previous sample's sender and its client name
        const uint64_t names = session->actorInfoChanges();
        if (!isBaseKept || info.sendingActor != sendingActor || record.clientNameChanges != names) {
            record.forgetBase();
            info.sendingActor = sendingActor;
            session->clientActorId2clientName(sendingActor, info.clientName);
            record.clientNameChanges = names;
        }
    }
    record.baseActor = this;
    record.baseSession = session.get();
    record.baseChanges = changes;
}

CallbackInfo SimpleActor::callbackInfo()
{
    PELMO_TRACE();
    return SessionManager::instance().callbackInfo();
}

void SimpleActor::resetCallbackInfo()
{
    PELMO_TRACE();
    endThreadCallback();
}

void SimpleActor::setClientName(const std::string& clientName)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    PELMO_TRACE() << clientName;
    if (m_actorInfo.isService()) {
        log::warn() << "setClientName is not supported on a Service";
        return;
    }
    m_callbackInfoBase.clientName = clientName;
    g_callbackBaseChanges.fetch_add(1, std::memory_order_release);
    m_actorInfo.clientName(clientName);
    republish(*sessionImpl());
}

void SimpleActor::waitUntilConnected()
{
    std::string serviceName;
    std::string module;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        PELMO_TRACE();
        if (m_actorInfo.isService()) {
            log::warn() << "waitUntilConnected is not supported on a Service";
            return;
        }
        serviceName = m_actorInfo.serviceName();
        module = m_actorInfo.moduleName();
    }
    const int waitSecs = sessionImpl()->timeoutSecsWaitUntilConnected();
    log::debug() << "waitSecs" << "==" << waitSecs;
    for (int waits = 0;;) {
        if (!sessionImpl()->findRunningServices(serviceName, module).empty()) {
            return;
        }
        log::debug() << "still waiting";
        utils::system::sleep(1);
        ++waits;
        if (waitSecs < waits) {
            std::ostringstream text;
            text << "waitUntilConnected did not connect in " << waitSecs << " seconds, giving up.";
            log::error() << text.str();
            throw std::logic_error(text.str());
        }
    }
}

}  // namespace pelmo::actors
