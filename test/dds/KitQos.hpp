#pragma once

#include <pelmo/dds/core/Qos.hpp>

#include <string>
#include <vector>

namespace pelmo::test {

// The entity QoS the kit sets on its topics, readers and writers.
dds::core::Qos kitEntityQos(bool transientLocal);
// The QoS of a publisher or subscriber in the given partitions.
dds::core::Qos partitionQos(const std::vector<std::string>& partitions);

}  // namespace pelmo::test
