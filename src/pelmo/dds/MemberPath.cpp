/*
 * Describes in words where a member lies inside a sample, given the steps that lead to it from the
 * topic type. namedMemberPath follows the steps through the type metadata in the descriptor and
 * joins the members' names; it gives an empty string as soon as a step cannot be followed.
 * placedMemberPath needs no metadata and spells out the positions instead, so it can serve where
 * the names are not to be had.
 */
#include "MemberPath.hpp"

#include <dds/ddsi/ddsi_sertype.h>
#include <dds/ddsi/ddsi_typelib.h>
#include <dds/ddsi/ddsi_xt_typeinfo.h>
#include <dds/ddsi/ddsi_xt_typemap.h>
#include <dds/ddsrt/heap.h>

#include <cstring>
#include <memory>

namespace dds::detail {

namespace {

// The type information and the type map of a descriptor, as the core reads them.
class TypeMetadata {
public:
    // Leaves both pointers null when the descriptor carries no metadata; topType() then gives
    // null, and no lookup in the map follows.
    explicit TypeMetadata(const dds_topic_descriptor_t& descriptor)
    {
        if ((descriptor.m_flagset & DDS_TOPIC_XTYPES_METADATA) == 0 || descriptor.type_information.sz == 0 ||
            descriptor.type_mapping.sz == 0) {
            return;
        }
        ddsi_sertype_cdr_data_t information{descriptor.type_information.sz,
                                            const_cast<uint8_t*>(descriptor.type_information.data)};
        ddsi_sertype_cdr_data_t mapping{descriptor.type_mapping.sz, const_cast<uint8_t*>(descriptor.type_mapping.data)};
        information_ = ddsi_typeinfo_deser(&information);
        map_ = ddsi_typemap_deser(&mapping);
    }
    ~TypeMetadata()
    {
        // The fini call releases what the structure holds, the free the structure itself; both are
        // needed.
        if (information_ != nullptr) {
            ddsi_typeinfo_fini(information_);
            ddsrt_free(information_);
        }
        if (map_ != nullptr) {
            ddsi_typemap_fini(map_);
            ddsrt_free(map_);
        }
    }
    // A copy would release the same two structures a second time.
    TypeMetadata(const TypeMetadata&) = delete;
    TypeMetadata& operator=(const TypeMetadata&) = delete;

    // The identifier of the complete form of the topic type, or null.
    const DDS_XTypes_TypeIdentifier* topType() const
    {
        // Both are required: the information only identifies the top type, while the map holds the
        // objects that describe it. The pointer returned, like those from object() and element(),
        // points into this metadata and is valid only as long as it lives.
        if (information_ == nullptr || map_ == nullptr) {
            return nullptr;
        }
        return &reinterpret_cast<const DDS_XTypes_TypeInformation*>(information_)->complete.typeid_with_size.type_id;
    }

    // The complete type object of the identifier, its aliases resolved; null for a type that
    // has none (a primitive, a plain collection) or one the map does not hold.
    const DDS_XTypes_CompleteTypeObject* object(const DDS_XTypes_TypeIdentifier* id) const
    {
        // The bound keeps aliases that lead back to each other from looping forever. A type behind
        // 15 aliases is still found, while one behind 16 gives null. An alias of a primitive ends
        // the loop too, since its identifier is not of the complete kind.
        for (int aliases = 0; id != nullptr && id->_d == DDS_XTypes_EK_COMPLETE && aliases < 16; ++aliases) {
            const DDS_XTypes_CompleteTypeObject* found = find(*id);
            if (found == nullptr || found->_d != DDS_XTypes_TK_ALIAS) {
                return found;
            }
            id = &found->_u.alias_type.body.common.related_type;
        }
        return nullptr;
    }

    // The identifier of a collection's element type, or null where `id` is no collection.
    const DDS_XTypes_TypeIdentifier* element(const DDS_XTypes_TypeIdentifier* id) const
    {
        // A plain collection carries its element's identifier in its own identifier and has no
        // object in the map; other collections are looked up below. `id` must not be null here,
        // unlike in object().
        switch (id->_d) {
        case DDS_XTypes_TI_PLAIN_SEQUENCE_SMALL:
            return id->_u.seq_sdefn.element_identifier;
        case DDS_XTypes_TI_PLAIN_SEQUENCE_LARGE:
            return id->_u.seq_ldefn.element_identifier;
        case DDS_XTypes_TI_PLAIN_ARRAY_SMALL:
            return id->_u.array_sdefn.element_identifier;
        case DDS_XTypes_TI_PLAIN_ARRAY_LARGE:
            return id->_u.array_ldefn.element_identifier;
        default:
            break;
        }
        const DDS_XTypes_CompleteTypeObject* collection = object(id);
        if (collection == nullptr) {
            return nullptr;
        }
        if (collection->_d == DDS_XTypes_TK_SEQUENCE) {
            return &collection->_u.sequence_type.element.common.type;
        }
        if (collection->_d == DDS_XTypes_TK_ARRAY) {
            return &collection->_u.array_type.element.common.type;
        }
        return nullptr;
    }

private:
    const DDS_XTypes_CompleteTypeObject* find(const DDS_XTypes_TypeIdentifier& id) const
    {
        // Reads the hash of `id`, which is the valid part of its union only for an identifier of a
        // hashed kind; object() checks that before it calls.
        const auto& pairs = reinterpret_cast<const DDS_XTypes_TypeMapping*>(map_)->identifier_object_pair_complete;
        for (uint32_t i = 0; i < pairs._length; ++i) {
            const DDS_XTypes_TypeIdentifier& candidate = pairs._buffer[i].type_identifier;
            if (candidate._d == id._d &&
                std::memcmp(candidate._u.equivalence_hash, id._u.equivalence_hash, sizeof(id._u.equivalence_hash)) == 0) {
                return &pairs._buffer[i].type_object._u.complete;
            }
        }
        return nullptr;
    }

