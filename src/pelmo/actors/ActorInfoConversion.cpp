#include "pelmo/actors/ActorInfoConversion.hpp"

#include <utility>

namespace pelmo::actors {

ActorConfiguration actorInfoToActorConfiguration(pelmo_intern::ActorInfo actorInfo)
{
    return ActorConfiguration(actorInfo.moduleName(), actorInfo.isService(),
                              static_cast<int>(actorInfo.domain()), actorInfo.serviceName());
}

ActorInfo actorInfoToActorInfo(const pelmo_intern::ActorInfo& actorInfo)
{
    const pelmo_intern::Process& process = actorInfo.session().process();
    // A registered announcement may hold a name the check refuses; answering a query about
    // the other entries must not fail because of it, so the name is set past the check.
    ActorConfiguration config(actorInfo.moduleName(), actorInfo.isService(),
                              static_cast<int>(actorInfo.domain()), "");
    config.serviceName = actorInfo.serviceName();
    return ActorInfo{
        std::move(config),
        actorInfo.actorId(),
        process.processId(),
        process.hostName(),
        process.procName(),
        actorInfo.isReading(),
        actorInfo.openReaders(),
        actorInfo.isWriting(),
        actorInfo.openWriters(),
        actorInfo.clientName(),
    };
}

}  // namespace pelmo::actors
