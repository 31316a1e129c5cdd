#pragma once

#include "pelmo/access/ParticipantKey.hpp"
#include "pelmo/actors/ActorConfiguration.hpp"
#include "pelmo/actors/ActorInfo.hpp"
#include "pelmo/actors/ILocalServices.hpp"
#include "pelmo/idls/vendor/ActorInfo.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pelmo::actors {

// A session's picture of the actors alive in its DDS domain, its own ones included. The
// caretaker enters and removes announcements on the dispatcher thread; the session answers
// its queries from here.
class ActorInfoDb {
public:
    explicit ActorInfoDb(ILocalServices& localServices);
    ~ActorInfoDb();
    ActorInfoDb(const ActorInfoDb&) = delete;
    ActorInfoDb& operator=(const ActorInfoDb&) = delete;

    // Enters a new actor or replaces the entry of a known actor id in place, whatever its
    // sequence number: the later arrival wins. A second service of one configuration is
    // a warning, or, when this session announced one of them, fatal: std::logic_error after
    // a pause of 2 seconds. The entry is stored with domainId in any case, and with the
    // participant that announced it where that is known.
    void updateActorInfo(pelmo_intern::ActorInfo actorInfo, int domainId,
                         const access::ParticipantKey& participant = {});
    // Erases every entry of the record's actor id; keeps the client name of a client (or a
    // key-only notice) for clientActorId2clientName.
    void removeActorInfo(pelmo_intern::ActorInfo actorInfo, int domainId);

    std::vector<ActorInfo> findActorInfo(const std::string& module, bool isService, int domain);
    // The same with the participant of each entry, all zero where it is not known.
    std::vector<ActorInfo> findActorInfo(const std::string& module, bool isService, int domain,
                                         std::vector<access::ParticipantKey>& participants);
    // Refuses a service name holding "*" (std::logic_error).
    std::vector<ActorInfo> findActorInfo(const std::string& module, bool isService, int domain,
                                         const std::string& serviceName);
    std::vector<ActorInfo> findActorInfo(ActorConfiguration actorConfig);
    std::vector<ActorInfo> findActorInfo(const std::string& actorId);

    bool hasService(const std::string& module, int domain, const std::string& serviceName);
    // Returns once such a service is registered; no time limit. Never call it on the
    // session's dispatcher thread, which is the one that enters the services.
    void waitForService(const std::string& module, int domain, const std::string& serviceName);

    // The client name of a registered actor, else the last one of a removed actor, else "".
    std::string clientActorId2clientName(const std::string& clientActorId);
    // The same into `clientName`, whose memory it reuses: asked for every sample a service receives.
    void clientActorId2clientName(const std::string& clientActorId, std::string& clientName);
    // Counts every entry and removal: a client name looked up before the count last changed
    // may be out of date, one looked up since is not.
    uint64_t changes() const noexcept { return m_changes.load(std::memory_order_acquire); }
    // Counts every entry made under a configuration: a new actor id, or one whose announcement
    // moved it to another configuration. The count taken before a look at the registry marks
    // that look: isEnteredSince() tells whether an entry has come under a configuration after
    // it, also one removed again since.
    uint64_t entries() const noexcept { return m_entries.load(std::memory_order_acquire); }
    bool isEnteredSince(const ActorConfiguration& config, uint64_t mark);

private:
    // Where the entries of one module, side and domain stand: their arrival numbers in
    // registry order, all of them and by service name.
    struct Named {
        std::vector<uint64_t> arrivals;
        // The count of entries (entries()) at the latest one made under the name.
        uint64_t latestEntry = 0;
    };
    // A name and its kind stay once their entries have gone, for their latest entry: as many
    // as names ever entered.
    struct Kind {
        std::vector<uint64_t> arrivals;
        std::unordered_map<std::string, Named> byServiceName;
    };
    using KindsOfModule = std::map<std::pair<bool, uint8_t>, Kind>;

    std::vector<ActorInfo> findMatching(const std::string& module, bool isService, int domain,
                                        const std::string* serviceName,
                                        std::vector<access::ParticipantKey>* participants = nullptr);
    const Kind* kindOf(const std::string& module, bool isService, int domain) const;
    // The arrival numbers of the entries that match, in registry order; nullptr for none.
    const std::vector<uint64_t>* arrivalsOf(const std::string& module, bool isService, int domain,
                                            const std::string* serviceName) const;
    // The entry of a registered actor id, or nullptr.
    const pelmo_intern::ActorInfo* entryOf(const std::string& actorId) const;
    std::size_t positionOf(uint64_t arrival) const;
    void index(const pelmo_intern::ActorInfo& entry, uint64_t arrival);
    void unindex(const pelmo_intern::ActorInfo& entry, uint64_t arrival);

    std::recursive_mutex m_mutex;
    std::condition_variable_any m_dbChanged;
    ILocalServices& m_localServices;
    std::vector<pelmo_intern::ActorInfo> m_actorInfos;
    std::map<std::string, std::string> m_discardedActorIdToClientName;
    std::atomic<uint64_t> m_changes{0};
    // Beside m_actorInfos, entry for entry: the number each entry drew at its first arrival.
    // The numbers rise along the list whatever was removed from it, so an entry's position is
    // found from its number by binary search, and a removal renumbers nothing.
    std::vector<uint64_t> m_arrivals;
    uint64_t m_nextArrival{0};
    // Per actor id, its entry's arrival number and its client name: the receive path asks for
    // a sender's client name without going to the entry.
    struct Arrived {
        uint64_t arrival;
        std::string clientName;
        access::ParticipantKey participant;
    };
    std::unordered_map<std::string, Arrived> m_byActorId;
    std::unordered_map<std::string, KindsOfModule> m_kindsByModule;
    std::atomic<uint64_t> m_entries{0};
};

}  // namespace pelmo::actors
