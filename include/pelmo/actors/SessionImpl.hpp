#pragma once

#include "pelmo/access/Dispatcher.hpp"
#include "pelmo/access/DispatcherWait.hpp"
#include "pelmo/access/ICleanup.hpp"
#include "pelmo/access/Participant.hpp"
#include "pelmo/actors/ActorConfiguration.hpp"
#include "pelmo/actors/ActorIdentity.hpp"
#include "pelmo/actors/ActorInfo.hpp"
#include "pelmo/actors/ActorInfoDb.hpp"
#include "pelmo/actors/ActorInfoDbCaretaker.hpp"
#include "pelmo/actors/ActorInfoWriter.hpp"
#include "pelmo/actors/IActor.hpp"
#include "pelmo/actors/ILocalServices.hpp"
#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/base/IConfig.hpp"
#include "pelmo/idls/vendor/ActorInfo.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pelmo::actors {

class MonitorSession;
class MultiplexActor;
class Session;
using MultiplexActorPtr = std::shared_ptr<MultiplexActor>;
// Makes the read-only actor of one discovered service name.
using CreateActorFunction = std::function<std::shared_ptr<SimpleActor>(const SessionImplPtr&, const std::string&)>;

// The one object behind the session handles of a DDS domain: owns the participant, the
// dispatcher thread, the writer of its actors' announcements, the registry of every actor of
// the domain with its caretaker, and its actors. A monitor session announces nothing.
// Always owned by shared pointers, made only by create().
class SessionImpl : public std::enable_shared_from_this<SessionImpl>,
                    public access::ICleanup,
                    public ILocalServices {
public:
    // Made, registered and started through the session manager; every call a new session.
    static SessionImplPtr create(int domain, bool isMonitor);
    static SessionImplPtr getSessionImpl(Session& session);
    static SessionImplPtr getSessionImpl(MonitorSession& session);

    // Joins the domain; starts nothing. Throws what the participant throws.
    SessionImpl(base::IConfig& config, int domain, bool isMonitor);
    // Must run on a holder's thread, never on the session's own dispatcher thread.
    ~SessionImpl() override;
    SessionImpl(const SessionImpl&) = delete;
    SessionImpl& operator=(const SessionImpl&) = delete;

    // Starts the dispatcher thread and the reading of the actor information.
    void init();

    // The service name first, then the side, then the module ("M_Camera").
    std::shared_ptr<SimpleActor> createActor(const std::string& serviceName, bool isService, const std::string& module);
    std::shared_ptr<SimpleActor> createOrFindActor(const std::string& serviceName, bool isService,
                                                   const std::string& module);
    std::shared_ptr<SimpleActor> findActor(const std::string& serviceName, bool isService, const std::string& module);
    bool hasActor(const std::string& serviceName, bool isService, const std::string& module);
    // Defined with the multiplex actor. Like createActor, throws std::runtime_error once the
    // session shuts down.
    MultiplexActorPtr createActorMultiplex(bool isService, const std::string& module,
                                           const CreateActorFunction& createActor);
    // Only from an actor's constructor, which runs under the session mutex.
    int nextSequenceId();

    void publishActorInfo(pelmo_intern::ActorInfo actorInfo);
    void disposeActorInfo(pelmo_intern::ActorInfo actorInfo);
    // From an actor's end: its withdrawal need not be remembered any more.
    void forgetWithdrawal(const std::string& actorId);
    // Whether one of this session's live service actors has this configuration.
    bool isLocalService(ActorConfiguration actorConfig) override;

    void requestShutdown();
    bool isShutdownRequested() override;
    void requestCleanup();
    // Releases the actors that were shut down.
    void cleanup() override;
    // Lets the session's hold on a shut-down actor go now, not at a later cleanup: for a
    // holder that waits for the actor's end (IActor::end), which no cleanup may come for
    // once the session shuts down. Outside a callback of the session's own dispatcher only.
    void discardActor(const SimpleActor& actor);
    // Ends the deliveries of every actor, then shuts each down (SimpleActor::shutdown), leaving
    // the closes of their writers that linger to `closes`, which waits for them.
    void shutdownActors(dds::detail::WriterCloses& closes);
    void shutdownMultiplexActors();
    void removeMultiplexActor(std::shared_ptr<IActor> multiplexActor);

    std::vector<ActorInfo> findRunningServices(const std::string& module);
    std::vector<ActorInfo> findRunningServices(const std::string& serviceName, const std::string& module);
    std::vector<ActorInfo> findRunningClients(const std::string& module);
    std::vector<ActorInfo> findRunningClients(const std::string& serviceName, const std::string& module);
    // The running services (`isService`) or clients of a module, with the participant that
    // announced each, all zero where it is not known.
    std::vector<ActorInfo> findRunningPeers(const std::string& module, bool isService,
                                            std::vector<access::ParticipantKey>& participants);
    // On the dispatcher thread, between two passes: the registry takes in the announcements its
    // reader holds, once, so that what is judged next sees the peers that have come meanwhile.
    void serveHeldAnnouncements();
    // Whether the registry's reader holds announcements that the dispatcher has not served yet.
    bool isAnnouncementHeld();
    // See ActorInfoDb::entries and isEnteredSince: read before findRunningPeers, the count marks
    // that look, and a peer entered under a configuration after it came after the look.
    uint64_t registryEntries() const noexcept;
    bool isEnteredSince(const ActorConfiguration& config, uint64_t mark);
    std::string clientActorId2clientName(const std::string& clientActorId);
    void clientActorId2clientName(const std::string& clientActorId, std::string& clientName);
    // See ActorInfoDb::changes.
    uint64_t actorInfoChanges() const noexcept;

    int domain() const;
    access::Participant& participant();
    std::string sessionId() const;
    access::DispatcherPtr dispatcher() const;
    pelmo_intern::Session sessionInfo() const;
    bool isMonitor() const;
    bool isCheckMostDerivedClassType() const;
    int timeoutSecsWaitUntilConnected() const;

    // Whether the calling thread is this session's dispatcher thread running a program
    // callback. Waiting there for the dispatcher (to release a session or an endpoint)
    // would wait for ever.
    bool isInOwnCallback() const;
    // Throws std::logic_error, naming the operation, where isInOwnCallback() holds.
    void checkNotInOwnCallback(const std::string& operation) const;

    // While it lives, a callback on another session's dispatcher thread is recorded as waiting
    // for this session's dispatcher; throws access::WaitCycleError (a std::logic_error)
    // instead where this dispatcher already waits for the caller's.
    access::DispatcherWait waitFor(std::string_view operation) const;

    // Waits in 10 ms steps until the holder's reference is the only one left. Throws
    // std::logic_error instead where that would never end (inside an own callback, or where
    // the session's dispatcher waits for the caller's: waitFor).
    static void waitUntilSoleOwner(const SessionImplPtr& sessionImpl, const std::string& operation);

private:
    // Takes a discarded actor out of m_simpleActorsByIdentity; under the session mutex.
    void forgetIdentity(SimpleActor& actor);
    // Lets the session's hold on every shut-down actor go, after the session mutex.
    void discardShutDownActors();

    std::recursive_mutex m_mutex;
    bool m_isMonitor;
    int m_domain;
    access::Participant m_participant;
    std::string m_sessionId{"undefined"};
    int m_nextSequenceId{1};
    access::DispatcherPtr m_dispatcher;
    std::vector<std::shared_ptr<SimpleActor>> m_simpleActors;
    // Beside m_simpleActors and under the same mutex: its actors by configuration, each
    // configuration's in creation order. A key looks into the names of one of its actors.
    std::unordered_map<ActorIdentity, std::vector<SimpleActor*>, ActorIdentityHash> m_simpleActorsByIdentity;
    // Set by every requestCleanup: a cleanup that finds it unset, with no sink taking debug
    // lines, has no actor to discard and nothing to log, and walks no list.
    std::atomic<bool> m_isCleanupRequested{false};
    // The multiplex actors, held through their base so that this class needs no more of them.
    std::vector<ActorPtr> m_multiplexActors;
    pelmo_intern::Process m_process;
    pelmo_intern::Session m_sessionInfo;
    ActorInfoWriter m_actorInfoWriter;
    // One entry per live service actor, by actor id: added at its first announcement,
    // removed when it is withdrawn.
    std::map<std::string, ActorConfiguration> m_localServices;
    // The actor ids whose announcements were withdrawn, until their actors end: none of them
    // is announced again, nor withdrawn twice, also while its actor's shutdown still runs.
    std::unordered_set<std::string> m_withdrawnActorIds;
    // Guards both.
    std::mutex m_localServicesMutex;
    ActorInfoDb m_actorInfoDb;
    ActorInfoDbCaretaker m_ActorInfoDbCaretaker;
    bool m_isCheckMostDerivedClassType{false};
    int m_timeoutSecsWaitUntilConnected{120};
    std::atomic<bool> m_shutdownRequested{false};
};

}  // namespace pelmo::actors
