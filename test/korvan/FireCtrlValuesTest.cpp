// The fire-control values in one process: comparisons, text forms on both sides (the topic
// side reached through the conversion, so a member lost there shows), conversions bit for
// bit, method lists and versions.

#include "FireCtrlValues.hpp"
#include "WasPeer.hpp"

#include "korvan/api/FireCtrl.hpp"
#include "korvan/convert/FireCtrl.hpp"
#include "korvan/dds/vendor/FireCtrl.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using korvan::test::text;
using namespace korvan::test::firectrl;
using pelmo_intern_reader::vendor2rmodel;
using pelmo_intern_writer::rmodel2vendor;

namespace {

// Unequal to everything, itself included, so records holding it need a check by bits instead of
// ==.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// One row of the comparison table. The check is stored as a function and runs only in the loop,
// where its result is matched against the expected one.
struct EqualityCase {
    const char* what;
    // Not always a plain ==: rows also use != or test single members.
    std::function<bool()> equal;
    bool expected;
};

}  // namespace

// Equality must cover nested members, list order and list length, and follow the floating-point
// rules for zero and NaN.
TEST(FireCtrlValues, Comparisons)
{
    using namespace M_FireCtrl;
    // Hands out a full record with one change applied, so a row that compares it with
    // fullSettings() depends on that change alone.
    const auto settingsWith = [](const std::function<void(FireCtrlSettingsType&)>& change) {
        FireCtrlSettingsType s = fullSettings();
        change(s);
        return s;
    };
    const auto statusWith = [](const std::function<void(FireCtrlStatusType&)>& change) {
        FireCtrlStatusType s = fullStatus();
        change(s);
        return s;
    };
    // Optionals are lists of at most one element by convention, so an empty deflection has size 0
    // and {0.0} has size 1, and they differ although both might read as zero. Rows that use the
    // helpers capture them by reference, which holds because the table is run before this function
    // returns.
    const std::vector<EqualityCase> cases = {
        {"defaults", [] { return FireCtrlSettingsType() == FireCtrlSettingsType() && FireCtrlStatusType() == FireCtrlStatusType(); }, true},
        {"-0.0 and +0.0", [] { return CoincidenceWindowType(0.0, 1.0, 2.0, 3.0, true) == CoincidenceWindowType(-0.0, 1.0, 2.0, 3.0, true); }, true},
        {"NaN window to itself", [] { const CoincidenceWindowType w(0.0, 1.0, 2.0, notANumber, true); return w == w; }, false},
        {"NaN window != itself", [] { const CoincidenceWindowType w(0.0, 1.0, 2.0, notANumber, true); return w != w; }, true},
        {"fuze times of another length", [] { return AirburstScenarioType(2, {1.5}, 900.0) == AirburstScenarioType(2, {1.5, 1.5}, 900.0); }, false},
        {"fuze times in another order", [] { return AirburstScenarioType(2, {1.0, 2.0}, 900.0) == AirburstScenarioType(2, {2.0, 1.0}, 900.0); }, false},
        {"three shots, one fuze time kept", [] { const AirburstScenarioType a(3, {0.5}, 900.0); return a.NumberOfShots == 3 && a.FuzeTimeSecs.size() == 1; }, true},
        {"names differing in case", [] { return OperatorInfoType(OperatorRole::Gunner, "Smith") == OperatorInfoType(OperatorRole::Gunner, "smith"); }, false},
        {"role 9 kept and equal", [] { const auto r = static_cast<OperatorRole::Type>(9); return OperatorInfoType(r, "x") == OperatorInfoType(r, "x") && OperatorInfoType(r, "x").Role == 9u; }, true},
        {"full settings copies", [] { return fullSettings() == fullSettings(); }, true},
        {"settings differing in the last flag", [&] { return settingsWith([](FireCtrlSettingsType& s) { s.IsConfigFireCtrlEnvironmentalDataSupported = !s.IsConfigFireCtrlEnvironmentalDataSupported; }) == fullSettings(); }, false},
        {"settings with transformations reordered", [&] { return settingsWith([](FireCtrlSettingsType& s) { std::swap(s.SupportedCoordTransformationList[0], s.SupportedCoordTransformationList[1]); }) == fullSettings(); }, false},
        {"settings differing in a nested ammunition", [&] { return settingsWith([](FireCtrlSettingsType& s) { s.SupportedAmmunitionList[0].BinVersion += "x"; }) == fullSettings(); }, false},
        {"full status copies", [] { return fullStatus() == fullStatus(); }, true},
        {"status with a NaN deflection", [&] { const auto s = statusWith([](FireCtrlStatusType& x) { x.Deflection = {notANumber}; }); return s == s; }, false},
        {"status deflection empty against 0.0", [&] { return statusWith([](FireCtrlStatusType& x) { x.Deflection = {}; }) == statusWith([](FireCtrlStatusType& x) { x.Deflection = {0.0}; }); }, false},
        {"status differing in the last member", [&] { return statusWith([](FireCtrlStatusType& x) { x.TimeOfFlightSecs = {}; }) == fullStatus(); }, false},
        {"status differing in the gun director", [&] { return statusWith([](FireCtrlStatusType& x) { x.GunDirector.Role = OperatorRole::Driver; }) == fullStatus(); }, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.equal(), c.expected) << c.what;
    }
    // The record limits no optional to one element; the topic form's bound does.
    EXPECT_EQ(statusWith([](FireCtrlStatusType& x) { x.AmmoTemperature.resize(2); }).AmmoTemperature.size(), 2u);
}

