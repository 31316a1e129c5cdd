#pragma once

// The key of a C sample as a string of bytes, equal for two samples exactly when the core
// takes them for one instance: the core compares serialised keys, and the bytes here are
// the same members' values, each in a form of fixed length or prefixed with its length.
// A writer finds its own instances by it without asking the core, whose lookups search the
// keys of the whole process; a reader builds a removal's key-only sample with it. Not for
// direct use outside the layer.

#include <dds/dds.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dds::detail {

class InstanceKey {
public:
    // Throws dds::core::Exception for a key the layer cannot read out of a C sample: one
    // that is not a member of the topic type itself, or not a number, enumeration, boolean
    // or string.
    explicit InstanceKey(const dds_topic_descriptor_t& descriptor);

    bool isKeyless() const { return m_members.empty(); }
    // Overwrites `key` with the key of the C sample, in the memory `key` already holds.
    void of(const void* sample, std::string& key) const;
    // Copies the key members of the C sample into `target`, another C sample of the type, as
    // they lie: a string by its pointer, so that `target` holds it only as long as `sample`.
    void copy(const void* sample, void* target) const;

private:
    enum class Kind : uint8_t { Fixed, String, BoundedString };
    struct Member {
        uint32_t offset;
        Kind kind;
        // The size of a fixed member, the array size of a bounded string.
        uint32_t size;
    };
    std::vector<Member> m_members;
};

}  // namespace dds::detail
