#pragma once

#include "pelmo/access/IConnectCheck.hpp"
#include "pelmo/access/IQosStrategy.hpp"
#include "pelmo/access/ITopicStrategy.hpp"
#include "pelmo/access/TopicPoolRead.hpp"
#include "pelmo/access/TopicPoolWrite.hpp"
#include "pelmo/actors/ActorConfiguration.hpp"
#include "pelmo/actors/ActorIdentity.hpp"
#include "pelmo/actors/CallbackInfo.hpp"
#include "pelmo/actors/DeliveryEnd.hpp"
#include "pelmo/actors/IActor.hpp"
#include "pelmo/actors/IObserver.hpp"
#include "pelmo/actors/ISender.hpp"
#include "pelmo/actors/SharedCallbacks.hpp"
#include "pelmo/idls/vendor/ActorInfo.hpp"
#include "pelmo/utils/Logger.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pelmo::actors {

struct ThreadRecord;

// The runtime object behind one endpoint: one side of one module under one service name in
// one session. It announces itself, owns the pools its sender writes and its observer reads
// through (all in the partition of its service name), and holds at most one sender and one
// observer. Made only by SessionImpl::createActor, under the session mutex.
class SimpleActor : public IActor {
public:
    SimpleActor(const SessionImplPtr& sessionImpl, const std::string& serviceName, bool isService,
                const std::string& module);
    ~SimpleActor() override;

    // Ends the sends of the write pool (TopicPoolWrite::endSends), drops sender and reading,
    // unloads the readers, withdraws the announcement and asks the session to release the
    // actor; the session's next cleanup does so. Returns once the pool's writers are closed.
    // From several threads at once, only the first withdraws and asks, and none waits for the
    // others.
    void shutdown() override;
    // The same, leaving the closes of the writers that linger to `closes`, which waits for
    // them: a session's release ends the sends of all its actors at once, and their lingers
    // overlap.
    void shutdown(dds::detail::WriterCloses& closes);
    void endDeliveries() override;
    bool isValid() override;
    // Every send asks these, from the interface library: defined here, so that they cost no call.
    bool shutdownRequested() const { return m_shutdownRequested; }
    // Whether the owner of the actor has ended its deliveries (DeliveryEnd.hpp): asked by every
    // delivery before it calls the program, so defined here too.
    bool isDeliveryEnded() const { return m_deliveryEnd && m_deliveryEnd->isEnded(); }

    std::string moduleName() const;
    std::string serviceName() const;
    const std::string& actorId() const { return m_actorInfo.actorId(); }
    bool isService() const;
    // The 8-bit domain of the announcement.
    int domain() const;
    ActorConfiguration config() const;
    // The same through views of the actor's own names, which never change: for matching
    // actors by configuration without copying or checking a name.
    ActorIdentity identity() const noexcept
    {
        return {m_actorInfo.moduleName(), m_actorInfo.isService(), m_actorInfo.domain(), m_actorInfo.serviceName()};
    }
    // Same module, side, domain and service name; the actor ids are not compared.
    bool operator==(const SimpleActor& other) const;

    bool hasSender();
    bool hasObserver();
    access::TopicPoolRead& topicPoolRead()
    {
        PELMO_TRACE_HERE();
        return m_topicPoolRead;
    }
    access::TopicPoolWrite& topicPoolWrite()
    {
        PELMO_TRACE_HERE();
        return m_topicPoolWrite;
    }
    void discardSender();
    // The observer stays until the actor ends; its readers until shutdown unloads them.
    void discardObserver();
    void addConnectCheck(std::shared_ptr<access::IConnectCheck> connectCheck);

    // Used around every sample the observer delivers; see CallbackInfoScope.
    CallbackInfo callbackInfoBase();
    void setCallbackInfo(CallbackInfo callbackInfo);
    // The same as setCallbackInfo with callbackInfoBase() completed by the sample's operation,
    // sender and the time now, written into the thread's record in place: no string is
    // copied to a new one.
    void setCallbackInfo(const char* operationName, const std::string& sendingActor);
    CallbackInfo callbackInfo();
    void resetCallbackInfo();

