#include "pelmo/access/QosPattern.hpp"

#include "pelmo/access/TopicStrategies.hpp"
#include "pelmo/utils/Logger.hpp"

namespace pelmo::access {

namespace policy = dds::core::policy;

namespace {

template <typename Policy>
void setOnReaderWriterTopic(QosPattern& pattern, const Policy& value)
{
    pattern.qosReadWrite().qosRead() << value;
    pattern.qosReadWrite().qosWrite() << value;
    pattern.qosReadWrite().qosTopic() << value;
}

void setDurability(QosPattern& pattern, policy::DurabilityKind kind)
{
    setOnReaderWriterTopic(pattern, policy::Durability(kind));
}

}  // namespace

QosPatternRm::QosPatternRm(const std::vector<std::string>& partitions, bool ignoreLocal)
{
    PELMO_TRACE();
    setOnReaderWriterTopic(*this, policy::DataRepresentation({policy::DataRepresentationId::XCDR2}));
    setOnReaderWriterTopic(*this, policy::TypeConsistencyEnforcement(policy::TypeConsistencyKind::AllowTypeCoercion,
                                                                     true, true, false, false, false));
    if (ignoreLocal) {
        qosRead() << policy::IgnoreLocal::Process();
        qosWrite() << policy::IgnoreLocal::Process();
    }
    setOnReaderWriterTopic(*this, policy::Ownership::Shared());
    setOnReaderWriterTopic(*this, policy::Reliability::Reliable(dds::core::Duration::infinite()));
    setOnReaderWriterTopic(*this, policy::History::KeepAll());

    // Partition names become DDS-safe the same way topic names do.
    TopicStrategyMapChars mapChars;
    std::vector<std::string> mapped;
    mapped.reserve(partitions.size());
    for (const auto& name : partitions) {
        mapped.push_back(mapChars.get(name));
    }
    const policy::Partition partition(mapped);
    qosSub() << partition;
    qosPub() << partition;
}

QosPatternRmLateJoin::QosPatternRmLateJoin(const std::vector<std::string>& partitions, bool ignoreLocal)
    : QosPatternRm(partitions, ignoreLocal)
{
    PELMO_TRACE();
    setDurability(*this, policy::DurabilityKind::TransientLocal);
}

QosPatternRmFireForget::QosPatternRmFireForget(const std::vector<std::string>& partitions, bool ignoreLocal)
    : QosPatternRm(partitions, ignoreLocal)
{
    PELMO_TRACE();
    setDurability(*this, policy::DurabilityKind::Volatile);
}

}  // namespace pelmo::access
