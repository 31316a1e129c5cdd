/*
 * Works out from a topic descriptor where the key members of a type lie in its C sample, so that
 * the key can be read without serializing the sample. The constructor walks the descriptor once
 * and refuses a key it cannot read. After that, of() and copy() only follow the resulting list, in
 * the descriptor's order of keys.
 */
#include <pelmo/dds/detail/InstanceKey.hpp>

#include <pelmo/dds/core/Exception.hpp>

#include <cstring>

namespace dds::detail {

namespace {

[[noreturn]] void unsupported(const dds_topic_descriptor_t& descriptor, const char* name)
{
    throw core::Exception(DDS_RETCODE_UNSUPPORTED, std::string("key member ") + name + " of " +
                                                       descriptor.m_typename + " cannot be read out of a C sample");
}

// The length goes first so that neighbouring strings cannot run together: "ab", "c" and "a", "bc"
// would otherwise give the same key. It is written in the host's byte order, so the key is for
// comparison here and is not the serialized form.
void append(std::string& key, const char* bytes, uint32_t size)
{
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    if (size != 0) {
        key.append(bytes, size);
    }
}

}  // namespace

InstanceKey::InstanceKey(const dds_topic_descriptor_t& descriptor)
{
    for (uint32_t k = 0; k < descriptor.m_nkeys; ++k) {
        const dds_key_descriptor_t& key = descriptor.m_keys[k];
        // A key's entry names the path of operations that reach it; one step is a member of
        // the type itself, more go through nested structures.
        const uint32_t* path = descriptor.m_ops + key.m_offset;
        if (DDS_OP(path[0]) != DDS_OP_KOF || DDS_OP_LENGTH(path[0]) != 1) {
            unsupported(descriptor, key.m_name);
        }
        // For a path of one step, the word after the operation is the index in m_ops of the
        // member's own instruction.
        const uint32_t* op = descriptor.m_ops + path[1];
        if (DDS_OP(op[0]) != DDS_OP_ADR) {
            unsupported(descriptor, key.m_name);
        }
        const uint32_t offset = op[1];
        switch (DDS_OP_TYPE(op[0])) {
        case DDS_OP_VAL_1BY:
        case DDS_OP_VAL_BLN:
            m_members.push_back({offset, Kind::Fixed, 1});
            break;
        case DDS_OP_VAL_2BY:
            m_members.push_back({offset, Kind::Fixed, 2});
            break;
        case DDS_OP_VAL_4BY:
            m_members.push_back({offset, Kind::Fixed, 4});
            break;
        case DDS_OP_VAL_8BY:
            m_members.push_back({offset, Kind::Fixed, 8});
            break;
        case DDS_OP_VAL_ENU:
        case DDS_OP_VAL_BMK:
            // Enums and bitmasks vary in width, which the instruction's flags carry.
            m_members.push_back({offset, Kind::Fixed, DDS_OP_TYPE_SZ(op[0])});
            break;
        case DDS_OP_VAL_STR:
            m_members.push_back({offset, Kind::String, 0});
            break;
        case DDS_OP_VAL_BST:
            m_members.push_back({offset, Kind::BoundedString, op[2]});
            break;
        default:
            unsupported(descriptor, key.m_name);
        }
    }
}

// Samples of one type have equal keys exactly when their key members hold the same bytes or text;
// a type without key members gives an empty key.
void InstanceKey::of(const void* sample, std::string& key) const
{
    key.clear();
    const char* base = static_cast<const char*>(sample);
    for (const Member& m : m_members) {
        const char* at = base + m.offset;
        switch (m.kind) {
        case Kind::Fixed:
            // Needs no length: the member has the same size in each sample of the type.
            key.append(at, m.size);
            break;
        case Kind::String: {
            // The core writes a null string as an empty one.
            const char* text = *reinterpret_cast<const char* const*>(at);
            append(key, text, text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0u);
            break;
        }
        case Kind::BoundedString:
            // Stops at the terminator or the end of the array, so leftover bytes behind the text
            // do not make two equal strings differ.
            append(key, at, static_cast<uint32_t>(strnlen(at, m.size)));
            break;
        }
    }
}

// Copies the key members alone and leaves the rest of the target as it was. For an unbounded
// string only the pointer is copied: the target then shares the sample's text, must not free it as
// well, and loses any pointer it held there.
void InstanceKey::copy(const void* sample, void* target) const
{
    const char* from = static_cast<const char*>(sample);
    char* to = static_cast<char*>(target);
    for (const Member& m : m_members) {
        const std::size_t size = m.kind == Kind::String ? sizeof(const char*) : m.size;
        std::memcpy(to + m.offset, from + m.offset, size);
    }
}

}  // namespace dds::detail
