// The values of the effector and gun modules without DDS traffic: equality rules, text forms
// on both sides, and conversions that carry everything unchecked.

#include "korvan/convert/Effector.hpp"
#include "korvan/convert/Gun.hpp"
#include "korvan/dds/vendor/EffectorTraits.hpp"
#include "korvan/dds/vendor/GunTraits.hpp"
#include "korvan/msg/Gun.hpp"

#include <ErrorText.hpp>
#include <LogCapture.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace M_Effector;
using M_Gun::GunStatusType;
using pelmo::utils::log::Level;
using pelmo_intern_reader::vendor2rmodel;
using pelmo_intern_writer::rmodel2vendor;

namespace {

// A quiet NaN compares unequal to everything, itself included, and the equality test builds its
// floating-point cases on that.
const double nan = std::numeric_limits<double>::quiet_NaN();

// Each call gets a fresh stream with default formatting, so flags show up as 0 or 1 and a double
// of 0.0 as plain 0 in the expected texts.
template <typename T>
std::string text(const T& value)
{
    std::ostringstream os;
    os << value;
    return os.str();
}

// The version is derived from the name, so "AP" gives "vAP" and two entries differ in more than
// one member. Members not set here keep their defaults, which leaves some optionals empty beside
// the filled ones.
AmmunitionType ammunition(const std::string& name, EffectorCategoryKind::Type category)
{
    AmmunitionType a;
    a.Name = name;
    a.AssociatedEffectorType.EnumeratedValue = {category};
    a.Version = "v" + name;
    a.MaxRange = {2000.0};
    // A present false, not an absent value: optionals are lists here, and {false} holds one
    // element where {} holds none.
    a.IsAirburstCompatible = {false};
    return a;
}

// Builds a new value on each call, so a test may change its result and still compare it with an
// untouched second one.
EffectorSettingsType fullSettings()
{
    EffectorSettingsType s;
    s.TypeOfEffector = EffectorType({EffectorCategoryKind::Cannon}, {30}, {"30 mm"});
    s.EffectorName = "main";
    s.MaximumRange = {4000.0};
    s.IsArmSupported = true;
    s.IsSetAmmunitionMaxCountSupported = true;
    // The order matters to the tests: one swaps the first two entries to get an unequal list,
    // another expects "TP" with category number 5 at index 2.
    s.SupportedAmmunitionList = {ammunition("AP", EffectorCategoryKind::Cannon),
                                 ammunition("HE", EffectorCategoryKind::Machine_Gun),
                                 ammunition("TP", EffectorCategoryKind::Remote_Weapon_Station)};
    s.IsSafetyZonesOverrideSupported = true;
    s.AdditionalInfo = {M_Common::PropertyType("k", "v", {1.5}, {}, M_Common::PropertyAccessKind::Type(1))};
    return s;
}

EffectorStatusType fullStatus()
{
    EffectorStatusType s;
    s.Readiness = EffectorReadiness::Ready_To_Fire;
    s.TrackingMode = EffectorTrackingMode::Fire_On_Moving_Target;
    s.AuthorisationMode = FiringAuthorisation::Authorised_To_Fire;
    s.EffectiveRange = {1500.0};
    s.CurrentAmmunitionList = {AmmunitionStatusType(ammunition("AP", EffectorCategoryKind::Cannon), 90, 100, true, 7)};
    // The largest 64-bit count would not survive a narrower integer or a double on the way, so the
    // round trip would show such a step.
    s.CoolerOperatingHoursCount = {std::numeric_limits<std::uint64_t>::max()};
    s.FireParams = FireParamsType("AP", {600.0}, {5u});
    s.UsedLoadInfo = UsedLoadInfoType({1u}, {2u}, {3u});
    // IsSafetyZonesOverride stays empty next to this present false; the text test relies on the
    // pair printing as [0] and [].
    s.IsSafetyEnabled = {false};
    return s;
}

}  // namespace

