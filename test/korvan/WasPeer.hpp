#pragma once

// What the wide-area scan control tests add to the shared end-to-end helpers: the module's
// headers and its endpoint actors.

#include "EndpointPeer.hpp"

#include "korvan/api/WideAreaScanCtrl.hpp"
#include "korvan/dds/vendor/WideAreaScanCtrlTraits.hpp"
#include "korvan/impl/WideAreaScanCtrl.hpp"

#include <memory>
#include <string>

namespace korvan::test {

// The scan control actor of an endpoint made on `session`, found by its identity.
inline pelmo::actors::SimpleActorPtr actorOf(const std::shared_ptr<pelmo::actors::Session>& session,
                                             const std::string& serviceName, bool isService)
{
    return actorOf(session, serviceName, isService, "M_WideAreaScanCtrl");
}

}  // namespace korvan::test
