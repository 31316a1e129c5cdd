#include "pelmo/actors/Assertion.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/utils/Logger.hpp"

#include <stdexcept>
#include <utility>

namespace pelmo::actors {

namespace log = pelmo::utils::log;

ISenderPtr SimpleActor::createSenderWith(SenderMaker make, const std::vector<std::string>& methods)
{
    log::info() << "Create sender";
    // Held to the end, so that the session outlives the announcement.
    const SessionImplPtr session = lockSessionForComponent();
    PELMO_ASSERT_MSG(!hasSender(),
                     "Inserting a sender to an actor already containing one. Called Factory::create() twice? (same "
                     "serviceName + domain)");
    installSender(make(*this, m_topicPoolWrite));
    const ISenderPtr installed = installedSender();
    PELMO_ASSERT(hasSender());
    announceWriting(session, methods);
    return installed;
}

IObserverPtr SimpleActor::createObserverWith(const ObserverMaker& make, const std::vector<std::string>& methods,
                                             bool isCallbackMap)
{
    log::info() << "Create observer";
    const SessionImplPtr session = lockSessionForComponent();
    PELMO_ASSERT_MSG(!hasObserver(),
                     "Inserting an observer to an actor already containing one.Called ObsFactory::add() twice? (same "
                     "serviceName + domain)");
    // Made outside the actor mutex: the observer's readers are added on the dispatcher,
    // whose handlers take that mutex.
    IObserverPtr observer = make(*this, m_topicPoolRead);
    installObserver(observer);
    PELMO_ASSERT_MSG(hasObserver(), "creation of observer failed");
    announceReading(session, methods, isCallbackMap);
    return observer;
}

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
