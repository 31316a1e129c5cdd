/*
 * Checks how the M_Common structures behave as plain values: what a default-constructed one holds,
 * which differences equality sees, that the constructor copies its arguments, and that an
 * enumeration member keeps a number without enumerator. A typed suite repeats the default check
 * for a list of structures, and a table of small comparison functions covers equality. Nothing is
 * converted, printed or sent here.
 */
#include "CommonSamples.hpp"

#include "korvan/type/Common.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace M_Common;
namespace kt = korvan::test;

// An empty fixture that exists to carry the type parameter. A structure added to the list below
// must be default-constructible and offer both == and !=.
template <typename T>
class DefaultValues : public ::testing::Test {};

using SomeStructures = ::testing::Types<TimeType, UtcType, PropertyType, OperationStatusType, PositionType,
                                        AttitudeType, LinearVelocityType, CoordinateTransformationType,
                                        MultiPositionType, UncertaintyType, DistanceMetersSelectionType,
                                        PixelRegionType, ImageRegionType, ImageType, ColourStyleType,
                                        ObjectDimensionsType, ObjectClassificationType, EncryptionType>;
TYPED_TEST_SUITE(DefaultValues, SomeStructures);

TYPED_TEST(DefaultValues, AreEqualAndEqualToAValueInitialisedOne)
{
    // Written without braces on purpose: this uses the structure's own default initialisation,
    // whereas the braces on the next line ask for value initialisation. A number left unset by the
    // former could differ from the zero of the latter.
    const TypeParam a;
    const TypeParam b{};
    // Both operators are called, since != could be written separately and disagree with ==.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
}

// GoogleTest registers the typed tests under names with a suffix, such as DefaultValues/0, so this
// plain test can share the suite name.
TEST(DefaultValues, HoldZeroEmptyAndTheEnumeratorOfValueZero)
{
    EXPECT_EQ(PropertyType().AccessMode, PropertyAccessKind::Undefined);
    EXPECT_EQ(ImageType().Format, ImageKind::Bin);
    EXPECT_TRUE(ImageType().Size.empty());
    EXPECT_TRUE(ImageType().Data.empty());
    const PositionType position;
    EXPECT_TRUE(position.Cartesian.empty());
    EXPECT_TRUE(position.CoordinateFrame.empty());
    EXPECT_EQ(position.StorageMode, StorageKind::Undefined);
    EXPECT_EQ(TimeType().Seconds, 0);
    EXPECT_EQ(TimeType().Nanoseconds, 0);
    EXPECT_EQ(DistanceMetersSelectionType().ActiveSelection, SelectedValueKind::Undefined);
    EXPECT_EQ(AxisScalarType().Vector, AxisDirectionType(0, 0, 0));
    EXPECT_EQ(OperationModeStateKind::Maintenance, 10u);
    EXPECT_EQ(Version, "2.4.0");
}

TEST(Equality, FollowsMembersExactly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        bool equal;
        // A plain function pointer, so the lambdas in the table cannot capture anything. The NaN
        // check needs a local variable and therefore stands after the loop.
        bool (*compare)();
    };
    // The first case compares equal durations, 1 second and 1000000000 nanoseconds, and expects
    // them to differ because the members do. The optionals are containers: an empty one differs
    // from one holding 0, and one may even hold two elements.
    const Case cases[] = {
        {"seconds and nanoseconds are not normalised", false,
         [] { return TimeType(1, 0) == TimeType(0, 1000000000); }},
        {"+0.0 equals -0.0", true, [] { return AxisDirectionType(0.0, 1, 1) == AxisDirectionType(-0.0, 1, 1); }},
        {"an empty optional differs from one holding 0", false,
         [] { return PropertyType("p", "", {}, {}, PropertyAccessKind::Undefined) ==
                     PropertyType("p", "", {0.0}, {}, PropertyAccessKind::Undefined); }},
        {"names compare case-sensitively", false,
         [] { return PropertyType("Gain", "", {}, {}, {}) == PropertyType("gain", "", {}, {}, {}); }},
        {"list order matters", false,
         [] {
             // The two properties share their access mode, and the two modes hold the same pair,
             // so only the order within the lists can make them differ.
             const auto a = kt::property("a", PropertyAccessKind::Read_Only);
             const auto b = kt::property("b", PropertyAccessKind::Read_Only);
             return OperationModeType("m", {}, {}, {}, {}, {a, b}) == OperationModeType("m", {}, {}, {}, {}, {b, a});
         }},
        {"matrices with the same numbers in other rows differ", false,
         [] { return UncertaintyType({}, {}, {{1, 2, 3, 4}}, {}, {}) == UncertaintyType({}, {}, {{1, 2}, {3, 4}}, {}, {}); }},
        {"two representations differ from one", false,
         [] {
             PositionType both;
             both.Cartesian = {CartesianPositionType(1, 2, 3)};
             // Copied before the spherical part is added, so the two positions agree in everything
             // else.
             PositionType one = both;
             both.Spherical = {SphericalPositionType(0, 0, {})};
             return both == one;
         }},
        {"selections differing in the choice only", false,
         [] { return PercentSelectionType({1}, {2}, {}, SelectedValueKind::Manual) ==
                     PercentSelectionType({1}, {2}, {}, SelectedValueKind::Fallback); }},
        {"encryption differing in one nonce byte", false,
         [] {
             auto other = kt::encryption();
             // Flipping the lowest bit changes the last byte whatever it held, and leaves the
             // length as it was.
             other.Nounce.back() ^= 1;
             return other == kt::encryption();
         }},
        {"deep copies of full values", true, [] { return kt::fullPosition() == PositionType(kt::fullPosition()); }},
        {"an optional with two elements is kept", true,
         [] { return SphericalPositionType(1, 2, {3, 4}).Range.size() == 2; }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.compare(), c.equal) << c.what;
    }

    AxisDirectionType withNan(nan, 0, 0);
    // An object is compared with itself: the result must still be false, so == may not take a
    // shortcut on equal addresses.
    EXPECT_FALSE(withNan == withNan);
    EXPECT_TRUE(withNan != withNan);
}

TEST(ValueConstructor, CopiesItsArguments)
{
    PropertyListType info{kt::property("a", PropertyAccessKind::Read_Only)};
    std::string frame = "frame";
    const PositionType value({}, {}, {}, frame, {}, {}, StorageKind::Persistent, info);
    // The originals change after construction; a value that merely referred to them would now show
    // "changed".
    info[0].Name = "changed";
    frame = "changed";
    EXPECT_EQ(value.AdditionalInfo[0].Name, "a");
    EXPECT_EQ(value.CoordinateFrame, "frame");
    EXPECT_EQ(value.StorageMode, StorageKind::Persistent);
}

TEST(Enumerations, HoldNumbersWithoutEnumerator)
{
    PercentSelectionType selection;
    selection.ActiveSelection = static_cast<SelectedValueKind::Type>(77);
    // The copy must carry the number 77 over unaltered, without checking it against the
    // enumerators.
    PercentSelectionType copy = selection;
    EXPECT_EQ(copy.ActiveSelection, 77u);
    EXPECT_TRUE(copy == selection);
}
