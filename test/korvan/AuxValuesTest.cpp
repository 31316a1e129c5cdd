// The values of the five auxiliary modules in one process: text forms on both sides (the
// topic side reached through the conversion, so a member lost there shows), comparisons,
// the open aiming mark kind and the 32-bit floats of the Kelm sensor.

#include "WasPeer.hpp"

#include "korvan/api/AimingMark.hpp"
#include "korvan/api/Alignment.hpp"
#include "korvan/api/KelmSensor.hpp"
#include "korvan/api/MetSensor.hpp"
#include "korvan/api/SafetyUnit.hpp"
#include "korvan/convert/AimingMark.hpp"
#include "korvan/convert/Alignment.hpp"
#include "korvan/convert/KelmSensor.hpp"
#include "korvan/convert/MetSensor.hpp"
#include "korvan/convert/SafetyUnit.hpp"
#include "korvan/dds/vendor/AimingMark.hpp"
#include "korvan/dds/vendor/KelmSensor.hpp"
#include "korvan/dds/vendor/SafetyUnit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <vector>

using korvan::test::text;
using pelmo_intern_reader::vendor2rmodel;
using pelmo_intern_writer::rmodel2vendor;

namespace {

// One value with its expected text. The two texts are functions, so conversion and printing run
// only in the loop that knows the name of the case.
struct TextCase {
    const char* what;
    std::function<std::string()> interfaceText;
    std::function<std::string()> topicText;
    std::string expected;
};

// Both forms of a value: as it is, and after its conversion to the topic twin.
template <typename T>
TextCase both(const char* what, const T& value, std::string expected)
{
    // The lambdas capture the value by copy because most callers pass temporaries, which are gone
    // by the time the loop calls them. The second lambda converts first and so prints through the
    // topic type's own operator.
    return {what, [value] { return text(value); }, [value] { return text(rmodel2vendor(value)); },
            std::move(expected)};
}

}  // namespace

