#include "pelmo/access/PolicyName.hpp"

#include "pelmo/dds/core/policy/CorePolicy.hpp"

namespace pelmo::access {

std::string policyName(unsigned int policyId)
{
    // The DDS layer's table is a constant one, so the listener threads need no guard.
    std::string name = dds::core::policy::policy_id_name(policyId);
    if (name.empty()) {
        return "unknown policy id " + std::to_string(policyId);
    }
    return name;
}

}  // namespace pelmo::access
