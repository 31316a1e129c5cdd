#pragma once

#include "pelmo/dds/core/Qos.hpp"

#include <string>
#include <vector>

namespace pelmo::access {

// The complete quality of service of one topic: what its topic, readers, writers and their
// subscribers and publishers are created with. A plain value; nothing keeps a pattern after
// the entities are made. A default pattern holds the DDS defaults throughout.
class QosPattern {
public:
    QosPattern() = default;

    dds::sub::qos::DataReaderQos& qosRead() { return m_dataReaderQos; }
    dds::pub::qos::DataWriterQos& qosWrite() { return m_dataWriterQos; }
    dds::topic::qos::TopicQos& qosTopic() { return m_topicQos; }
    dds::sub::qos::SubscriberQos& qosSub() { return m_subscriberQos; }
    dds::pub::qos::PublisherQos& qosPub() { return m_publisherQos; }
    QosPattern& qosReadWrite() { return *this; }
    QosPattern get() const { return *this; }

private:
    dds::sub::qos::DataReaderQos m_dataReaderQos;
    dds::pub::qos::DataWriterQos m_dataWriterQos;
    dds::topic::qos::TopicQos m_topicQos;
    dds::sub::qos::SubscriberQos m_subscriberQos;
    dds::pub::qos::PublisherQos m_publisherQos;
};

// What every topic of the system shares: XCDR2 only, type coercion that ignores sequence
// and string bounds, shared ownership, reliable with infinite blocking, keep-all, and the
// given partitions (each mapped to letters, digits and "_") on subscriber and publisher.
class QosPatternRm : public QosPattern {
public:
    QosPatternRm(const std::vector<std::string>& partitions, bool ignoreLocal);
};

// State that a late joiner must still receive: transient-local.
class QosPatternRmLateJoin : public QosPatternRm {
public:
    QosPatternRmLateJoin(const std::vector<std::string>& partitions, bool ignoreLocal);
};

// Everything else: volatile.
class QosPatternRmFireForget : public QosPatternRm {
public:
    QosPatternRmFireForget(const std::vector<std::string>& partitions, bool ignoreLocal);
};

}  // namespace pelmo::access
