#include "pelmo/actors/ActorInfoDb.hpp"

#include "pelmo/actors/ActorInfoConversion.hpp"
#include "pelmo/actors/ServiceName.hpp"
#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/system.hpp"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <stdexcept>

namespace pelmo::actors {

namespace {

constexpr int kConflictPauseSecs = 2;

// Arrival numbers rise along the list, so a kind's numbers stay sorted by inserting each
// where it belongs; a new entry's goes at the end.
void insertSorted(std::vector<uint64_t>& arrivals, uint64_t arrival)
{
    arrivals.insert(std::lower_bound(arrivals.begin(), arrivals.end(), arrival), arrival);
}

void eraseSorted(std::vector<uint64_t>& arrivals, uint64_t arrival)
{
    const auto found = std::lower_bound(arrivals.begin(), arrivals.end(), arrival);
    if (found != arrivals.end() && *found == arrival) {
        arrivals.erase(found);
    }
}

bool isSameKindAndName(const pelmo_intern::ActorInfo& entry, const pelmo_intern::ActorInfo& other)
{
    return entry.isService() == other.isService() && entry.domain() == other.domain()
        && entry.serviceName() == other.serviceName() && entry.moduleName() == other.moduleName();
}

}  // namespace

ActorInfoDb::ActorInfoDb(ILocalServices& localServices) : m_localServices(localServices)
{
    PELMO_TRACE();
}

ActorInfoDb::~ActorInfoDb()
{
    PELMO_TRACE();
}

void ActorInfoDb::updateActorInfo(pelmo_intern::ActorInfo actorInfo, int domainId,
                                  const access::ParticipantKey& participant)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    actorInfo.domain(static_cast<uint8_t>(domainId));
    utils::log::debug() << "Update Actor Info: " << "actorInfo" << "==" << actorInfo;

    const auto known = m_byActorId.find(actorInfo.actorId());
    const bool isUpdate = known != m_byActorId.end();
    utils::log::trace() << "isUpdate" << "==" << isUpdate;

    if (isUpdate) {
        const uint64_t arrival = known->second.arrival;
        pelmo_intern::ActorInfo& entry = m_actorInfos[positionOf(arrival)];
        // no field is weighed: the announcement that arrives later wins
        utils::log::trace() << "actorInfo " << entry << " changed to " << actorInfo;
        const bool isMoved = !isSameKindAndName(entry, actorInfo);
        if (isMoved) {
            unindex(entry, arrival);
        }
        entry = std::move(actorInfo);
        known->second.clientName = entry.clientName();
        if (access::isKnown(participant)) {
            known->second.participant = participant;
        }
        if (isMoved) {
            index(entry, arrival);
        }
        m_changes.fetch_add(1, std::memory_order_release);
    } else {
        const uint64_t arrival = m_nextArrival++;
        m_actorInfos.push_back(std::move(actorInfo));
        const pelmo_intern::ActorInfo& entry = m_actorInfos.back();
        m_arrivals.push_back(arrival);
        m_byActorId.emplace(entry.actorId(), Arrived{arrival, entry.clientName(), participant});
        index(entry, arrival);
        m_changes.fetch_add(1, std::memory_order_release);
        const ActorConfiguration config = actorInfoToActorConfiguration(entry);
        if (config.isService && findActorInfo(config).size() > 1) {
            if (m_localServices.isLocalService(config)) {
                utils::system::sleep(kConflictPauseSecs);
                std::ostringstream text;
                text << "This process contains one of the conflicting services " << config << ".";
                utils::log::fatal() << text.str();
                throw std::logic_error(text.str());
            }
            utils::log::warn() << "service twice ignored - local process not accountable for it: "
                               << config;
        }
    }
    m_dbChanged.notify_all();
}

