/*
 * Defines the C++ values of the test topics and the TopicTraits that tie each to its C type,
 * descriptor and type name. Keyed has conversions of its own, while the three records inherit one
 * shared template. In both, toC lends pointers into the C++ value and fromC copies out of the C
 * sample.
 */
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
    // Doubles compare exactly, with no tolerance, and a NaN makes a property unequal even to its
    // own copy.
    bool operator==(const Property& o) const { return name == o.name && doubleValue == o.doubleValue; }
};

struct Keyed {
    int32_t id = 0;
    std::string label;
    std::vector<int32_t> optional;
    std::vector<Property> properties;
    std::vector<std::string> names;
    // Order counts in the sequences: the same names in another order make the values unequal.
    bool operator==(const Keyed& o) const
    {
        return id == o.id && label == o.label && optional == o.optional && properties == o.properties &&
               names == o.names;
    }
};

// Leaves out the three sequences, so two unequal values can print alike.
inline std::ostream& operator<<(std::ostream& os, const Keyed& k)
{
    return os << "[id: " << k.id << ", label: " << k.label << "]";
}

// The C++ form of a full actor-information record, for round trips.
pelmo_intern::ActorInfo sampleActorInfo(const std::string& actorId);

// The value of each of the records that differ only by extensibility, one C++ type per C type.
template <typename CType>
struct Record {
    // No member uses CType; it only makes the records distinct types, so that each can have its
    // own TopicTraits.
    int32_t id = 0;
    int32_t val = 0;
    std::string text;
};

using FinalRecord = Record<pelmo_test_FinalRecord>;
using AppendableRecord = Record<pelmo_test_AppendableRecord>;
using MutableRecord = Record<pelmo_test_MutableRecord>;

template <typename CType>
std::ostream& operator<<(std::ostream& os, const Record<CType>& r)
{
    return os << "[id: " << r.id << ", val: " << r.val << ", text: " << r.text << "]";
}

// The conversions the records' traits share: their C types have the same members.
template <typename CType>
struct RecordConversions {
    // The scratch goes unused, as no member needs an array built for it; the parameter keeps the
    // signature the same as Keyed's.
    static void toC(const Record<CType>& value, CType& sample, dds::topic::SampleScratch&)
    {
        sample.id = value.id;
        sample.val = value.val;
        // Valid only until value.text changes or goes; an empty text gives a pointer to a
        // terminator, not null.
        sample.text = const_cast<char*>(value.text.c_str());
    }
    static void fromC(const CType& sample, Record<CType>& value)
    {
        value.id = sample.id;
        value.val = sample.val;
        value.text = sample.text != nullptr ? sample.text : "";
    }
};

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

// The alias and the base name the same C type, so the inherited toC and fromC take exactly this
// record.
template <>
struct TopicTraits<pelmo_test::FinalRecord> : pelmo_test::RecordConversions<pelmo_test_FinalRecord> {
    using CType = pelmo_test_FinalRecord;
    static const dds_topic_descriptor_t* descriptor() { return &pelmo_test_FinalRecord_desc; }
    static constexpr const char* typeName = "pelmo_test::FinalRecord";
};

template <>
struct TopicTraits<pelmo_test::AppendableRecord> : pelmo_test::RecordConversions<pelmo_test_AppendableRecord> {
    using CType = pelmo_test_AppendableRecord;
    static const dds_topic_descriptor_t* descriptor() { return &pelmo_test_AppendableRecord_desc; }
    static constexpr const char* typeName = "pelmo_test::AppendableRecord";
};

// The base, CType and descriptor must all name the same C type. The compiler won't catch a wrong
// descriptor, since all of them share one type.
template <>
struct TopicTraits<pelmo_test::MutableRecord> : pelmo_test::RecordConversions<pelmo_test_MutableRecord> {
    using CType = pelmo_test_MutableRecord;
    static const dds_topic_descriptor_t* descriptor() { return &pelmo_test_MutableRecord_desc; }
    static constexpr const char* typeName = "pelmo_test::MutableRecord";
};

}  // namespace dds::topic
