#include "pelmo/actors/ActorInfo.hpp"

#include "pelmo/utils/containerOutput.hpp"

#include <sstream>

namespace pelmo::actors {

bool ActorInfo::operator<(const ActorInfo& rhs) const
{
    if (config < rhs.config) {
        return true;
    }
    if (rhs.config < config) {
        return false;
    }
    return actorId < rhs.actorId;
}

ActorInfo::operator std::string() const
{
    std::ostringstream os;
    os << *this;
    return os.str();
}

std::ostream& operator<<(std::ostream& os, const ActorInfo& info)
{
    os << "(" << info.config.module << (info.config.isService ? "::Service" : "::Client") << ": "
       << info.config.serviceName << ", " << info.config.domain << " - " << info.actorId << ", "
       << info.processId << ", " << info.hostName << ", " << info.procName;
    using utils::container::operator<<;
    if (info.isReading) {
        os << ", reading: " << info.openReaders;
    }
    if (info.isWriting) {
        os << ", writing: " << info.openWriters;
    }
    return os << ")";
}

}  // namespace pelmo::actors