TEST(AuxValues, TextFormsOnBothSides)
{
    M_SafetyUnit::SafetyZoneType zone;
    zone.ZoneType = M_SafetyUnit::SafetyZoneKind::User_Defined_Safety_Zone;
    // Optional members are lists of zero or one element: the braces store a single 12.5, which
    // prints as [12.5], while an untouched member prints as [].
    zone.StartPositionAzimuth = {12.5};
    M_MetSensor::MetSensorSettingsType met;
    met.MinTemperature = {253.15};
    met.MaxPressure = {110000.0};
    // With the stream's default of six significant digits 1234567 becomes 1.23457e+06, whereas
    // 110000 still fits and prints in full.
    met.MaxWindSpeed = {1234567.0};
    M_KelmSensor::MeasurementDataType measurement;
    // The matrix is not symmetric, so swapped rows and columns would show: transposed it would
    // print as [[1, 0.5], [0, 2]].
    measurement.CoeffMatrix = {{1.0, 0.0}, {0.5, 2.0}};
    // Six digits also hide the rounding of the float, so 0.1f prints as 0.1.
    // FloatsConvertBitForBit checks the exact value.
    measurement.XOffsetRad = 0.1f;
    measurement.YOffsetRad = 1e-7f;
    // The expected texts fix the shared format: members in order, booleans as 0 or 1, and an empty
    // string as nothing between colon and comma, as in "Description: , ". Zone kinds print by name
    // with the prefix "Type::", aiming mark kinds by number even where a name exists.
    const std::vector<TextCase> cases = {
        both("default zone", M_SafetyUnit::SafetyZoneType(),
             "[ZoneType: Type::Elevation_Depression_Zone, IsEntered: 0, IsActivated: 0, StartPositionAzimuth: [], "
             "StartPositionElevation: [], EndPositionAzimuth: [], EndPositionElevation: []]"),
        both("user-defined zone", zone,
             "[ZoneType: Type::User_Defined_Safety_Zone, IsEntered: 0, IsActivated: 0, StartPositionAzimuth: [12.5], "
             "StartPositionElevation: [], EndPositionAzimuth: [], EndPositionElevation: []]"),
        both("firing allowed", M_SafetyUnit::SafetyUnitStatusType({true}), "[IsFiringAllowed: [1]]"),
        both("no statement on firing", M_SafetyUnit::SafetyUnitStatusType(), "[IsFiringAllowed: []]"),
        both("default alignment settings", M_Alignment::AlignmentSettingsType(),
             "[MinLateralStepsize: [], MaxLateralStepsize: [], MinLongitudinalStepsize: [], "
             "MaxLongitudinalStepsize: [], IsCmdAllowExternalAlignmentSupported: 0]"),
        both("alignment status", M_Alignment::AlignmentStatusType(
                 true, false, true, {M_Common::SphericalPositionType(1.5, -2.0, {})}, {0.25}, true),
             "[IsAlignmentActive: 1, IsAlignmentAllowed: 0, IsExternalAlignmentAllowed: 1, "
             "LateralOffset: [[Azimuth: 1.5, Elevation: -2, Range: []]], LongitudinalOffset: [0.25], "
             "IsParallaxCorrectionEnabled: 1]"),
        both("default atmosphere", M_MetSensor::AtmosphericType(),
             "[Temperature: [], Pressure: [], RelativeHumidity: [], WindVelocity: []]"),
        both("sensor limits in the stream's default form", met,
             "[IsTemperatureSupported: 0, MinTemperature: [253.15], MaxTemperature: [], IsPressureSupported: 0, "
             "MinPressure: [], MaxPressure: [110000], IsWindVelocitySupported: 0, MaxWindSpeed: [1.23457e+06], "
             "IsRelativeHumiditySupported: 0, MaxRelativeHumidity: [], AdditionalInfo: []]"),
        both("named kind", M_AimingMark::SupportedAimingMarkType("cross", M_AimingMark::AimingMarkKind::CrossTargetMark),
             "[AimingMarkName: cross, TypeOfAimingMark: 1]"),
        both("kind past the named ones", M_AimingMark::SupportedAimingMarkType("odd", 8u),
             "[AimingMarkName: odd, TypeOfAimingMark: 8]"),
        both("largest kind", M_AimingMark::SupportedAimingMarkType("max", 4294967295u),
             "[AimingMarkName: max, TypeOfAimingMark: 4294967295]"),
        both("mark point", M_AimingMark::AimingMarkPointType(M_Common::PixelOffsetType(12, -3), {4u}, {}),
             "[Point: [X: 12, Y: -3], PixelWidth: [4], PixelHeight: []]"),
        both("default mark", M_AimingMark::AimingMarkType(),
             "[PointList: [], IsVisible: 0, ColourStyle: [], AdditionalLines: [], Description: , "
             "IsExternalControlAllowed: 0]"),
        both("default coefficients", M_KelmSensor::TempCoeffType(), "[Val00: 0, Val01: 0, Val02: 0, Val03: 0]"),
        both("default version", M_KelmSensor::KelmSensorVersionType(), "[Identifier: , Version: , Date: , Time: ]"),
        both("default measurement", M_KelmSensor::MeasurementDataType(),
             "[CoeffMatrix: [], XOffsetRad: 0, YOffsetRad: 0, ZOffsetRad: 0, LowestTempC: 0, HighestTempC: 0]"),
        both("matrix and floats", measurement,
             "[CoeffMatrix: [[1, 0], [0.5, 2]], XOffsetRad: 0.1, YOffsetRad: 1e-07, ZOffsetRad: 0, LowestTempC: 0, "
             "HighestTempC: 0]"),
    };
    // One expected text serves both sides, so a member that is lost, renamed or reordered in
    // either type fails the case; the suffix in the message tells which side differed.
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.interfaceText(), c.expected) << c.what;
        EXPECT_EQ(c.topicText(), c.expected) << c.what << " (topic form)";
    }
}