// Every case is a pair that must compare unequal; the rules of doubles, optionals and order.
TEST(EffectorValues, EqualityCountsEveryMemberAndFollowsIeee)
{
    EXPECT_EQ(EffectorStatusType(), EffectorStatusType());
    EXPECT_FALSE(EffectorSettingsType() != EffectorSettingsType());
    // The two zeros differ in their bits but are equal as doubles, so a bytewise comparison would
    // fail here.
    EXPECT_EQ(CmdSetRateOfFire(0.0), CmdSetRateOfFire(-0.0));
    EXPECT_EQ(fullStatus(), fullStatus());

    const CmdSetRateOfFire nanRate(nan);
    // Both operators are written out and get the same object on both sides; a shortcut that takes
    // equal addresses for equal values would break this.
    EXPECT_FALSE(nanRate == nanRate);
    EXPECT_TRUE(nanRate != nanRate);
    EffectorStatusType nanStatus;
    // The NaN sits inside an optional inside a status inside a report, so the double rule has to
    // hold through each level of comparison.
    nanStatus.EffectiveRange = {nan};
    EXPECT_NE(ReportEffectorStatus(nanStatus, false), ReportEffectorStatus(nanStatus, false));
    GunStatusType nanGun;
    nanGun.FiringDuration = nan;
    EXPECT_NE(nanGun, nanGun);

    EffectorSettingsType swapped = fullSettings();
    // Same elements, other order: the list compares by position, not as a set.
    std::swap(swapped.SupportedAmmunitionList[0], swapped.SupportedAmmunitionList[1]);
    EffectorSettingsType oneFlag = fullSettings();
    oneFlag.IsSetAmmunitionMaxCountSupported = false;
    EXPECT_NE(swapped, fullSettings());
    EXPECT_NE(oneFlag, fullSettings());

    // An optional holding 0 is not the same as an empty one, although both could be read as
    // "nothing set".
    EXPECT_NE(EffectorType({}, {0}, {}), EffectorType());
    AmmunitionType airburst = ammunition("AP", EffectorCategoryKind::Cannon);
    AmmunitionType absent = airburst;
    absent.IsAirburstCompatible = {};
    AmmunitionType yes = airburst;
    yes.IsAirburstCompatible = {true};
    EXPECT_NE(airburst, absent);
    EXPECT_NE(airburst, yes);

    // The payloads are equal and only the trailing flag differs, so the report must compare that
    // flag too.
    EXPECT_NE(ReportEffectorStatus(fullStatus(), true), ReportEffectorStatus(fullStatus(), false));
    EXPECT_NE(ReportEffectorTubeStatus("row", "c", {}, false), ReportEffectorTubeStatus("Row", "c", {}, false));
    GunStatusType counted;
    counted.BarrelUsageCountTotal = {0u};
    EXPECT_NE(counted, GunStatusType());
    EXPECT_NE(M_Gun::ReportGunStatus(GunStatusType(), true), M_Gun::ReportGunStatus(GunStatusType(), false));

    // A copy owns its lists.
    EffectorStatusType copy = fullStatus();
    copy.CurrentAmmunitionList[0].Count = 1;
    EXPECT_EQ(fullStatus().CurrentAmmunitionList[0].Count, 90u);
    EXPECT_EQ(CmdSetTrackingMode(static_cast<EffectorTrackingMode::Type>(7)).TrackingMode, 7u);
}

