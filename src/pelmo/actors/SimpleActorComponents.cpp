#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/utils/Logger.hpp"

#include <stdexcept>
#include <utility>

namespace pelmo::actors {

namespace log = pelmo::utils::log;

SessionImplPtr SimpleActor::lockSessionForComponent()
{
    SessionImplPtr session = m_sessionImplWeak.lock();
    if (!session) {
        throw std::runtime_error("Failure locking std::weak_ptr<SessionImpl> in ActorImpl");
    }
    return session;
}

void SimpleActor::installSender(ISenderPtr sender)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_sender = std::move(sender);
}

void SimpleActor::installObserver(IObserverPtr observer)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_observer = std::move(observer);
}

ISenderPtr SimpleActor::installedSender()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_sender;
}

void SimpleActor::announceWriting(const SessionImplPtr& session, const std::vector<std::string>& methods)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_actorInfo.isWriting()) {
        log::warn() << "SimpleActor::createSender: " << "actor is already writing";
    }
    m_actorInfo.isWriting(true);
    m_actorInfo.openWriters(methods);
    republish(*session);
}

void SimpleActor::announceReading(const SessionImplPtr& session, const std::vector<std::string>& methods,
                                  bool isCallbackMap)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_actorInfo.isReading()) {
        if (isCallbackMap) {
            log::warn() << "SimpleActor::createObserver: actor is already reading";
        } else {
            log::warn() << "SimpleActor::createObserver: " << "actor is already reading";
        }
    }
    m_actorInfo.isReading(true);
    m_actorInfo.openReaders(methods);
    republish(*session);
}

}  // namespace pelmo::actors