TEST(AuxValues, ZoneKindOutsideItsEnumeratorsFailsOnlyOnTheInterfaceSide)
{
    M_SafetyUnit::SafetyZoneType zone;
    // The value 3 has no enumerator in SafetyZoneKind, so only a cast can produce it.
    zone.ZoneType = static_cast<M_SafetyUnit::SafetyZoneKind::Type>(3);
    std::ostringstream os;
    // The interface operator writes the member name before it looks at the kind, so the exception
    // leaves "[ZoneType: " in the stream. Code that catches it must reckon with this partial
    // output.
    EXPECT_THROW(os << zone, std::logic_error);
    EXPECT_EQ(os.str(), "[ZoneType: ");
    // The conversion keeps the number; the topic side prints nothing for it.
    const auto twin = rmodel2vendor(zone);
    EXPECT_EQ(static_cast<int>(twin.ZoneType()), 3);
    // Searching at position 0 only makes this a prefix test. The empty place between "ZoneType: "
    // and the comma is the kind without a name; printing then carries on with the next member.
    EXPECT_EQ(text(twin).rfind("[ZoneType: , IsEntered: 0, ", 0), 0u) << text(twin);
    // The way back does not check the number either, so 3 returns as 3.
    EXPECT_EQ(vendor2rmodel(twin).ZoneType, zone.ZoneType);
}

TEST(AuxValues, TopicSamplesPrintTheSendingActorFirst)
{
    // The first constructor argument is the id of the sending actor, which the interface types do
    // not have. An operation without parameters therefore still prints this one member, with no
    // comma after it.
    EXPECT_EQ(text(VendorData::M_SafetyUnit::IService::CmdActivateZone("7-3", 4, true)),
              "[pelmo_sending_actor: 7-3, ZoneId: 4, Activate: 1]");
    EXPECT_EQ(text(VendorData::M_SafetyUnit::IService::CmdIsSafetyUnitAlive("7-3")), "[pelmo_sending_actor: 7-3]");
    // The topic sample has key and value but no IsRemoved, unlike the interface type
    // M_AimingMark::ConfigVisibility, which is built from three values.
    EXPECT_EQ(text(VendorData::M_AimingMark::IService::ConfigVisibility("7-3", "cross", false)),
              "[pelmo_sending_actor: 7-3, KeyAimingMarkName: cross, IsVisible: 0]");
    EXPECT_EQ(text(VendorData::M_KelmSensor::IService::CmdIsKelmSensorAlive("7-3")), "[pelmo_sending_actor: 7-3]");
}