TEST(EffectorValues, InterfaceTextForms)
{
    EXPECT_EQ(text(EffectorType()), "[EnumeratedValue: [], IntegerValue: [], TextualValue: []]");
    EXPECT_EQ(text(EffectorType({EffectorCategoryKind::Cannon}, {}, {})),
              "[EnumeratedValue: [Type::Cannon], IntegerValue: [], TextualValue: []]");
    EXPECT_EQ(text(GunStatusType()), "[MechanismPosition: Type::Unknown, FiringMode: Type::Unknown, FiringDuration: 0, "
                                     "BarrelUsageCountTotal: [], IsEndOfBeltOverrideEnabled: 0]");
    EXPECT_EQ(text(M_Gun::GunSettingsType()), "[IsCmdSetFiringMechanismPositionSupported: 0, "
                                              "IsCmdSetFireModeSupported: 0, IsCmdEndOfBeltOverrideSupported: 0]");
    EXPECT_EQ(text(AmmunitionStatusType(AmmunitionType(), 1, 2, true, 3)),
              "[Ammunition: [Name: , AssociatedEffectorType: [EnumeratedValue: [], IntegerValue: [], TextualValue: []], "
              "ShortName: , ProjectName: , PartNumber: , Version: , BinPartNumber: , BinVersion: , MaxRange: [], "
              "Calibre: [], IsAirburstCompatible: []], Count: 1, MaxCount: 2, IsLowCount: 1, ShotCountLifeCycle: 3]");
    // Only the tail is searched for; the final bracket pins these two members as the last of the
    // status.
    EXPECT_NE(text(fullStatus()).find(", IsSafetyEnabled: [0], IsSafetyZonesOverride: []]"), std::string::npos);
    EXPECT_EQ(text(EffectorTubeStatusType(-4, "AP", {})), "[StatusCode: -4, Ammunition: AP, AdditionalInfo: []]");

    // A number without enumerator stops the printer; what came before it is already written.
    EffectorStatusType bad;
    bad.AuthorisationMode = static_cast<FiringAuthorisation::Type>(3);
    std::ostringstream os;
    pelmo::test::LogCapture log(Level::Fatal);
    EXPECT_EQ(pelmo::test::errorOf([&] { os << bad; }), "no such enum");
    const std::string written = os.str();
    const std::string tail = ", AuthorisationMode: ";
    // Guards the subtraction below: with a shorter text the unsigned difference would wrap and
    // substr would throw out_of_range.
    ASSERT_GE(written.size(), tail.size());
    // The text ends right after the label, so the label goes out before the number is looked up
    // and the stream keeps a half-written value.
    EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
    EXPECT_TRUE(log.hasLine("no such enum "));
}

// The default body formats its arguments only for a trace line: without one, a number
// without enumerator passes and only the warning is written.
TEST(EffectorValues, DefaultBodyWithUnnamedEnumerationThrowsOnlyWhenTracing)
{
    {
        pelmo::test::LogCapture log(Level::Trace);
        EXPECT_EQ(pelmo::test::errorOf([] { IService().CmdSetTrackingMode(EffectorTrackingMode::Type(4)); }),
                  "no such enum");
        EXPECT_EQ(pelmo::test::errorOf([] { M_Gun::IService().CmdSetFireMode(M_Gun::FireMode::Type(9)); }),
                  "no such enum");
        // The exception leaves the default body before its warning is written, so neither call
        // leaves one, while each leaves its own error line.
        EXPECT_EQ(log.count("default implementation called: "), 0u);
        EXPECT_EQ(log.count("no such enum"), 2u);
    }
}

TEST(EffectorValues, TopicTextForms)
{
    namespace vendor = VendorData::M_Effector;
    EXPECT_EQ(text(vendor::IService::CmdSetOperationMode("7-1", true)),
              "[pelmo_sending_actor: 7-1, IsManuallyOperated: 1]");
    vendor::EffectorStatusType status;
    // The topic side treats an unnamed number differently from the interface side: it prints
    // nothing after the label and goes on with the next member instead of throwing.
    status.TrackingMode(static_cast<vendor::EffectorTrackingMode::Type>(9));
    EXPECT_NE(text(status).find(", TrackingMode: , AuthorisationMode: Type::Unknown,"), std::string::npos);
    EXPECT_EQ(text(VendorData::M_Gun::IClient::ReportGunStatus("7-1", rmodel2vendor(GunStatusType()))),
              "[pelmo_sending_actor: 7-1, Status: [MechanismPosition: Type::Unknown, FiringMode: Type::Unknown, "
              "FiringDuration: 0, BarrelUsageCountTotal: [], IsEndOfBeltOverrideEnabled: 0]]");
    // Default construction has to give defined values: an empty key, code 0 and an empty list.
    const vendor::IClient::ReportEffectorTubeStatus tube;
    EXPECT_TRUE(tube.KeyTubeRowId().empty());
    EXPECT_EQ(tube.Status().StatusCode(), 0);
    EXPECT_TRUE(tube.Status().AdditionalInfo().empty());
}

