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

}  // namespace

ActorInfoDb::ActorInfoDb(ILocalServices& localServices) : m_localServices(localServices)
{
    PELMO_TRACE();
}

ActorInfoDb::~ActorInfoDb()
{
    PELMO_TRACE();
}

void ActorInfoDb::updateActorInfo(pelmo_intern::ActorInfo actorInfo, int domainId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    actorInfo.domain(static_cast<uint8_t>(domainId));
    utils::log::debug() << "Update Actor Info: " << "actorInfo" << "==" << actorInfo;

    auto known = std::find_if(m_actorInfos.begin(), m_actorInfos.end(),
                              [&](const pelmo_intern::ActorInfo& entry) {
                                  return entry.actorId() == actorInfo.actorId();
                              });
    const bool isUpdate = known != m_actorInfos.end();
    utils::log::trace() << "isUpdate" << "==" << isUpdate;

    if (isUpdate) {
        // no field is weighed: the announcement that arrives later wins
        utils::log::trace() << "actorInfo " << *known << " changed to " << actorInfo;
        *known = std::move(actorInfo);
        m_changes.fetch_add(1, std::memory_order_release);
    } else {
        m_actorInfos.push_back(actorInfo);
        m_changes.fetch_add(1, std::memory_order_release);
        const ActorConfiguration config = actorInfoToActorConfiguration(actorInfo);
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
    m_actorInfos.erase(std::remove_if(m_actorInfos.begin(), m_actorInfos.end(),
                                      [&](const pelmo_intern::ActorInfo& entry) {
                                          return entry.actorId() == actorInfo.actorId();
                                      }),
                       m_actorInfos.end());
    m_changes.fetch_add(1, std::memory_order_release);
    m_dbChanged.notify_all();
}

std::vector<ActorInfo> ActorInfoDb::findMatching(const std::string& module, bool isService,
                                                 int domain, const std::string* serviceName)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::vector<ActorInfo> result;
    for (const pelmo_intern::ActorInfo& entry : m_actorInfos) {
        // the stored octet widened: a domain above 255 matches nothing
        if (entry.moduleName() == module && entry.isService() == isService
            && static_cast<int>(entry.domain()) == domain
            && (serviceName == nullptr || entry.serviceName() == *serviceName)) {
            result.push_back(actorInfoToActorInfo(entry));
        }
    }
    utils::log::trace() << "returning " << result.size() << " elements";
    return result;
}

std::vector<ActorInfo> ActorInfoDb::findActorInfo(const std::string& module, bool isService,
                                                  int domain)
{
    return findMatching(module, isService, domain, nullptr);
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
    for (const pelmo_intern::ActorInfo& entry : m_actorInfos) {
        if (entry.actorId() == actorId) {
            result.push_back(actorInfoToActorInfo(entry));
        }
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
    for (const pelmo_intern::ActorInfo& entry : m_actorInfos) {
        if (entry.actorId() == clientActorId) {
            clientName = entry.clientName();
            return;
        }
    }
    auto discarded = m_discardedActorIdToClientName.find(clientActorId);
    if (discarded != m_discardedActorIdToClientName.end()) {
        clientName = discarded->second;
        return;
    }
    clientName.clear();
}

}  // namespace pelmo::actors
