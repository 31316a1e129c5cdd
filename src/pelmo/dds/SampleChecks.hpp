#pragma once

// The checks of SampleRefusals.hpp, made once per type from its ops: only the values that the
// serialiser checks, each at its offset, with nested structures laid flat into the structure
// that holds them. A send then reads just those values, and the walk over the ops that names
// a refusal runs only for a sample that is refused.

#include <dds/dds.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace dds::detail {

class SampleChecks {
public:
    // Null where the serialiser refuses no sample of the type.
    static std::unique_ptr<const SampleChecks> of(const dds_topic_descriptor_t& descriptor);

    // Whether the serialiser would refuse the C sample.
    bool refuses(const void* sample) const;

    // Made by of() only; public for its std::make_unique.
    explicit SampleChecks(const dds_topic_descriptor_t& descriptor) : descriptor_(descriptor) {}

    // What is checked of a value, of an element, or of a union's discriminant.
    enum class Value : uint8_t { None, Boolean, Enumeration, Bitmask, Number };

    struct Probe {
        // The kinds a send meets most, a single value and a sequence with a bound whose
        // elements have nothing checked (an optional member), each have one of their own.
        enum class Of : uint8_t { Boolean, Enumeration, Bitmask, Bound, Values, Sequence, Array, Pointer, Union };
        Of of;
        // Of the values, the elements of a sequence, or a union's discriminant.
        Value value = Value::None;
        uint8_t width = 0;
        // From the start of the structure whose checks hold the probe.
        uint32_t offset = 0;
        // Of values of an array, or of the elements of an array of structures.
        uint32_t count = 1;
        // An enumeration's last value, a bitmask's high bits; a union's first case.
        uint32_t first = 0;
        // A bitmask's low bits; a union's number of cases.
        uint32_t second = 0;
        // Of a sequence; UINT32_MAX where it has none.
        uint32_t bound = UINT32_MAX;
        uint32_t elementSize = 0;
        // The checks of the elements or of what the pointer points to, or -1; a union's
        // default case.
        int32_t nested = -1;
    };

    // A union's case: its label and its checks, or -1.
    struct Case {
        uint32_t label;
        int32_t checks;
    };

private:
    friend class SampleChecksBuilder;
    using Checks = std::vector<Probe>;

    bool refuses(const Checks& checks, const char* data) const noexcept;
    bool refusesUnion(const Probe& probe, const char* data) const noexcept;

    const dds_topic_descriptor_t& descriptor_;
    // The checks of the topic type first, then those of what it nests.
    std::vector<Checks> checks_;
    std::vector<Case> cases_;
    // A type with ops these checks do not follow is walked whole, as the serialiser would.
    bool isWalked_ = false;
};

}  // namespace dds::detail
