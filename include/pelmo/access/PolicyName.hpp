#pragma once

#include <string>

namespace pelmo::access {

// The name of a DDS QoS policy id, for log lines about incompatible QoS; an id outside the
// known ones gives "unknown policy id " and the id in unsigned decimal. Safe on any thread.
std::string policyName(unsigned int policyId);

}  // namespace pelmo::access
