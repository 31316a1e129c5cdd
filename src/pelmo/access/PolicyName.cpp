#include "pelmo/access/PolicyName.hpp"

#include <array>

namespace pelmo::access {

std::string policyName(unsigned int policyId)
{
    // Indexed by the DDS policy id; a constant table needs no guard for its first use on
    // the listener threads.
    static const std::array<const char*, 26> names = {
        "DDS_INVALID_QOS_POLICY_ID",
        "DDS_USERDATA_QOS_POLICY_ID",
        "DDS_DURABILITY_QOS_POLICY_ID",
        "DDS_PRESENTATION_QOS_POLICY_ID",
        "DDS_DEADLINE_QOS_POLICY_ID",
        "DDS_LATENCYBUDGET_QOS_POLICY_ID",
        "DDS_OWNERSHIP_QOS_POLICY_ID",
        "DDS_OWNERSHIPSTRENGTH_QOS_POLICY_ID",
        "DDS_LIVELINESS_QOS_POLICY_ID",
        "DDS_TIMEBASEDFILTER_QOS_POLICY_ID",
        "DDS_PARTITION_QOS_POLICY_ID",
        "DDS_RELIABILITY_QOS_POLICY_ID",
        "DDS_DESTINATIONORDER_QOS_POLICY_ID",
        "DDS_HISTORY_QOS_POLICY_ID",
        "DDS_RESOURCELIMITS_QOS_POLICY_ID",
        "DDS_ENTITYFACTORY_QOS_POLICY_ID",
        "DDS_WRITERDATALIFECYCLE_QOS_POLICY_ID",
        "DDS_READERDATALIFECYCLE_QOS_POLICY_ID",
        "DDS_TOPICDATA_QOS_POLICY_ID",
        "DDS_GROUPDATA_QOS_POLICY_ID",
        "DDS_TRANSPORTPRIORITY_QOS_POLICY_ID",
        "DDS_LIFESPAN_QOS_POLICY_ID",
        "DDS_DURABILITYSERVICE_QOS_POLICY_ID",
        "DDS_PROPERTY_QOS_POLICY_ID",
        "DDS_TYPE_CONSISTENCY_ENFORCEMENT_QOS_POLICY_ID",
        "DDS_DATA_REPRESENTATION_QOS_POLICY_ID",
    };
    if (policyId < names.size()) {
        return names[policyId];
    }
    return "unknown policy id " + std::to_string(policyId);
}

}  // namespace pelmo::access
