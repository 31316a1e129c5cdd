#pragma once

#include "pelmo/actors/CallbackInfo.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace pelmo::access {
class ConfigLoaderDds;
}

namespace pelmo::actors {

class SessionImpl;

// The process-wide keeper behind the sessions: the kit's configuration, the registry of live
// sessions by session id (it never owns one), and each thread's current callback
// information. Made on the first instance() call and kept for the whole process: it says
// its farewell at process exit, where a function-local static made with it would end, but
// stays usable for sessions that objects of static storage still hold.
class SessionManager {
public:
    static SessionManager& instance();

    void setCallbackInfo(const CallbackInfo& callbackInfo);
    // The calling thread's record (ThreadRecord.hpp), made current, for the caller to fill
    // whole in place.
    CallbackInfo& beginCallbackInfo();
    void resetCallbackInfo();
    // The calling thread's record; outside a callback a warning and an empty record.
    CallbackInfo callbackInfo();

    // Makes, registers and starts a session.
    std::shared_ptr<SessionImpl> createSessionImpl(int domain, bool isMonitor);
    std::shared_ptr<SessionImpl> findSession(const std::string& sessionId);
    void removeSession(const std::string& sessionId);
    // Forgets the sessions that are gone and lets every live one clean up.
    void removeExpiredSessions();
    // No session registered (gone ones count until swept) and no thread in a callback.
    bool isClean() const;

    SessionManager(const SessionManager&) = delete;
    SessionManager(SessionManager&&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;
    SessionManager& operator=(SessionManager&&) = delete;

private:
    SessionManager();
    ~SessionManager();

    // The caller holds m_sessionMutex.
    bool hasSession(const std::string& sessionId);
    bool hasSessions();

    std::shared_ptr<access::ConfigLoaderDds> m_configLoaderDds;
    mutable std::mutex m_sessionMutex;
    std::map<std::string, std::weak_ptr<SessionImpl>> m_sessionId2sessionImpl;
};

}  // namespace pelmo::actors
