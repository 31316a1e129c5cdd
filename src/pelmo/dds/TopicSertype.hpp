#pragma once

// The core's serialised form of a topic's type (its sertype), which the C API of this core
// version gives to no one: the layer's writers send through it (see WriterCore::send).

#include <dds/dds.h>

struct ddsi_sertype;

namespace dds::detail {

// The sertype the core made for the topic `name` of `participant`, of the type `descriptor`
// with the QoS `qos`, or null where it cannot be found. The topic's C entity holds it, and so
// does every reader and writer of it: it stays while one of them does. The caller keeps the
// participant standing meanwhile, whose deletion would take the topic with it.
const ddsi_sertype* findTopicSertype(dds_entity_t participant, const dds_topic_descriptor_t& descriptor,
                                     const char* name, const dds_qos_t* qos) noexcept;

}  // namespace dds::detail