void ActorInfoDb::removeActorInfo(pelmo_intern::ActorInfo actorInfo, int domainId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    actorInfo.domain(static_cast<uint8_t>(domainId));
    utils::log::debug() << "Remove actor info: " << "actorInfo" << "==" << actorInfo;

    // a key-only removal notice says "client" too, so its name is kept whatever the side
    if (!actorInfo.isService()) {
        const std::vector<ActorInfo> known = findActorInfo(actorInfo.actorId());
        if (!known.empty()) {
            m_discardedActorIdToClientName[actorInfo.actorId()] = known.front().clientName;
        }
    }
    // one entry at most: an actor id is entered once and replaced in place after that
    const auto known = m_byActorId.find(actorInfo.actorId());
    if (known != m_byActorId.end()) {
        const uint64_t arrival = known->second.arrival;
        const std::size_t position = positionOf(arrival);
        unindex(m_actorInfos[position], arrival);
        m_actorInfos.erase(m_actorInfos.begin() + static_cast<std::ptrdiff_t>(position));
        m_arrivals.erase(m_arrivals.begin() + static_cast<std::ptrdiff_t>(position));
        m_byActorId.erase(known);
    }
    m_changes.fetch_add(1, std::memory_order_release);
    m_dbChanged.notify_all();
}

std::vector<ActorInfo> ActorInfoDb::findMatching(const std::string& module, bool isService,
                                                 int domain, const std::string* serviceName,
                                                 std::vector<access::ParticipantKey>* participants)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::vector<ActorInfo> result;
    if (participants != nullptr) {
        participants->clear();
    }
    if (const std::vector<uint64_t>* arrivals = arrivalsOf(module, isService, domain, serviceName)) {
        result.reserve(arrivals->size());
        for (const uint64_t arrival : *arrivals) {
            const pelmo_intern::ActorInfo& entry = m_actorInfos[positionOf(arrival)];
            result.push_back(actorInfoToActorInfo(entry));
            if (participants != nullptr) {
                participants->push_back(m_byActorId.at(entry.actorId()).participant);
            }
        }
    }
    utils::log::trace() << "returning " << result.size() << " elements";
    return result;
}

const std::vector<uint64_t>* ActorInfoDb::arrivalsOf(const std::string& module, bool isService, int domain,
                                                     const std::string* serviceName) const
{
    const Kind* kind = kindOf(module, isService, domain);
    if (kind == nullptr || serviceName == nullptr) {
        return kind == nullptr ? nullptr : &kind->arrivals;
    }
    const auto named = kind->byServiceName.find(*serviceName);
    return named == kind->byServiceName.end() ? nullptr : &named->second.arrivals;
}

const ActorInfoDb::Kind* ActorInfoDb::kindOf(const std::string& module, bool isService, int domain) const
{
    // the stored octet widened: a domain outside it matches nothing
    if (domain < 0 || domain > UINT8_MAX) {
        return nullptr;
    }
    const auto kinds = m_kindsByModule.find(module);
    if (kinds == m_kindsByModule.end()) {
        return nullptr;
    }
    const auto kind = kinds->second.find({isService, static_cast<uint8_t>(domain)});
    return kind == kinds->second.end() ? nullptr : &kind->second;
}

const pelmo_intern::ActorInfo* ActorInfoDb::entryOf(const std::string& actorId) const
{
    const auto known = m_byActorId.find(actorId);
    return known == m_byActorId.end() ? nullptr : &m_actorInfos[positionOf(known->second.arrival)];
}

std::size_t ActorInfoDb::positionOf(uint64_t arrival) const
{
    return static_cast<std::size_t>(std::lower_bound(m_arrivals.begin(), m_arrivals.end(), arrival)
                                    - m_arrivals.begin());
}

void ActorInfoDb::index(const pelmo_intern::ActorInfo& entry, uint64_t arrival)
{
    Kind& kind = m_kindsByModule[entry.moduleName()][{entry.isService(), entry.domain()}];
    insertSorted(kind.arrivals, arrival);
    Named& named = kind.byServiceName[entry.serviceName()];
    insertSorted(named.arrivals, arrival);
    // Counted once indexed: a look that reads the count first and then the entries finds
    // every entry counted up to it.
    named.latestEntry = m_entries.load(std::memory_order_relaxed) + 1;
    m_entries.store(named.latestEntry, std::memory_order_release);
}

