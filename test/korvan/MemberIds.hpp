#pragma once

// The member ids of a mutable structure as the DDS core serialises it, read from the PLM
// entries of the serialiser program of its descriptor.

#include <dds/dds.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>

namespace korvan::test {

// The ids of the first members of `descriptor`'s structure, named by `names` in member order.
inline std::map<std::string, std::uint32_t> memberIds(const dds_topic_descriptor_t& descriptor,
                                                      std::initializer_list<const char*> names)
{
    std::map<std::string, std::uint32_t> ids;
    const uint32_t* op = descriptor.m_ops;
    EXPECT_EQ(DDS_OP(*op), DDS_OP_PLC);
    ++op;
    auto name = names.begin();
    while (DDS_OP(*op) == DDS_OP_PLM && name != names.end()) {
        ids[*name++] = op[1];
        op += 2;
    }
    return ids;
}

}  // namespace korvan::test
