#pragma once

// Where in a sample of a topic type a value lies, as its members' names say it: "list[1].one",
// "pick.dark.flag". The type's ops know members only by their place; their names come from the
// XTypes type information that idlc puts in the topic descriptor.

#include <dds/dds.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dds::detail {

struct MemberStep {
    enum class Of {
        // The member at a place in its structure, counted from 1 in the order of declaration.
        Member,
        // The base type of a structure.
        Base,
        Element,
        // A union's case, by the discriminant that selects it.
        Case,
        Discriminant,
    };
    Of of;
    uint32_t value;
};

// The path of the steps, outermost first, in the type's member names; empty where the
// descriptor carries no type information or the steps do not fit what it says.
std::string namedMemberPath(const dds_topic_descriptor_t& descriptor, const std::vector<MemberStep>& steps);

// The same by places alone: "member 7, element 1, member 4".
std::string placedMemberPath(const std::vector<MemberStep>& steps);

}  // namespace dds::detail
