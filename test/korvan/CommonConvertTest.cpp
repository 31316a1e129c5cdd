/*
 * Converts sample values from the interface model to the DDS twin types with rmodel2vendor and
 * back with vendor2rmodel, in memory alone, and checks that nothing changes on the way. A table of
 * round trips compares whole values, but two mistakes that cancel out would slip through it, so a
 * second test reads the members of the twin directly. The other tests look at enumerations through
 * their 32-bit integers and at doubles through their bytes, since == cannot judge some doubles.
 */
#include "CommonSamples.hpp"

#include "korvan/convert/Common.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

using namespace M_Common;
namespace kt = korvan::test;
using pelmo_intern_reader::vendor2rmodel;
using pelmo_intern_writer::rmodel2vendor;

namespace {

template <typename T>
bool roundTrips(const T& value)
{
    return vendor2rmodel(rmodel2vendor(value)) == value;
}

// Plain == would mislead twice here: NaN is not equal to itself, so a perfect copy would fail, and
// -0.0 equals 0.0, so a lost sign would pass.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(Conversion, EveryKindOfValueComesBackEqual)
{
    struct Case {
        const char* what;
        std::function<bool()> roundTrip;
    };
    // Samples are built inside the lambdas, so each exists only while its case runs. The time case
    // must come back unnormalised: -1 s and 1500000000 ns may not turn into the equal instant 0 s
    // and 500000000 ns.
    const Case cases[] = {
        {"position with ragged uncertainty", [] { return roundTrips(kt::fullPosition()); }},
        {"operation status with nested modes and faults", [] { return roundTrips(kt::fullOperationStatus()); }},
        {"selection of velocities", [] { return roundTrips(kt::fullLinearVelocitySelection()); }},
        {"transformation", [] { return roundTrips(kt::fullTransformation()); }},
        {"object dimensions", [] { return roundTrips(kt::fullObjectDimensions()); }},
        {"image", [] { return roundTrips(kt::pngImage()); }},
        {"encryption, all bytes", [] { return roundTrips(kt::encryption()); }},
        {"utc", [] { return roundTrips(kt::fullUtc()); }},
        {"colour style", [] { return roundTrips(kt::colourStyle()); }},
        {"1000 positions", [] { return roundTrips(kt::multiPosition(1000)); }},
        {"time beyond one second", [] { return roundTrips(TimeType(-1, 1500000000)); }},
        {"interval", [] { return roundTrips(TimeIntervalType(TimeType(1, 2), TimeType(3, 4))); }},
        {"image region", [] {
             return roundTrips(ImageRegionType({PixelRegionType(PixelOffsetType(-1, -2), PixelRectSizeType(3, 4))},
                                               {DegreeRegionType(DegreeOffsetType(1, 2), DegreeRectSizeType(3, 4))},
                                               {45}));
         }},
        {"property list", [] {
             // Kind 9 has no enumerator. The conversion must still carry it unchanged; replacing
             // such a value by zero happens later, when the C sample is written.
             return roundTrips(PropertyListType{kt::property("a", PropertyAccessKind::Read_Only),
                                                kt::property("b", PropertyAccessKind::Write_Only),
                                                kt::property("c", static_cast<PropertyAccessKind::Type>(9))});
         }},
        {"empty optional and list", [] { return roundTrips(PositionOptionalType{}) && roundTrips(PositionListType{}); }},
        {"optional holding two elements", [] { return roundTrips(TimeOptionalType{TimeType(1, 1), TimeType(2, 2)}); }},
        {"string with an embedded zero byte", [] {
             // The explicit length 3 matters: built from the literal alone, the string would end
             // at its zero byte and hold just "a".
             return roundTrips(PropertyType(std::string("a\0b", 3), std::string(3, '\0'), {}, {}, {}));
         }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.roundTrip()) << c.what;
    }
}

TEST(Conversion, TopicFormHoldsTheSameMembers)
{
    auto full = kt::fullPosition();
    // Inserted in front, so the element that fullPosition() already holds moves to index 1, where
    // X is -4 and Y is 5.5. This shows that order is kept as well as the count.
    full.Cartesian.insert(full.Cartesian.begin(), CartesianPositionType(1, 2, 3));
    const auto position = rmodel2vendor(full);
    ASSERT_EQ(position.Cartesian().size(), 2u) << "an optional of two elements is converted whole";
    EXPECT_EQ(position.Cartesian()[0].X(), 1);
    EXPECT_EQ(position.Cartesian()[1].X(), -4);
    EXPECT_EQ(position.Cartesian()[1].Y(), 5.5);
    EXPECT_EQ(vendor2rmodel(position), full);
    ASSERT_EQ(position.Uncertainty().size(), 1u);
    // The rows differ in length: the second has two numbers and the third none. The size is
    // asserted first because the next lines index into the rows.
    ASSERT_EQ(position.Uncertainty()[0].Covariance().size(), 3u);
    EXPECT_EQ(position.Uncertainty()[0].Covariance()[1], (std::vector<double>{4, 5}));
    EXPECT_TRUE(position.Uncertainty()[0].Covariance()[2].empty());
    EXPECT_EQ(position.StorageMode(), VendorData::M_Common::StorageKind::Type::Persistent);
    ASSERT_EQ(position.AdditionalInfo().size(), 3u);
    EXPECT_EQ(position.AdditionalInfo()[2].Name(), "c");
    EXPECT_EQ(position.AdditionalInfo()[2].AccessMode(), VendorData::M_Common::PropertyAccessKind::Type::Read_Write);
    EXPECT_EQ(position.CoordinateFrame(), "WGS84");

    const auto secret = rmodel2vendor(kt::encryption());
    EXPECT_EQ(secret.Token(), kt::encryption().Token);
    EXPECT_EQ(secret.Nounce().size(), 12u);
}

TEST(Conversion, EnumerationsKeepAllThirtyTwoBits)
{
    const auto seven = static_cast<GeneralStatus::Type>(7);
    EXPECT_EQ(static_cast<std::int32_t>(rmodel2vendor(seven)), 7);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(seven)), 7u);

    // 2147483648 is 2 to the power 31, one more than a signed 32-bit integer can hold. The twin
    // therefore shows it as -2147483648, and the way back must give the unsigned value again.
    const auto high = static_cast<ZoomFactor::Type>(2147483648u);
    EXPECT_LT(static_cast<std::int32_t>(rmodel2vendor(high)), 0);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(high)), 2147483648u);

    const ZoomFactorListType zooms{ZoomFactor::Zoom_2x, static_cast<ZoomFactor::Type>(40)};
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(zooms)), zooms);
}

TEST(Conversion, DoublesKeepTheirBits)
{
    const double values[] = {-0.0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min()};
    for (double v : values) {
        // The same double travels as a plain member and as the element of an optional, so both
        // paths are checked for each value.
        const auto back = vendor2rmodel(rmodel2vendor(SphericalPositionType(v, 0, {v})));
        EXPECT_TRUE(sameBits(back.Azimuth, v)) << v;
        ASSERT_EQ(back.Range.size(), 1u);
        EXPECT_TRUE(sameBits(back.Range[0], v)) << v;
    }
}
