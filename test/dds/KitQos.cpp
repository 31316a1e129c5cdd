/*
 * Each function streams policies into a default-constructed Qos and returns it by value.
 */
#include "KitQos.hpp"

namespace pelmo::test {

dds::core::Qos kitEntityQos(bool transientLocal)
{
    using namespace dds::core::policy;
    dds::core::Qos qos;
    // Keep-all history replaces no sample with a newer one of its instance, and the infinite
    // duration puts no time limit on a write that blocks.
    qos << DataRepresentation({DataRepresentationId::XCDR2})
        << TypeConsistencyEnforcement(TypeConsistencyKind::AllowTypeCoercion, true, true, false, false, false)
        << Ownership::Shared() << Reliability::Reliable(dds::core::Duration::infinite()) << History::KeepAll()
        << (transientLocal ? Durability::TransientLocal() : Durability::Volatile());
    return qos;
}

dds::core::Qos partitionQos(const std::vector<std::string>& partitions)
{
    dds::core::Qos qos;
    qos << dds::core::policy::Partition(partitions);
    return qos;
}

}  // namespace pelmo::test
