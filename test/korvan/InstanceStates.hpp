#pragma once

// A plain Cyclone reader of one keyed transient-local topic of one service name: it sees the
// instance each sample belongs to and whether that instance is still alive, which the
// interface does not show. It joins late like any reader of such a topic, so it also learns
// the instances written before it was made.

#include "pelmo/dds/topic/TopicTraits.hpp"

#include <TestEnv.hpp>

#include <dds/dds.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace korvan::test {

template <typename T>
class InstanceStates {
public:
    using CSample = typename dds::topic::TopicTraits<T>::CType;
    // The name an instance goes by in the test, made from the C sample's key members.
    using KeyOf = std::function<std::string(const CSample&)>;

    InstanceStates(const char* topicName, const char* serviceName, KeyOf keyOf)
        : m_participant(dds_create_participant(pelmo::test::testDomain(), nullptr, nullptr)), m_keyOf(std::move(keyOf))
    {
        const dds_entity_t topic =
            dds_create_topic(m_participant, dds::topic::TopicTraits<T>::descriptor(), topicName, nullptr, nullptr);
        dds_qos_t* qos = dds_create_qos();
        dds_qset_reliability(qos, DDS_RELIABILITY_RELIABLE, DDS_SECS(10));
        dds_qset_history(qos, DDS_HISTORY_KEEP_ALL, 0);
        dds_qset_durability(qos, DDS_DURABILITY_TRANSIENT_LOCAL);
        dds_qset_partition1(qos, serviceName);
        const dds_data_representation_id_t xcdr2 = DDS_DATA_REPRESENTATION_XCDR2;
        dds_qset_data_representation(qos, 1, &xcdr2);
        m_reader = dds_create_reader(m_participant, topic, qos, nullptr);
        dds_delete_qos(qos);
    }
    ~InstanceStates() { dds_delete(m_participant); }
    InstanceStates(const InstanceStates&) = delete;
    InstanceStates& operator=(const InstanceStates&) = delete;

    bool valid() const { return m_participant > 0 && m_reader > 0; }

    // The name of every instance seen so far, and the state it is in now.
    const std::map<std::string, dds_instance_state_t>& states()
    {
        void* loaned[8] = {};
        dds_sample_info_t infos[8];
        int32_t count;
        while ((count = dds_take(m_reader, loaned, infos, 8, 8)) > 0) {
            for (int32_t i = 0; i < count; ++i) {
                if (infos[i].valid_data) {
                    m_names[infos[i].instance_handle] = m_keyOf(*static_cast<const CSample*>(loaned[i]));
                }
                const auto name = m_names.find(infos[i].instance_handle);
                if (name != m_names.end()) {
                    m_states[name->second] = infos[i].instance_state;
                }
            }
            dds_return_loan(m_reader, loaned, count);
        }
        return m_states;
    }

private:
    dds_entity_t m_participant;
    dds_entity_t m_reader = 0;
    KeyOf m_keyOf;
    std::map<dds_instance_handle_t, std::string> m_names;
    std::map<std::string, dds_instance_state_t> m_states;
};

}  // namespace korvan::test