    // Clients only; on a service both only warn.
    void setClientName(const std::string& clientName);
    // Polls once a second for a running service of this name and module; throws
    // std::logic_error after the session's timeoutSecsWaitUntilConnected.
    void waitUntilConnected();

    // Installing the one sender and the one observer of a generated module class, and
    // announcing the operations they write or read (SimpleActorComponents.hpp). A second one
    // is refused; a gone session throws std::runtime_error before anything changes.
    template <typename Sender>
    ISenderPtr createSender(const std::vector<std::string>& methods);
    // The program's object must outlive the observer, which calls it on the dispatcher thread.
    template <typename Observer>
    IObserverPtr createObserver(typename Observer::TypeUser& callbacks, const std::vector<std::string>& methods);
    // The observer owns the callback objects from then on.
    template <typename Observer>
    IObserverPtr createObserver(CallbackMap callbacks, std::vector<std::string> methods);
    // The observers of a multiplexed endpoint share one set of callback objects.
    template <typename Observer>
    IObserverPtr createObserver(SharedCallbacksPtr callbacks, const std::vector<std::string>& methods);
    // The installed sender when it is a Sender, else empty.
    template <typename Sender>
    std::shared_ptr<Sender> sender();

    // What the templates above do for every type: `make` makes the sender or observer, which
    // is installed and announced with the operations it writes or reads.
    using SenderMaker = ISenderPtr (*)(SimpleActor& actor, access::TopicPoolWrite& topicPoolWrite);
    using ObserverMaker = std::function<IObserverPtr(SimpleActor& actor, access::TopicPoolRead& topicPoolRead)>;
    ISenderPtr createSenderWith(SenderMaker make, const std::vector<std::string>& methods);
    template <typename Sender>
    static ISenderPtr makeSender(SimpleActor& actor, access::TopicPoolWrite& topicPoolWrite)
    {
        return std::make_shared<Sender>(actor, topicPoolWrite);
    }
    IObserverPtr createObserverWith(const ObserverMaker& make, const std::vector<std::string>& methods,
                                    bool isCallbackMap);

private:
    // The steps every form of createObserver takes; `callbacks` is what the observer's
    // constructor takes after the operation names.
    template <typename Observer, typename Callbacks>
    IObserverPtr installNewObserver(Callbacks callbacks, const std::vector<std::string>& methods, bool isCallbackMap);
    // The fixed part of the thread's record for a sample from `sendingActor`: copied unless
    // `isBaseKept`, and a client's name looked up for a service.
    void fillCallbackBase(ThreadRecord& record, const std::string& sendingActor, bool isBaseKept, uint64_t changes);
    // The non-template halves of the installing templates.
    SessionImplPtr lockSessionForComponent();
    void installSender(ISenderPtr sender);
    void installObserver(IObserverPtr observer);
    void announceWriting(const SessionImplPtr& session, const std::vector<std::string>& methods);
    void announceReading(const SessionImplPtr& session, const std::vector<std::string>& methods, bool isCallbackMap);
    ISenderPtr installedSender();
    // Announces the actor's current state unless shutdown has withdrawn it. The caller holds
    // m_mutex, which shutdown takes to withdraw, so no announcement follows the withdrawal.
    void republish(SessionImpl& session);

    pelmo_intern::ActorInfo m_actorInfo;
    access::IQosStrategyPtr m_qosStrategy;
    access::ITopicStrategyPtr m_topicStrategy;
    access::TopicPoolRead m_topicPoolRead;
    access::TopicPoolWrite m_topicPoolWrite;
    std::vector<std::shared_ptr<access::IConnectCheck>> m_connectCheckSet;
    IObserverPtr m_observer;
    ISenderPtr m_sender;
    CallbackInfo m_callbackInfoBase;
    std::atomic<bool> m_shutdownRequested{false};
    // Under m_mutex: set by shutdown as it withdraws the announcement, for good.
    bool m_withdrawn{false};
    // That of the scope the actor was made in (DeliveryEndScope), if any.
    const DeliveryEndPtr m_deliveryEnd;
};

using SimpleActorPtr = std::shared_ptr<SimpleActor>;

}  // namespace pelmo::actors

#include "pelmo/actors/SimpleActorComponents.hpp"
