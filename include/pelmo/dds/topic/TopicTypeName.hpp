#pragma once

#include <pelmo/dds/topic/TopicTraits.hpp>

#include <string>

namespace dds::topic {

// The name under which the C core registers the type of T, with "::" separators
// ("pelmo_intern::ActorInfo").
template <typename T>
struct topic_type_name {
    static std::string value() { return TopicTraits<T>::typeName; }
};

}  // namespace dds::topic
