#include "pelmo/actors/ActorConfiguration.hpp"

#include "pelmo/actors/ActorInfo.hpp"
#include "pelmo/actors/ServiceName.hpp"
#include "pelmo/utils/Logger.hpp"

#include <tuple>

namespace pelmo::actors {

ActorConfiguration::ActorConfiguration(const std::string& module, bool isService, int domain,
                                       const std::string& serviceName)
    : module(module), isService(isService), domain(domain), serviceName(serviceName)
{
    PELMO_TRACE() << "module" << "==" << module << ", " << "isService" << "=="
                           << isService << ", " << "domain" << "==" << domain << ", "
                           << "serviceName" << "==" << serviceName;
    checkServiceNameIntern(serviceName);
}

ActorConfiguration::ActorConfiguration(const ActorInfo& actorInfo)
    : module(actorInfo.config.module),
      isService(actorInfo.config.isService),
      domain(actorInfo.config.domain),
      serviceName(actorInfo.config.serviceName)
{
    PELMO_TRACE();
}

bool ActorConfiguration::operator==(const ActorConfiguration& rhs) const
{
    return module == rhs.module && isService == rhs.isService && domain == rhs.domain
        && serviceName == rhs.serviceName;
}

bool ActorConfiguration::operator<(const ActorConfiguration& rhs) const
{
    // services order before clients, hence the negated side
    return std::forward_as_tuple(module, !isService, domain, serviceName)
        < std::forward_as_tuple(rhs.module, !rhs.isService, rhs.domain, rhs.serviceName);
}

std::ostream& operator<<(std::ostream& os, const ActorConfiguration& config)
{
    os << "(" << serviceClientNameApi(config.isService, config.module) << ", " << config.domain;
    if (config.serviceName.empty()) {
        os << ", <no-servicename>)";
    } else {
        os << ", \"" << config.serviceName << "\")";
    }
    return os;
}

}  // namespace pelmo::actors
