#include <pelmo/dds/core/policy/CorePolicy.hpp>

#include <array>

namespace dds::core::policy {

std::string policy_id_name(QosPolicyId id)
{
    static constexpr std::array<const char*, 26> names = {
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
    static_assert(DDS_DATA_REPRESENTATION_QOS_POLICY_ID + 1 == names.size(), "table follows the C enumeration");
    return id < names.size() ? names[id] : std::string();
}

void DataRepresentation::applyTo(dds_qos_t* qos) const
{
    std::vector<dds_data_representation_id_t> ids;
    ids.reserve(values_.size());
    for (auto v : values_) {
        ids.push_back(static_cast<dds_data_representation_id_t>(v));
    }
    dds_qset_data_representation(qos, static_cast<uint32_t>(ids.size()), ids.data());
}

bool DataRepresentation::presentIn(const dds_qos_t* qos)
{
    uint32_t n = 0;
    return dds_qget_data_representation(qos, &n, nullptr);
}

DataRepresentation DataRepresentation::readFrom(const dds_qos_t* qos)
{
    uint32_t n = 0;
    dds_data_representation_id_t* values = nullptr;
    std::vector<DataRepresentationId> result;
    if (dds_qget_data_representation(qos, &n, &values)) {
        for (uint32_t i = 0; i < n; ++i) {
            result.push_back(static_cast<DataRepresentationId>(values[i]));
        }
    }
    dds_free(values);
    return DataRepresentation(std::move(result));
}

void TypeConsistencyEnforcement::applyTo(dds_qos_t* qos) const
{
    dds_qset_type_consistency(qos, static_cast<dds_type_consistency_kind_t>(kind_), ignoreSequenceBounds_,
                              ignoreStringBounds_, ignoreMemberNames_, preventTypeWidening_, forceTypeValidation_);
}

bool TypeConsistencyEnforcement::presentIn(const dds_qos_t* qos)
{
    return dds_qget_type_consistency(qos, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TypeConsistencyEnforcement TypeConsistencyEnforcement::readFrom(const dds_qos_t* qos)
{
    dds_type_consistency_kind_t kind = DDS_TYPE_CONSISTENCY_DISALLOW_TYPE_COERCION;
    bool seq = false, str = false, names = false, widening = false, force = false;
    dds_qget_type_consistency(qos, &kind, &seq, &str, &names, &widening, &force);
    return TypeConsistencyEnforcement(static_cast<TypeConsistencyKind>(kind), seq, str, names, widening, force);
}

void IgnoreLocal::applyTo(dds_qos_t* qos) const
{
    dds_qset_ignorelocal(qos, static_cast<dds_ignorelocal_kind_t>(kind_));
}

bool IgnoreLocal::presentIn(const dds_qos_t* qos)
{
    return dds_qget_ignorelocal(qos, nullptr);
}

IgnoreLocal IgnoreLocal::readFrom(const dds_qos_t* qos)
{
    dds_ignorelocal_kind_t kind = DDS_IGNORELOCAL_NONE;
    dds_qget_ignorelocal(qos, &kind);
    return IgnoreLocal(static_cast<IgnoreLocalKind>(kind));
}

void Ownership::applyTo(dds_qos_t* qos) const
{
    dds_qset_ownership(qos, static_cast<dds_ownership_kind_t>(kind_));
}

bool Ownership::presentIn(const dds_qos_t* qos)
{
    dds_ownership_kind_t kind;
    return dds_qget_ownership(qos, &kind);
}

Ownership Ownership::readFrom(const dds_qos_t* qos)
{
    dds_ownership_kind_t kind = DDS_OWNERSHIP_SHARED;
    dds_qget_ownership(qos, &kind);
    return Ownership(static_cast<OwnershipKind>(kind));
}

void Reliability::applyTo(dds_qos_t* qos) const
{
    dds_qset_reliability(qos, static_cast<dds_reliability_kind_t>(kind_), maxBlockingTime_.nanoseconds());
}

bool Reliability::presentIn(const dds_qos_t* qos)
{
    return dds_qget_reliability(qos, nullptr, nullptr);
}

Reliability Reliability::readFrom(const dds_qos_t* qos)
{
    dds_reliability_kind_t kind = DDS_RELIABILITY_BEST_EFFORT;
    dds_duration_t blocking = 0;
    dds_qget_reliability(qos, &kind, &blocking);
    Duration d = blocking == DDS_INFINITY ? Duration::infinite() : Duration(blocking / DDS_NSECS_IN_SEC,
                                                                            static_cast<uint32_t>(blocking % DDS_NSECS_IN_SEC));
    return Reliability(static_cast<ReliabilityKind>(kind), d);
}

void History::applyTo(dds_qos_t* qos) const
{
    dds_qset_history(qos, static_cast<dds_history_kind_t>(kind_), depth_);
}

bool History::presentIn(const dds_qos_t* qos)
{
    return dds_qget_history(qos, nullptr, nullptr);
}

History History::readFrom(const dds_qos_t* qos)
{
    dds_history_kind_t kind = DDS_HISTORY_KEEP_LAST;
    int32_t depth = 1;
    dds_qget_history(qos, &kind, &depth);
    return History(static_cast<HistoryKind>(kind), depth);
}

void Partition::applyTo(dds_qos_t* qos) const
{
    std::vector<const char*> names;
    names.reserve(names_.size());
    for (const auto& n : names_) {
        names.push_back(n.c_str());
    }
    dds_qset_partition(qos, static_cast<uint32_t>(names.size()), names.data());
}

bool Partition::presentIn(const dds_qos_t* qos)
{
    return dds_qget_partition(qos, nullptr, nullptr);
}

Partition Partition::readFrom(const dds_qos_t* qos)
{
    uint32_t n = 0;
    char** ps = nullptr;
    std::vector<std::string> names;
    if (dds_qget_partition(qos, &n, &ps)) {
        for (uint32_t i = 0; i < n; ++i) {
            names.emplace_back(ps[i]);
            dds_free(ps[i]);
        }
        dds_free(ps);
    }
    return Partition(std::move(names));
}

void Durability::applyTo(dds_qos_t* qos) const
{
    dds_qset_durability(qos, static_cast<dds_durability_kind_t>(kind_));
}

bool Durability::presentIn(const dds_qos_t* qos)
{
    dds_durability_kind_t kind;
    return dds_qget_durability(qos, &kind);
}

Durability Durability::readFrom(const dds_qos_t* qos)
{
    dds_durability_kind_t kind = DDS_DURABILITY_VOLATILE;
    dds_qget_durability(qos, &kind);
    return Durability(static_cast<DurabilityKind>(kind));
}

}  // namespace dds::core::policy
