/*
 * Gives the access tests several distinct topic types from one C++ shape. The Kind number makes
 * each alias a type of its own, and a TopicTraits specialisation ties that type to the C struct,
 * descriptor and type name of its IDL counterpart. On write, toC fills the C sample from the
 * value; on read, fromC copies it back.
 */
#pragma once

#include <pelmo/dds/topic/TopicTraits.hpp>

#include "idl/AccessTestTypes.h"

#include <cstdint>
#include <ostream>

namespace access_test {

// One shape for all test types: a key and a value.
template <int Kind>
struct IdVal {
    int32_t id = 0;
    int32_t val = 0;
};

using ReportState = IdVal<0>;       // VendorData::M_Test::IClient::ReportState
using CmdGo = IdVal<1>;             // VendorData::M_Test::IService::CmdGo (keyless: id unused)
using OtherReport = IdVal<2>;       // VendorData::M_Other::IClient::ReportState
using LooseReport = IdVal<3>;       // ReportLoose
using NotifyMark = IdVal<4>;        // VendorData::M_Test::IService::NotifyMark

template <int Kind>
std::ostream& operator<<(std::ostream& os, const IdVal<Kind>& value)
{
    return os << "[id: " << value.id << ", val: " << value.val << "]";
}

// CType is a parameter because the IDL structs are unrelated types that merely share field names.
// Plain integers need no storage beyond the sample, so the scratch argument stays unused.
template <typename CType, int Kind>
struct IdValTraits {
    static void toC(const IdVal<Kind>& value, CType& sample, dds::topic::SampleScratch&)
    {
        sample.id = value.id;
        sample.val = value.val;
    }
    static void fromC(const CType& sample, IdVal<Kind>& value)
    {
        value.id = sample.id;
        value.val = sample.val;
    }
};

}  // namespace access_test

namespace dds::topic {

// The 0 must equal the Kind of ReportState; with another number the inherited conversions would
// take a different IdVal and not accept this one.
template <>
struct TopicTraits<access_test::ReportState>
    : access_test::IdValTraits<VendorData_M_Test_IClient_ReportState, 0> {
    using CType = VendorData_M_Test_IClient_ReportState;
    static const dds_topic_descriptor_t* descriptor() { return &VendorData_M_Test_IClient_ReportState_desc; }
    static constexpr const char* typeName = "VendorData::M_Test::IClient::ReportState";
};

// Converts by hand because only val crosses over: writing CmdGo{3, 7} sends 7, and reading leaves
// the target's id as it was.
template <>
struct TopicTraits<access_test::CmdGo> {
    using CType = VendorData_M_Test_IService_CmdGo;
    static const dds_topic_descriptor_t* descriptor() { return &VendorData_M_Test_IService_CmdGo_desc; }
    static constexpr const char* typeName = "VendorData::M_Test::IService::CmdGo";
    static void toC(const access_test::CmdGo& value, CType& sample, SampleScratch&) { sample.val = value.val; }
    static void fromC(const CType& sample, access_test::CmdGo& value) { value.val = sample.val; }
};

template <>
struct TopicTraits<access_test::NotifyMark> : access_test::IdValTraits<VendorData_M_Test_IService_NotifyMark, 4> {
    using CType = VendorData_M_Test_IService_NotifyMark;
    static const dds_topic_descriptor_t* descriptor() { return &VendorData_M_Test_IService_NotifyMark_desc; }
    static constexpr const char* typeName = "VendorData::M_Test::IService::NotifyMark";
};

template <>
struct TopicTraits<access_test::OtherReport>
    : access_test::IdValTraits<VendorData_M_Other_IClient_ReportState, 2> {
    using CType = VendorData_M_Other_IClient_ReportState;
    static const dds_topic_descriptor_t* descriptor() { return &VendorData_M_Other_IClient_ReportState_desc; }
    static constexpr const char* typeName = "VendorData::M_Other::IClient::ReportState";
};

// ReportLoose sits outside the IDL modules, so its name carries no scope.
template <>
struct TopicTraits<access_test::LooseReport> : access_test::IdValTraits<ReportLoose, 3> {
    using CType = ::ReportLoose;
    static const dds_topic_descriptor_t* descriptor() { return &ReportLoose_desc; }
    static constexpr const char* typeName = "ReportLoose";
};

}  // namespace dds::topic