    ddsi_typeinfo_t* information_ = nullptr;
    ddsi_typemap_t* map_ = nullptr;
};

bool hasLabel(const DDS_XTypes_CompleteUnionMember& member, uint32_t discriminant)
{
    const auto& labels = member.common.label_seq;
    for (uint32_t i = 0; i < labels._length; ++i) {
        // Labels are signed and the discriminant is not, so the cast compares their bits: label -1
        // matches discriminant 4294967295.
        if (static_cast<uint32_t>(labels._buffer[i]) == discriminant) {
            return true;
        }
    }
    return false;
}

// The member of a union that the discriminant selects, as the core selects it.
const DDS_XTypes_CompleteUnionMember* unionMember(const DDS_XTypes_CompleteUnionType& type, uint32_t discriminant)
{
    const DDS_XTypes_CompleteUnionMember* fallback = nullptr;
    for (uint32_t i = 0; i < type.member_seq._length; ++i) {
        const DDS_XTypes_CompleteUnionMember& member = type.member_seq._buffer[i];
        if (hasLabel(member, discriminant)) {
            return &member;
        }
        if ((member.common.member_flags & DDS_XTypes_IS_DEFAULT) != 0) {
            // Only remembered, not returned yet: a member further on may carry the label itself
            // and goes before the default.
            fallback = &member;
        }
    }
    // Null when no label matches and the union has no default, which means that the discriminant
    // selects no member at all.
    return fallback;
}

}  // namespace

// `type` is the type reached so far, and each step both extends the path and moves `type` inward.
// For example, member 2 named "points", element 3 and member 1 named "x" give "points[3].x". No
// steps give an empty string as well, which a caller cannot tell from a failure.
std::string namedMemberPath(const dds_topic_descriptor_t& descriptor, const std::vector<MemberStep>& steps)
{
    const TypeMetadata metadata(descriptor);
    const DDS_XTypes_TypeIdentifier* type = metadata.topType();
    std::string path;
    for (const MemberStep& step : steps) {
        // Reached without metadata, after an element step on something that is no collection, or
        // after a discriminant; also keeps null from element(), which reads through the pointer.
        if (type == nullptr) {
            return {};
        }
        const DDS_XTypes_CompleteTypeObject* object = metadata.object(type);
        switch (step.of) {
        case MemberStep::Of::Member: {
            // A structure with a base counts the base's members before its own: its places
            // are left to placedMemberPath.
            if (object == nullptr || object->_d != DDS_XTypes_TK_STRUCTURE ||
                object->_u.struct_type.header.base_type._d != DDS_XTypes_TK_NONE) {
                return {};
            }
            const auto& members = object->_u.struct_type.member_seq;
            // Member steps count from 1, so 0 is refused before the subtraction below could wrap
            // around.
            if (step.value == 0 || step.value > members._length) {
                return {};
            }
            const DDS_XTypes_CompleteStructMember& member = members._buffer[step.value - 1];
            // The dot only separates: the first name has none before it. The name is copied, so
            // the path outlives the metadata.
            path += (path.empty() ? "" : ".") + std::string(member.detail.name);
            type = &member.common.member_type_id;
            break;
        }
        case MemberStep::Of::Element:
            path += "[" + std::to_string(step.value) + "]";
            type = metadata.element(type);
            break;
        case MemberStep::Of::Case: {
            if (object == nullptr || object->_d != DDS_XTypes_TK_UNION) {
                return {};
            }
            const DDS_XTypes_CompleteUnionMember* member = unionMember(object->_u.union_type, step.value);
            if (member == nullptr) {
                return {};
            }
            path += (path.empty() ? "" : ".") + std::string(member->detail.name);
            type = &member->common.type_id;
            break;
        }
        case MemberStep::Of::Discriminant:
            if (object == nullptr || object->_d != DDS_XTypes_TK_UNION) {
                return {};
            }
            // Rewrites the path rather than extending it: "a.b" becomes "the discriminant of a.b",
            // and a topic type that is itself a union gives just "the discriminant". Nothing lies
            // inside a discriminant, so the null type makes a further step fail.
            path = "the discriminant" + (path.empty() ? std::string() : " of " + path);
            type = nullptr;
            break;
        case MemberStep::Of::Base:
            return {};
        }
    }
    return path;
}

// Lists the steps from the outermost inward, separated by commas: member 2, element 3 and a
// discriminant give "member 2, element 3, its discriminant". It has an answer for each kind of
// step, base types included, and is empty only when there are no steps.
std::string placedMemberPath(const std::vector<MemberStep>& steps)
{
    std::string path;
    for (const MemberStep& step : steps) {
        path += path.empty() ? "" : ", ";
        switch (step.of) {
        case MemberStep::Of::Member:
            path += "member " + std::to_string(step.value);
            break;
        case MemberStep::Of::Base:
            path += "its base type";
            break;
        case MemberStep::Of::Element:
            path += "element " + std::to_string(step.value);
            break;
        case MemberStep::Of::Case:
            path += "the case of discriminant " + std::to_string(step.value);
            break;
        case MemberStep::Of::Discriminant:
            path += "its discriminant";
            break;
        }
    }
    return path;
}

}  // namespace dds::detail
