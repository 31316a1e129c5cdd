#pragma once

#include <pelmo/dds/topic/TopicTraits.hpp>

#include <dds/dds.h>

#include <ostream>

namespace dds::topic {

// What the non-template cores of the layer need of a topic type: its registered name, its C
// descriptor, the conversions between a value and its C sample, and making, copying out and
// printing values they hold only as `void*`. One constant table a type, so that readers,
// writers and topics of every type share one compiled body and a type adds only these
// functions.
struct TypeSupport {
    const char* typeName;
    const dds_topic_descriptor_t* (*descriptor)();
    // Fills the zeroed C sample of `value`; see TopicTraits::toC.
    void (*toC)(const void* value, void* sample, SampleScratch& scratch);
    // A new default value; released by deleteValue.
    void* (*newValue)();
    // Overwrites every member of the value from the C sample, in the memory it already holds
    // where that suffices: a reader fills the same values sample after sample.
    void (*fromC)(const void* sample, void* value);
    void (*deleteValue)(void* value);
    void (*print)(std::ostream& os, const void* value);
};

// The table of T, built from TopicTraits<T> and T's stream output. A module's traits header
// declares its types' tables `extern template`, and its traits source instantiates them once.
template <typename T>
struct TypeSupportOf {
    using Traits = TopicTraits<T>;
    using CType = typename Traits::CType;

    static void toC(const void* value, void* sample, SampleScratch& scratch)
    {
        Traits::toC(*static_cast<const T*>(value), *static_cast<CType*>(sample), scratch);
    }
    static void* newValue() { return new T(); }
    static void fromC(const void* sample, void* value)
    {
        Traits::fromC(*static_cast<const CType*>(sample), *static_cast<T*>(value));
    }
    static void deleteValue(void* value) { delete static_cast<T*>(value); }
    static void print(std::ostream& os, const void* value) { os << *static_cast<const T*>(value); }

    static const TypeSupport table;
};

template <typename T>
const TypeSupport TypeSupportOf<T>::table = {Traits::typeName, &Traits::descriptor, &toC,  &newValue,
                                             &fromC,           &deleteValue,        &print};

template <typename T>
const TypeSupport& typeSupport()
{
    return TypeSupportOf<T>::table;
}

}  // namespace dds::topic
