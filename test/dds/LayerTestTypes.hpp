#pragma once

// A test-only twin with traits, written the way the kit's topic types are.

#include <pelmo/dds/topic/TopicTraits.hpp>
#include <pelmo/idls/vendor/ActorInfo.hpp>

#include <LayerTestTypes.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace pelmo_test {

struct Property {
    std::string name;
    std::vector<double> doubleValue;
    bool operator==(const Property& o) const { return name == o.name && doubleValue == o.doubleValue; }
};

struct Keyed {
    int32_t id = 0;
    std::string label;
    std::vector<int32_t> optional;
    std::vector<Property> properties;
    std::vector<std::string> names;
    bool operator==(const Keyed& o) const
    {
        return id == o.id && label == o.label && optional == o.optional && properties == o.properties &&
               names == o.names;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Keyed& k)
{
    return os << "[id: " << k.id << ", label: " << k.label << "]";
}

// The C++ form of a full actor-information record, for round trips.
pelmo_intern::ActorInfo sampleActorInfo(const std::string& actorId);

}  // namespace pelmo_test

namespace dds::topic {

template <>
struct TopicTraits<pelmo_test::Keyed> {
    using CType = pelmo_test_Keyed;
    static const dds_topic_descriptor_t* descriptor() { return &pelmo_test_Keyed_desc; }
    static constexpr const char* typeName = "pelmo_test::Keyed";
    static void toC(const pelmo_test::Keyed& value, CType& sample, SampleScratch& scratch);
    static void fromC(const CType& sample, pelmo_test::Keyed& value);
};

}  // namespace dds::topic
