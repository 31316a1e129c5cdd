#include "pelmo/actors/SessionManager.hpp"

#include "pelmo/access/ConfigLoaderDds.hpp"
#include "pelmo/actors/Assertion.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/ThreadRecord.hpp"
#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/system.hpp"

namespace pelmo::actors {

namespace log = pelmo::utils::log;

namespace {

// Writes the manager's farewell at the point of process exit where a function-local static
// made together with the manager is destroyed.
class FarewellAtExit {
public:
    ~FarewellAtExit()
    {
        log::info() << "+---------------------------------------------------------------+";
        log::info() << "| Shutdown done / SessionManager did end / Termination succeeds |";
        log::info() << "+---------------------------------------------------------------+";
    }
};

}  // namespace

SessionManager& SessionManager::instance()
{
    PELMO_TRACE();
    // Never destroyed: a session or endpoint kept in an object of static storage made before
    // the first call ends after every function-local static, and it still needs the registry
    // and the callback records then.
    static SessionManager* const manager = new SessionManager;
    static const FarewellAtExit farewell;
    return *manager;
}

SessionManager::SessionManager() : m_configLoaderDds(access::ConfigLoaderDds::instance())
{
    PELMO_TRACE();
}

SessionManager::~SessionManager()
{
    PELMO_TRACE();
}

void SessionManager::setCallbackInfo(const CallbackInfo& callbackInfo)
{
    PELMO_TRACE();
    beginCallbackInfo() = callbackInfo;
}

CallbackInfo& SessionManager::beginCallbackInfo()
{
    ThreadRecord* record = threadRecord();
    if (record == nullptr) {
        // Only the main thread comes here, past the end of its own objects while static ones
        // end sessions; nothing reads the record back.
        static CallbackInfo late;
        return late;
    }
    record->beginCallback(callbackSession());
    record->forgetBase();
    return record->info;
}

void SessionManager::resetCallbackInfo()
{
    PELMO_TRACE();
    endThreadCallback();
}

CallbackInfo SessionManager::callbackInfo()
{
    PELMO_TRACE();
    const ThreadRecord* record = threadRecord();
    if (record != nullptr && record->isCurrent) {
        return record->info;
    }
    log::warn() << "SessionManager::callbackInfo" << "no callbackInfo present. Not in a callback?";
    return CallbackInfo();
}

std::shared_ptr<SessionImpl> SessionManager::createSessionImpl(int domain, bool isMonitor)
{
    PELMO_TRACE() << "domain" << "==" << domain << ", " << "isMonitor" << "==" << isMonitor;
    auto sessionImpl = std::make_shared<SessionImpl>(m_configLoaderDds->config(), domain, isMonitor);
    const std::string sessionId = sessionImpl->sessionId();
    PELMO_TRACE() << "sessionId" << "==" << sessionId;
    {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        PELMO_ASSERT(!hasSession(sessionId));
        // An entry still there under this id belongs to a session that is gone; the new one
        // takes its place, or the registry would never know it.
        m_sessionId2sessionImpl[sessionId] = sessionImpl;
    }
    PELMO_TRACE() << "sessionImpl.use_count()" << "==" << sessionImpl.use_count();
    sessionImpl->init();
    return sessionImpl;
}

std::shared_ptr<SessionImpl> SessionManager::findSession(const std::string& sessionId)
{
    PELMO_TRACE() << "sessionId" << "==" << sessionId;
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    if (!hasSession(sessionId)) {
        return nullptr;
    }
    return m_sessionId2sessionImpl[sessionId].lock();
}

void SessionManager::removeSession(const std::string& sessionId)
{
    PELMO_TRACE() << "sessionId" << "==" << sessionId;
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    m_sessionId2sessionImpl.erase(sessionId);
}

void SessionManager::removeExpiredSessions()
{
    PELMO_TRACE();
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    log::trace() << "m_sessionId2sessionImpl.size()" << "==" << m_sessionId2sessionImpl.size();
    for (auto entry = m_sessionId2sessionImpl.begin(); entry != m_sessionId2sessionImpl.end();) {
        if (entry->second.expired()) {
            log::trace() << "removeExpiredSessions: Expired-Session removed: " << entry->first;
            entry = m_sessionId2sessionImpl.erase(entry);
            continue;
        }
        log::trace() << "removeExpiredSessions: Session-Alive-Keep-It: " << entry->first;
        if (auto sessionImpl = entry->second.lock()) {
            sessionImpl->cleanup();
        }
        ++entry;
    }
    log::trace() << "after: " << "m_sessionId2sessionImpl.size()" << "==" << m_sessionId2sessionImpl.size();
}

bool SessionManager::isClean() const
{
    PELMO_TRACE();
    {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        if (!m_sessionId2sessionImpl.empty()) {
            log::warn() << "isClean m_sessionId2sessionImpl still contains:";
            for (const auto& entry : m_sessionId2sessionImpl) {
                log::warn() << "id: " << entry.first;
            }
            return false;
        }
    }
    return threadsInCallback() == 0;
}

bool SessionManager::hasSession(const std::string& sessionId)
{
    PELMO_TRACE() << "sessionId" << "==" << sessionId;
    auto found = m_sessionId2sessionImpl.find(sessionId);
    return found != m_sessionId2sessionImpl.end() && !found->second.expired();
}

bool SessionManager::hasSessions()
{
    PELMO_TRACE();
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    log::trace() << "count sessions: " << "m_sessionId2sessionImpl.size()" << "==" << m_sessionId2sessionImpl.size();
    return !m_sessionId2sessionImpl.empty();
}

}  // namespace pelmo::actors