namespace {

// Copies the four bytes of the float into an integer, the well-defined way to read them. Comparing
// the floats themselves would not do: a NaN differs from itself, and -0 equals 0.
std::uint32_t bits(float value)
{
    std::uint32_t b = 0;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

}  // namespace

// A float goes through both conversions as the same 32 bits: NaN payloads, -0 and the
// smallest subnormal included, which a detour through double and back would still keep but
// any other narrowing would not.
TEST(AuxValues, FloatsConvertBitForBit)
{
    // The literal 16777217.0f needs 25 significant bits and a float has 24, so it is already
    // rounded to 16777216 before the loop starts; the conversions must keep that rounded value.
    const std::vector<float> values = {0.1f, 1e-7f, -0.0f, std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(), std::numeric_limits<float>::quiet_NaN(),
                                       16777217.0f};
    for (const float v : values) {
        M_KelmSensor::KelmSensorStatusType status;
        // The three members lie at different places: one directly in the status, one in the gyro
        // data and one in a coefficient set. Each nested type has to be converted correctly for
        // its check to pass.
        status.RVQ47DeltaAdjustAz = v;
        status.GyroData.HighestTempC = v;
        status.TempZScaleCoeff.Val03 = v;
        const auto back = vendor2rmodel(rmodel2vendor(status));
        EXPECT_EQ(bits(back.RVQ47DeltaAdjustAz), bits(v)) << v;
        EXPECT_EQ(bits(back.GyroData.HighestTempC), bits(v)) << v;
        EXPECT_EQ(bits(back.TempZScaleCoeff.Val03), bits(v)) << v;
    }
    // The loop above cannot notice a topic member widened to double, because float to double and
    // back restores the same bits. This check sees the type itself; decay removes the reference
    // and const that the accessor may return.
    static_assert(std::is_same_v<std::decay_t<decltype(VendorData::M_KelmSensor::TempCoeffType().Val00())>, float>,
                  "the topic twin keeps 32-bit floats");
}

TEST(AuxValues, ComparisonsFollowEveryMember)
{
    M_KelmSensor::KelmSensorStatusType nan;
    // Comparison goes by the values of the members, so one NaN makes an object unequal even to
    // itself. A shortcut for identical addresses or a comparison of bytes would break this.
    nan.RVQ47DeltaAdjustAz = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(nan, nan);
    M_KelmSensor::MeasurementDataType rows;
    M_KelmSensor::MeasurementDataType columns;
    // Both matrices hold 1 and 2 in the same sequence, once as one row of two and once as two rows
    // of one. A comparison of the flattened numbers would call them equal.
    rows.CoeffMatrix = {{1.0, 2.0}};
    columns.CoeffMatrix = {{1.0}, {2.0}};
    EXPECT_NE(rows, columns);
    // The zeros differ in their sign bit but are equal as floats, which again rules out comparing
    // bytes.
    EXPECT_EQ(M_KelmSensor::TempCoeffType(0.0f, 0.0f, 0.0f, 0.0f), M_KelmSensor::TempCoeffType(-0.0f, 0.0f, 0.0f, 0.0f));

    M_Alignment::AlignmentStatusType ranged;
    ranged.LateralOffset = {M_Common::SphericalPositionType(1.0, 2.0, {})};
    // Starting from a copy leaves the Range inside the list element as the only difference, so the
    // comparison has to reach down into the nested type.
    M_Alignment::AlignmentStatusType withRange = ranged;
    withRange.LateralOffset.front().Range = {100.0};
    EXPECT_NE(ranged, withRange);

    M_AimingMark::AimingMarkType ab;
    ab.PointList = {M_AimingMark::AimingMarkPointType(M_Common::PixelOffsetType(1, 2), {}, {}),
                    M_AimingMark::AimingMarkPointType(M_Common::PixelOffsetType(3, 4), {}, {})};
    M_AimingMark::AimingMarkType ba = ab;
    // The same two points in the other order make a different mark; lists are not compared as
    // sets.
    std::swap(ba.PointList.front(), ba.PointList.back());
    EXPECT_NE(ab, ba);

    // These types have no members to tell them apart, so two objects are equal. The next line
    // calls the inequality operator directly, to show that it agrees.
    EXPECT_EQ(M_MetSensor::CmdIsMetSensorAlive(), M_MetSensor::CmdIsMetSensorAlive());
    EXPECT_FALSE(M_AimingMark::CmdIsAimingMarkAlive() != M_AimingMark::CmdIsAimingMarkAlive());
    // The removal flag takes part in the comparison too: a value and its removal are different
    // operations even with the same key and content.
    EXPECT_NE(M_AimingMark::ConfigVisibility("cross", true, false), M_AimingMark::ConfigVisibility("cross", true, true));
    EXPECT_NE(M_KelmSensor::ReportKelmSensorStatus(M_KelmSensor::KelmSensorStatusType(), false),
              M_KelmSensor::ReportKelmSensorStatus(M_KelmSensor::KelmSensorStatusType(), true));
}

// Lists pass their order, length and over-long optionals unchanged both ways.
TEST(AuxValues, AimingMarkConvertsBackToAnEqualValue)
{
    // The point holds two widths where at most one is expected, and the conversion must neither
    // cut the list nor reject it. The line "b" stands before "a", so sorting on the way would
    // show, and "a" has no points, so dropping empty lines would show as well.
    M_AimingMark::AimingMarkType mark(
        {M_AimingMark::AimingMarkPointType(M_Common::PixelOffsetType(-5, 7), {1u, 2u}, {3u})}, true,
        {M_Common::ColourStyleType({M_Common::ColourScheme::HSL}, {}, {}, {}, {})},
        {M_AimingMark::PixelLineType("b", {M_Common::PixelOffsetType(2, 2)}), M_AimingMark::PixelLineType("a", {})},
        "mark", true);
    // The result means something only because equality covers the members, which
    // ComparisonsFollowEveryMember checks.
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(mark)), mark);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(M_AimingMark::AimingMarkType())), M_AimingMark::AimingMarkType());
    // 4294967295 is the largest 32-bit unsigned number; a kind passed through a signed or narrower
    // type could come back changed.
    const M_AimingMark::AimingMarkSettingsType settings({M_AimingMark::SupportedAimingMarkType("x", 4294967295u)},
                                                        true, true);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(settings)), settings);
}

