#pragma once

// The XTypes type objects of a topic type and of every type it holds, as a participant
// resolves them: from the type information of a local topic, or from that of an endpoint
// discovered on the built-in topics, in which case the participant asks the remote one.

#include <TestEnv.hpp>

#include <dds/dds.h>
#include <dds/ddsi/ddsi_xt_typeinfo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace korvan::test {

// dds_typeinfo_t and dds_typeobj_t hold nothing but the XTypes structure.
inline const DDS_XTypes_TypeInformation& xtypes(const dds_typeinfo_t* info)
{
    return *reinterpret_cast<const DDS_XTypes_TypeInformation*>(info);
}

inline const DDS_XTypes_TypeIdentifier& completeTypeId(const dds_typeinfo_t* info)
{
    return xtypes(info).complete.typeid_with_size.type_id;
}

// One resolved complete type: what the checks need of a structure, an enumeration or an alias.
struct ResolvedType {
    std::string name;
    std::uint8_t kind = 0;        // DDS_XTypes_TK_STRUCTURE, _ENUM, _ALIAS
    std::uint16_t flags = 0;      // struct_flags or enum_flags
    std::uint16_t bitBound = 0;   // of an enumeration
    std::map<std::string, std::uint32_t> memberIds;   // of a structure, by member name
};

// Every hashed type reachable from a topic type, the topic type first, by name.
class TypeTree {
public:
    // Resolves the topic type `top` and what it holds through `entity`'s participant; a type
    // that cannot be resolved within the bound is a test failure.
    TypeTree(dds_entity_t entity, const DDS_XTypes_TypeIdentifier& top) : m_entity(entity)
    {
        m_topName = visit(top);
    }

    const std::string& topName() const { return m_topName; }
    const std::map<std::string, ResolvedType>& types() const { return m_types; }

    const ResolvedType* find(const std::string& name) const
    {
        const auto found = m_types.find(name);
        return found == m_types.end() ? nullptr : &found->second;
    }

private:
    static bool isHashed(const DDS_XTypes_TypeIdentifier& id)
    {
        return id._d == DDS_XTypes_EK_COMPLETE || id._d == DDS_XTypes_EK_MINIMAL;
    }

    static std::string hashText(const DDS_XTypes_TypeIdentifier& id)
    {
        return std::string(reinterpret_cast<const char*>(id._u.equivalence_hash), sizeof id._u.equivalence_hash);
    }

    // The name of the hashed type `id`, after visiting what it holds; "" for a plain type.
    std::string visit(const DDS_XTypes_TypeIdentifier& id)
    {
        if (id._d == DDS_XTypes_TI_PLAIN_SEQUENCE_SMALL) {
            visit(*id._u.seq_sdefn.element_identifier);
            return {};
        }
        if (id._d == DDS_XTypes_TI_PLAIN_SEQUENCE_LARGE) {
            visit(*id._u.seq_ldefn.element_identifier);
            return {};
        }
        if (!isHashed(id)) {
            return {};
        }
        const auto seen = m_names.find(hashText(id));
        if (seen != m_names.end()) {
            return seen->second;
        }
        dds_typeobj_t* object = nullptr;
        const dds_return_t rc =
            dds_get_typeobj(m_entity, reinterpret_cast<const dds_typeid_t*>(&id), DDS_SECS(10), &object);
        if (rc != DDS_RETCODE_OK || object == nullptr) {
            ADD_FAILURE() << "type not resolved: " << dds_strretcode(rc);
            return {};
        }
        const auto& complete = reinterpret_cast<const DDS_XTypes_TypeObject*>(object)->_u.complete;
        ResolvedType type;
        type.kind = complete._d;
        std::vector<const DDS_XTypes_TypeIdentifier*> inner;
        if (complete._d == DDS_XTypes_TK_STRUCTURE) {
            const auto& s = complete._u.struct_type;
            type.name = s.header.detail.type_name;
            type.flags = s.struct_flags;
            for (std::uint32_t i = 0; i < s.member_seq._length; ++i) {
                const auto& member = s.member_seq._buffer[i];
                type.memberIds[member.detail.name] = member.common.member_id;
                inner.push_back(&member.common.member_type_id);
            }
        } else if (complete._d == DDS_XTypes_TK_ENUM) {
            const auto& e = complete._u.enumerated_type;
            type.name = e.header.detail.type_name;
            type.flags = e.enum_flags;
            type.bitBound = e.header.common.bit_bound;
        } else if (complete._d == DDS_XTypes_TK_ALIAS) {
            const auto& a = complete._u.alias_type;
            type.name = a.header.detail.type_name;
            inner.push_back(&a.body.common.related_type);
        } else {
            ADD_FAILURE() << "unexpected type kind " << int(complete._d);
        }
        m_names[hashText(id)] = type.name;
        m_types[type.name] = type;
        for (const auto* i : inner) {   // the type object stays until its inner types are visited
            visit(*i);
        }
        dds_free_typeobj(object);
        return type.name;
    }

    dds_entity_t m_entity;
    std::string m_topName;
    std::map<std::string, std::string> m_names;   // by equivalence hash
    std::map<std::string, ResolvedType> m_types;
};

// The member ids of the structure `structName` somewhere inside the topic type of `carrier`,
// as idlc hashed them into the type information, for the members named by `names`.
inline std::map<std::string, std::uint32_t> memberIds(const dds_topic_descriptor_t& carrier, const char* structName,
                                                      std::initializer_list<const char*> names)
{
    std::map<std::string, std::uint32_t> ids;
    const dds_entity_t participant =
        dds_create_participant(static_cast<dds_domainid_t>(pelmo::test::testDomain()), nullptr, nullptr);
    const dds_entity_t topic = dds_create_topic(participant, &carrier, "korvan_member_ids", nullptr, nullptr);
    dds_typeinfo_t* info = nullptr;
    if (topic > 0 && dds_get_typeinfo(topic, &info) == DDS_RETCODE_OK) {
        const TypeTree tree(participant, completeTypeId(info));
        dds_free_typeinfo(info);
        if (const ResolvedType* type = tree.find(structName)) {
            for (const char* name : names) {
                const auto found = type->memberIds.find(name);
                if (found == type->memberIds.end()) {
                    ADD_FAILURE() << structName << " has no member " << name;
                } else {
                    ids[name] = found->second;
                }
            }
        } else {
            ADD_FAILURE() << structName << " is not inside " << carrier.m_typename;
        }
    } else {
        ADD_FAILURE() << "no type information of " << carrier.m_typename;
    }
    dds_delete(participant);
    return ids;
}

}  // namespace korvan::test
