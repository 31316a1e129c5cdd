#pragma once

#include "KitQos.hpp"

#include <TestEnv.hpp>

#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/idls/vendor/TestTopic.hpp>

#include <cstdint>
#include <string>

namespace pelmo::test {

inline uint32_t layerTestDomain()
{
    return static_cast<uint32_t>(testDomain());
}

// The participants of this process in the test program's domain.
inline int participantsInDomain()
{
    dds_entity_t participants[8];
    return dds_lookup_participant(layerTestDomain(), participants, 8);
}

// The entities of one topic in one participant of the test program's domain, with the kit's
// volatile entity QoS.
struct TopicRig {
    explicit TopicRig(const std::string& topicName) : topic(participant, topicName, qos) {}

    dds::core::Qos qos = kitEntityQos(false);
    dds::domain::DomainParticipant participant{layerTestDomain()};
    dds::topic::Topic<pelmo_intern::TestTopic> topic;
    dds::pub::Publisher publisher{participant};
    dds::sub::Subscriber subscriber{participant};
};

}  // namespace pelmo::test
