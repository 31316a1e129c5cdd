// The list conversions of the scan parameters: a list goes to its topic form and back, from
// either side, element by element in its order and with every member kept.

#include "TextOf.hpp"

#include "korvan/api/ScanCtrl.hpp"
#include "korvan/convert/ScanCtrl.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korvan::test::text;
using pelmo_intern_reader::vendor2rmodel;
using pelmo_intern_writer::rmodel2vendor;

namespace {

// A velocity or a position of one Cartesian element in the frame named.
template <typename Value, typename Cartesian>
Value inFrame(const Cartesian& cartesian, const std::string& frame)
{
    Value value;
    value.Cartesian = {cartesian};
    value.CoordinateFrame = frame;
    return value;
}

M_Common::LinearVelocityType velocity(double x, double y, double z, const std::string& frame)
{
    return inFrame<M_Common::LinearVelocityType>(M_Common::CartesianLinearVelocityType(x, y, z), frame);
}

M_Common::PositionType offset(double x, double y, double z, const std::string& frame)
{
    return inFrame<M_Common::PositionType>(M_Common::CartesianPositionType(x, y, z), frame);
}

// Two parameters that differ in every member; the second's velocity holds two elements, more
// than the wire takes, which the conversions carry all the same.
std::vector<M_ScanCtrl::ScanParameterType> parameters()
{
    return {
        M_ScanCtrl::ScanParameterType({velocity(1.5, -2.0, 3.0, "mount")}, {0.25}, {offset(10.0, 20.0, 30.0, "ref")}),
        M_ScanCtrl::ScanParameterType({velocity(-4.0, 5.0, 0.5, "sight"), velocity(7.0, 8.0, 9.0, "sight")}, {},
                                      {offset(-1.0, -2.0, -3.0, "hull")}),
    };
}

}  // namespace

TEST(ScanCtrlConvert, ParameterListRoundTripsFromTheInterfaceSide)
{
    const std::vector<M_ScanCtrl::ScanParameterType> list = parameters();
    const std::vector<VendorData::M_ScanCtrl::ScanParameterType> twins = rmodel2vendor(list);
    ASSERT_EQ(twins.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(twins[i], rmodel2vendor(list[i])) << "element " << i;
        EXPECT_EQ(text(twins[i]), text(list[i])) << "element " << i;
    }
    EXPECT_EQ(vendor2rmodel(twins), list);
}

TEST(ScanCtrlConvert, ParameterListRoundTripsFromTheTopicSide)
{
    const std::vector<M_ScanCtrl::ScanParameterType> list = parameters();
    // the other order than parameters() gives: the conversions keep the order they are handed
    const std::vector<VendorData::M_ScanCtrl::ScanParameterType> twins = {rmodel2vendor(list[1]),
                                                                          rmodel2vendor(list[0])};
    const std::vector<M_ScanCtrl::ScanParameterType> back = vendor2rmodel(twins);
    EXPECT_EQ(back, (std::vector<M_ScanCtrl::ScanParameterType>{list[1], list[0]}));
    EXPECT_EQ(rmodel2vendor(back), twins);
}