// Each record is printed directly and again after conversion to the topic side, and both texts
// must match the same expectation. A difference on one side only points to the conversion or to
// that side's printing.
TEST(FireCtrlValues, TextFormsOnBothSides)
{
    using namespace M_FireCtrl;
    struct Case {
        const char* what;
        std::string interfaceText;
        std::string topicText;
        std::string expected;
    };
    // The numbers show the stream format: whole doubles print without a decimal point, 0.1 stays
    // short, and 2500000.0 below turns into 2.5e+06 because six significant digits are kept.
    const CoincidenceWindowType w(0.0, 1.0, 2.0, 0.1, true);
    const AirburstScenarioType a(4294967295u, {0.5, 1.5}, 2500000.0);
    const OperatorInfoType o(OperatorRole::Maintainer, "");
    const std::vector<Case> cases = {
        {"window", text(w), text(rmodel2vendor(w)),
         "[SmallWindowAzimuth: 0, SmallWindowElevation: 1, LargeWindowAzimuth: 2, LargeWindowElevation: 0.1, IsActive: 1]"},
        {"airburst", text(a), text(rmodel2vendor(a)), "[NumberOfShots: 4294967295, FuzeTimeSecs: [0.5, 1.5], MuzzleSpeed: 2.5e+06]"},
        {"operator", text(o), text(rmodel2vendor(o)), "[Role: Type::Maintainer, Name: ]"},
        {"modes", text(SupportedBallisticModeType(true, false, true)), text(rmodel2vendor(SupportedBallisticModeType(true, false, true))),
         "[IsIgnoreBallisticSupported: 1, IsInternalBallisticSupported: 0, IsExternalBallisticSupported: 1]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.interfaceText, c.expected) << c.what;
        EXPECT_EQ(c.topicText, c.expected) << c.what;
    }

    // The largest records print alike on both sides, every member included.
    for (const auto& status : {FireCtrlStatusType(), fullStatus()}) {
        // Equal text does not prove equal values, since 0.30000000000000004 prints as 0.3. The
        // bit-for-bit test covers what rounding hides here.
        EXPECT_EQ(text(rmodel2vendor(status)), text(status));
    }
    EXPECT_EQ(text(rmodel2vendor(fullSettings())), text(fullSettings()));
    const std::string defaults = text(FireCtrlStatusType());
    // rfind with position 0 can match only at the start, so this is a prefix check; any other text
    // gives npos.
    EXPECT_EQ(defaults.rfind("[GunDirector: [Role: Type::None, Name: ], SelectedWeapon: ", 0), 0u) << defaults;
    for (const char* part : {"RangeMode: Type::Unknown", "TargetScenario: Type::Single_Fire", "BallisticMode: Type::Ignore_Ballistic",
                             "DynamicLeadAngleState: Type::Unknown", "TargetPostionCorrectionState: Type::Unknown",
                             "TimeOfFlightSecs: []]"}) {
        // The last part ends in two brackets, one for the empty optional and one for the record,
        // which also pins that member to the end.
        EXPECT_NE(defaults.find(part), std::string::npos) << part << " in " << defaults;
    }

    namespace v = VendorData::M_FireCtrl;
    // A call in topic form prints the sending actor ahead of its own parameters. The objects are
    // only built and printed, so no session is needed.
    EXPECT_EQ(text(v::IService::ConfigSetFireCtrlRangeMode("77-2", v::RangeDetectionMode::Type::Laser)),
              "[pelmo_sending_actor: 77-2, RangeMode: Type::Laser]");
    EXPECT_EQ(text(v::IClient::ReportMuzzleVelocity("77-2", "APFSDS", {1650.0})),
              "[pelmo_sending_actor: 77-2, KeyAmmunition: APFSDS, Speed: [1650]]");
}

TEST(FireCtrlValues, NumbersWithoutEnumerator)
{
    using namespace M_FireCtrl;
    namespace v = VendorData::M_FireCtrl;
    // The topic side keeps the label and writes no value; the interface side refuses.
    EXPECT_EQ(text(v::IService::ConfigSetFireCtrlRangeMode("77-2", static_cast<v::RangeDetectionMode::Type>(9))),
              "[pelmo_sending_actor: 77-2, RangeMode: ]");
    // The cast gives the enum a number that has no label, which is legal to hold and compare but
    // not to print on this side.
    EXPECT_THROW(text(static_cast<RangeDetectionMode::Type>(9)), std::logic_error);

    FireCtrlStatusType status = fullStatus();
    status.GunDirector.Role = static_cast<OperatorRole::Type>(9);
    // A named stream is kept so that the output up to the exception can be inspected.
    std::ostringstream os;
    EXPECT_THROW(os << status, std::logic_error);
    // Text written before the throw stays in the stream: the brackets and labels are there, the
    // value is not. A caller that catches the exception is left with half a record.
    EXPECT_EQ(os.str(), "[GunDirector: [Role: ");
    // The same record prints to its end on the topic side, with nothing between "Role: " and the
    // comma.
    EXPECT_EQ(text(rmodel2vendor(status)).rfind("[GunDirector: [Role: , Name: Jansen], SelectedWeapon: ", 0), 0u);

    // Conversions pass every 32-bit number through, the largest one as -1.
    const auto largest = static_cast<RangeDetectionMode::Type>(std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(static_cast<std::int32_t>(rmodel2vendor(largest)), -1);
    // On the way back -1 wraps modulo 2^32 to 4294967295, so the round trip loses nothing.
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(largest)), largest);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(static_cast<BallisticModeKind::Type>(7))), 7u);
}