TEST(AuxValues, MethodListsNameEveryOperationInDeclarationOrder)
{
    // Holds the lists a module returns beside the expected ones. Vectors are equal only with the
    // same names in the same order, so a new operation has to be entered here at its place in the
    // declaration.
    struct Case {
        const char* module;
        std::vector<std::string> service;
        std::vector<std::string> client;
        std::vector<std::string> expectedService;
        std::vector<std::string> expectedClient;
    };
    const std::vector<Case> cases = {
        {"M_AimingMark", M_AimingMark::getMethodsAllIService(), M_AimingMark::getMethodsAllIClient(),
         {"CmdIsAimingMarkAlive", "ConfigVisibility", "ConfigColourStyle", "ConfigAllowExternalControl"},
         {"ReportAimingMarkSettings", "ReportAimingMark"}},
        {"M_Alignment", M_Alignment::getMethodsAllIService(), M_Alignment::getMethodsAllIClient(),
         {"CmdAlignmentState", "CmdLateralAlignment", "CmdLongitudinalAlignment", "CmdSaveAlignment",
          "CmdClearAlignment", "CmdAllowExternalAlignment"},
         {"ReportAlignmentSettings", "ReportAlignmentStatus"}},
        {"M_MetSensor", M_MetSensor::getMethodsAllIService(), M_MetSensor::getMethodsAllIClient(),
         {"CmdIsMetSensorAlive"}, {"ReportMetSensorSettings", "ReportMetSensorStatus"}},
        {"M_SafetyUnit", M_SafetyUnit::getMethodsAllIService(), M_SafetyUnit::getMethodsAllIClient(),
         {"CmdIsSafetyUnitAlive", "CmdAddUserDefinedSafetyZone", "CmdRemoveUserDefinedSafetyZone", "CmdActivateZone"},
         {"ReportSafetyUnitSettings", "ReportSafetyUnitStatus", "ReportSafetyZone"}},
        {"M_KelmSensor", M_KelmSensor::getMethodsAllIService(), M_KelmSensor::getMethodsAllIClient(),
         {"CmdIsKelmSensorAlive"}, {"ReportKelmSensorSettings", "ReportKelmSensorStatus"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.service, c.expectedService) << c.module;
        EXPECT_EQ(c.client, c.expectedClient) << c.module;
    }
    // Each call builds its own list.
    auto first = M_AimingMark::getMethodsAllIService();
    first.clear();
    EXPECT_EQ(M_AimingMark::getMethodsAllIService().size(), 4u);
}

TEST(AuxValues, VersionsOfBothSides)
{
    // The interface version is checked for all five modules, the topic version only for the three
    // whose topic headers are included above: safety unit, aiming mark and Kelm sensor.
    EXPECT_EQ(M_SafetyUnit::Version, "2.0.1");
    EXPECT_EQ(VendorData::M_SafetyUnit::Version, "2.0.1");
    EXPECT_EQ(M_Alignment::Version, "5.0.0");
    EXPECT_EQ(M_MetSensor::Version, "7.0.1");
    EXPECT_EQ(M_AimingMark::Version, "5.0.1");
    EXPECT_EQ(VendorData::M_AimingMark::Version, "5.0.1");
    EXPECT_EQ(M_KelmSensor::Version, "2.0.0");
    EXPECT_EQ(VendorData::M_KelmSensor::Version, "2.0.0");
}
