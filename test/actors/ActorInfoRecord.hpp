#pragma once

#include "pelmo/idls/vendor/ActorInfo.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace pelmo::test {

// An announcement as a session of another process would write it.
inline pelmo_intern::ActorInfo actorRecord(const std::string& actorId, const std::string& module,
                                           bool isService, const std::string& serviceName,
                                           const std::string& clientName = "", int32_t sequenceId = 1,
                                           uint8_t domain = 0)
{
    return pelmo_intern::ActorInfo(actorId, pelmo_intern::Session("77", pelmo_intern::Process(4711, "host1", "camd")),
                                   sequenceId, serviceName, domain, isService, module, false, {}, false, {},
                                   clientName);
}

// The notice of a disposed instance or of one that lost its writer: the key alone.
inline pelmo_intern::ActorInfo keyOnly(const std::string& actorId)
{
    pelmo_intern::ActorInfo record;
    record.actorId(actorId);
    return record;
}

}  // namespace pelmo::test