bool ActorInfoDb::isEnteredSince(const ActorConfiguration& config, uint64_t mark)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Kind* kind = kindOf(config.module, config.isService, config.domain);
    if (kind == nullptr) {
        return false;
    }
    const auto named = kind->byServiceName.find(config.serviceName);
    return named != kind->byServiceName.end() && named->second.latestEntry > mark;
}

void ActorInfoDb::unindex(const pelmo_intern::ActorInfo& entry, uint64_t arrival)
{
    const auto kinds = m_kindsByModule.find(entry.moduleName());
    if (kinds == m_kindsByModule.end()) {
        return;
    }
    const auto kind = kinds->second.find({entry.isService(), entry.domain()});
    if (kind == kinds->second.end()) {
        return;
    }
    eraseSorted(kind->second.arrivals, arrival);
    const auto named = kind->second.byServiceName.find(entry.serviceName());
    if (named != kind->second.byServiceName.end()) {
        eraseSorted(named->second.arrivals, arrival);
    }
}

std::vector<ActorInfo> ActorInfoDb::findActorInfo(const std::string& module, bool isService,
                                                  int domain)
{
    return findMatching(module, isService, domain, nullptr);
}

std::vector<ActorInfo> ActorInfoDb::findActorInfo(const std::string& module, bool isService, int domain,
                                                  std::vector<access::ParticipantKey>& participants)
{
    return findMatching(module, isService, domain, nullptr, &participants);
}

std::vector<ActorInfo> ActorInfoDb::findActorInfo(const std::string& module, bool isService,
                                                  int domain, const std::string& serviceName)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    checkServiceNameIntern(serviceName);
    return findMatching(module, isService, domain, &serviceName);
}

std::vector<ActorInfo> ActorInfoDb::findActorInfo(ActorConfiguration actorConfig)
{
    return findActorInfo(actorConfig.module, actorConfig.isService, actorConfig.domain,
                         actorConfig.serviceName);
}

std::vector<ActorInfo> ActorInfoDb::findActorInfo(const std::string& actorId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::vector<ActorInfo> result;
    if (const pelmo_intern::ActorInfo* entry = entryOf(actorId)) {
        result.push_back(actorInfoToActorInfo(*entry));
    }
    utils::log::trace() << "returning " << result.size() << " elements";
    return result;
}

bool ActorInfoDb::hasService(const std::string& module, int domain, const std::string& serviceName)
{
    checkServiceNameIntern(serviceName);
    return !findActorInfo(module, true, domain, serviceName).empty();
}

void ActorInfoDb::waitForService(const std::string& module, int domain,
                                 const std::string& serviceName)
{
    PELMO_TRACE() << "module" << "==" << module << ", " << "domain" << "==" << domain
                           << ", " << "serviceName" << "==" << serviceName;
    checkServiceNameIntern(serviceName);
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    while (!hasService(module, domain, serviceName)) {
        utils::log::trace() << "(re)start waiting on condition dbChanged";
        m_dbChanged.wait(lock);
    }
}

std::string ActorInfoDb::clientActorId2clientName(const std::string& clientActorId)
{
    std::string clientName;
    clientActorId2clientName(clientActorId, clientName);
    return clientName;
}

void ActorInfoDb::clientActorId2clientName(const std::string& clientActorId, std::string& clientName)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    PELMO_TRACE() << "clientActorId" << "==" << clientActorId;
    const auto known = m_byActorId.find(clientActorId);
    if (known != m_byActorId.end()) {
        clientName = known->second.clientName;
        return;
    }
    auto discarded = m_discardedActorIdToClientName.find(clientActorId);
    if (discarded != m_discardedActorIdToClientName.end()) {
        clientName = discarded->second;
        return;
    }
    clientName.clear();
}

}  // namespace pelmo::actors