TEST(FireCtrlValues, ConversionsKeepEveryMemberBitForBit)
{
    using namespace M_FireCtrl;
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(fullSettings())), fullSettings());
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(fullStatus())), fullStatus());
    // With default values the optionals are empty and must come back empty, not as one element
    // holding 0.0.
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(FireCtrlStatusType())), FireCtrlStatusType());
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(airburst())), airburst());
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(window())), window());
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(SupportedCoincidenceScenarioType(true, false, true))),
              SupportedCoincidenceScenarioType(true, false, true));
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(SupportedTargetScenarioType(false, true, true))),
              SupportedTargetScenarioType(false, true, true));

    // NaN and -0 keep their bits; an optional of two and a fuze list longer than the shots stay.
    FireCtrlStatusType status = fullStatus();
    // The minus sign flips the sign bit of the NaN, so a conversion that replaced it with a
    // standard quiet NaN would be noticed.
    status.Deflection = {-notANumber};
    status.CantAngle = {-0.0, 1.0};
    const auto back = vendor2rmodel(rmodel2vendor(status));
    // Fatal on a wrong size, because indexing an empty vector in the next check would be
    // undefined.
    ASSERT_EQ(back.Deflection.size(), 1u);
    // Compares the eight bytes, as == would be false even for an intact NaN.
    EXPECT_EQ(std::memcmp(&back.Deflection[0], &status.Deflection[0], sizeof(double)), 0);
    ASSERT_EQ(back.CantAngle.size(), 2u);
    // signbit tells -0.0 from 0.0, which == cannot.
    EXPECT_TRUE(std::signbit(back.CantAngle[0]));
    // One shot with three fuze times: the conversion must not trim the list to the count.
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(AirburstScenarioType(1, {0.1, 0.2, 0.3}, 0.0))).FuzeTimeSecs.size(), 3u);

    // Roles convert as a list too, count and order kept.
    const std::vector<OperatorRole::Type> roles = {OperatorRole::Driver, OperatorRole::None, static_cast<OperatorRole::Type>(9)};
    const std::vector<VendorData::M_FireCtrl::OperatorRole::Type> twins = rmodel2vendor(roles);
    ASSERT_EQ(twins.size(), 3u);
    EXPECT_EQ(twins[0], VendorData::M_FireCtrl::OperatorRole::Type::Driver);
    EXPECT_EQ(vendor2rmodel(twins), roles);
    EXPECT_TRUE(rmodel2vendor(std::vector<OperatorRole::Type>()).empty());
}

// The interface and topic sides each hold their own version constant, so both are checked; a
// version change has to reach the two together.
TEST(FireCtrlValues, Versions)
{
    EXPECT_EQ(M_FireCtrl::Version, "15.2.0");
    EXPECT_EQ(VendorData::M_FireCtrl::Version, "15.2.0");
}
