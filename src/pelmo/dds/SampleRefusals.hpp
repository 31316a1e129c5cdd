#pragma once

// What the core's serialiser refuses of a C sample: a sequence over its bound, an enumeration
// value without an enumerator, bitmask bits outside the bitmask, a boolean byte other than 0
// and 1, and a union's boolean or enumeration discriminant out of range. Cyclone 0.10.2 does
// not refuse such a sample cleanly: for a sequence over its bound it frees the buffer it
// serialises into and, in a mutable enclosing type, writes into it afterwards; the other
// refusals leak the serialised form it had begun. So no such sample may reach it: every send
// of the layer looks first (SampleChecks.hpp), and this walk over the type's ops, the one that
// the serialiser makes, says what it refuses and where.

#include <dds/dds.h>

#include <cstdint>

namespace dds::detail {

// Whether the serialiser takes the C sample of the type `descriptor` describes.
bool isSerialisable(const dds_topic_descriptor_t& descriptor, const void* sample);

// Throws dds::core::Exception (DDS_RETCODE_BAD_PARAMETER) for a C sample that the serialiser
// refuses, naming the type, the member and the bound or the value. SampleChecks.hpp tells
// quickly whether it does.
[[noreturn]] void throwRefusal(const dds_topic_descriptor_t& descriptor, const void* sample);

}  // namespace dds::detail