// Nothing is checked on the way: unnamed codes, two-element optionals and every list element
// come back as they went.
TEST(EffectorValues, ConversionsRoundTripUnchanged)
{
    // A member lost on either leg comes back as its default, so this notices it only where the
    // fixture sets something else. A new member needs a non-default value in the fixture. NaN must
    // stay out of it, or the comparison could never succeed.
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(fullSettings())), fullSettings());
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(fullStatus())), fullStatus());
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(EffectorSettingsType())), EffectorSettingsType());
    const EffectorTubeStatusType tube(-17, "HE", fullSettings().AdditionalInfo);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(tube)), tube);
    // Looks at the topic value itself, since two opposite mistakes would cancel out in a round
    // trip.
    EXPECT_EQ(rmodel2vendor(tube).StatusCode(), -17);

    EffectorStatusType unnamed = fullStatus();
    unnamed.Readiness = static_cast<EffectorReadiness::Type>(9);
    unnamed.IsSafetyEnabled = {true, false};
    const auto topicUnnamed = rmodel2vendor(unnamed);
    EXPECT_EQ(static_cast<int>(topicUnnamed.Readiness()), 9);
    EXPECT_EQ(topicUnnamed.IsSafetyEnabled().size(), 2u);
    EXPECT_EQ(vendor2rmodel(topicUnnamed), unnamed);

    const auto launcher = rmodel2vendor(EffectorType({EffectorCategoryKind::Missile_Launcher}, {}, {}));
    ASSERT_EQ(launcher.EnumeratedValue().size(), 1u);
    // Pins the number that stands for this category on the topic; a renumbering done alike in both
    // directions would pass the round trips.
    EXPECT_EQ(static_cast<int>(launcher.EnumeratedValue()[0]), 4);
    EXPECT_TRUE(launcher.IntegerValue().empty());
    EXPECT_TRUE(launcher.TextualValue().empty());

    // Plain auto makes list an object of its own, so it outlives the temporary settings it is
    // taken from.
    const auto list = rmodel2vendor(fullSettings()).SupportedAmmunitionList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].Name(), "TP");
    EXPECT_EQ(static_cast<int>(list[2].AssociatedEffectorType().EnumeratedValue().at(0)), 5);
    const AmmunitionListType ammunitionList = fullSettings().SupportedAmmunitionList;
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(ammunitionList)), ammunitionList);
    // Each entry fills a different optional, so mixing up the members or the entries would show.
    const EffectorListType effectors = {EffectorType({}, {1}, {}), EffectorType({}, {}, {"x"})};
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(effectors)), effectors);

    // The unnamed mode 12, the negative duration and the two-element count must all pass as they
    // are; -0.5 is exact in binary, so plain equality is enough.
    GunStatusType gun(M_Gun::FiringMechanismPosition::Cocked, static_cast<M_Gun::FireMode::Type>(12), -0.5, {7u, 8u},
                      true);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(gun)), gun);
    EXPECT_EQ(static_cast<int>(rmodel2vendor(gun).FiringMode()), 12);
    // The alternating flags reveal a swap of neighbours, but not one of the first and third, which
    // are both true.
    const M_Gun::GunSettingsType settings(true, false, true);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(settings)), settings);
}
