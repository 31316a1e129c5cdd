// The values of the teleoperation and missile launcher modules without DDS traffic: equality,
// text forms on both sides, and conversions that carry everything unchecked.

#include "korvan/convert/MissileLauncher.hpp"
#include "korvan/convert/Teleoperation.hpp"
#include "korvan/dds/vendor/MissileLauncherTraits.hpp"
#include "korvan/dds/vendor/TeleoperationTraits.hpp"
#include "korvan/msg/MissileLauncher.hpp"

#include "TextOf.hpp"

#include <ErrorText.hpp>
#include <LogCapture.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

using M_MissileLauncher::MissileLauncherSettingsType;
using M_MissileLauncher::MissileLauncherStatusType;
using M_Teleoperation::BatteryStatusType;
using M_Teleoperation::RadioConnectionStatusType;
using korvan::test::text;
using pelmo::utils::log::Level;
using pelmo_intern_reader::vendor2rmodel;
using pelmo_intern_writer::rmodel2vendor;
namespace SeekerStatus = M_MissileLauncher::SeekerStatus;
namespace RadioLinkConnectionState = M_Teleoperation::RadioLinkConnectionState;

namespace {

// NaN compares unequal to itself under IEEE 754, so a value that holds one must come out unequal
// even to itself. An equality that compared bytes, or returned early for identical addresses,
// would fail the two checks that use it.
const double nan = std::numeric_limits<double>::quiet_NaN();


// Each of the seven arguments differs from what a default status prints, so a conversion that
// dropped a member would leave its default behind and break the round trip. Callers get a fresh
// value and may change it freely.
MissileLauncherStatusType fullStatus()
{
    return MissileLauncherStatusType("S2", {M_MissileLauncher::TrajectoryKind::High}, true,
                                     {SeekerStatus::Wait_For_Lock}, {M_MissileLauncher::MissileStatus::In_Flight},
                                     {87.5}, true);
}

// AvailableBandwidth, the third argument, stays empty between filled neighbours. A conversion that
// mixed it up with MaxBandwidth would move the 54 and be noticed, and the empty case of an
// optional member is covered as well.
RadioConnectionStatusType fullRadio()
{
    return RadioConnectionStatusType({90.0}, {1.5}, {}, {54.0}, RadioLinkConnectionState::Diconnecting, {0.002},
                                     {M_Common::TimeType(1, 500)});
}

}  // namespace

TEST(LauncherValues, EqualityCountsEveryMemberAndFollowsIeee)
{
    EXPECT_EQ(BatteryStatusType(), BatteryStatusType());
    EXPECT_EQ(fullStatus(), fullStatus());
    // The NaN sits inside the Voltage list, so the inequality has to travel from the record
    // through the list's element comparison down to the comparison of doubles.
    BatteryStatusType nanBattery;
    nanBattery.Voltage = {nan};
    EXPECT_NE(nanBattery, nanBattery);
    MissileLauncherStatusType nanStatus;
    nanStatus.LockQuality = {nan};
    EXPECT_NE(nanStatus, nanStatus);
    MissileLauncherStatusType noSeeker = fullStatus();
    noSeeker.SeekerState.clear();
    EXPECT_NE(noSeeker, fullStatus());
    // Key and status agree here and just the removal flag differs, so operation values must
    // compare that flag as well.
    EXPECT_NE(M_Teleoperation::ReportBatteryStatus("B1", {}, true), M_Teleoperation::ReportBatteryStatus("B1", {}, false));
    EXPECT_EQ(M_MissileLauncher::ConfigTrajectory().Trajectory, M_MissileLauncher::TrajectoryKind::Low);
    EXPECT_FALSE(M_MissileLauncher::ReportMissileLauncherStatus().IsRemoved);
}

TEST(LauncherValues, TextFormsOnBothSides)
{
    EXPECT_EQ(text(RadioConnectionStatusType()),
              "[SignalStrength: [], CurrentDropRate: [], AvailableBandwidth: [], MaxBandwidth: [], "
              "LinkConnectionState: Type::Undefined, Jitter: [], RoundTripTime: []]");
    EXPECT_EQ(text(RadioLinkConnectionState::Diconnecting), "Type::Diconnecting");
    EXPECT_EQ(text(rmodel2vendor(fullRadio())), text(fullRadio()));
    EXPECT_EQ(text(MissileLauncherStatusType()),
              "[PreselectedMissileStation: , Trajectory: [], IsSteerable: 0, SeekerState: [], MissileState: [], "
              "LockQuality: [], IsExternalLoadingAllowed: 0]");
    EXPECT_EQ(text(MissileLauncherSettingsType()),
              "[IsConfigTrajectorySupported: 0, IsConfigPreselectedMissileStationSupported: 0, "
              "SupportedMissileStationList: [], IsCmdExternalLoadingSupported: 0]");
    // The separators on both sides make the search fix the label, the brackets and the single
    // element at once. Both text forms are searched for the same string.
    const std::string seeker = ", SeekerState: [Type::Wait_For_Lock], ";
    EXPECT_NE(text(fullStatus()).find(seeker), std::string::npos);
    EXPECT_NE(text(rmodel2vendor(fullStatus())).find(seeker), std::string::npos);
    // A search backwards from position 0 can match at the start only, so this is a prefix test.
    // The rest of the status text is left open.
    EXPECT_EQ(text(VendorData::M_Teleoperation::IClient::ReportBatteryStatus("3-1", "B1", {})).rfind(
                  "[pelmo_sending_actor: 3-1, KeyId: B1, BatteryStatus: [OperationStatus: ", 0),
              0u);

    // A number without enumerator: the interface side refuses it, the topic side prints nothing.
    MissileLauncherStatusType unnamed = fullStatus();
    // The list still holds one element, yet its topic text reads like that of an empty list. The
    // text alone cannot tell the two apart.
    unnamed.SeekerState = {static_cast<SeekerStatus::Type>(7)};
    EXPECT_NE(text(rmodel2vendor(unnamed)).find(", SeekerState: [], "), std::string::npos);
    RadioConnectionStatusType radio = fullRadio();
    radio.LinkConnectionState = static_cast<RadioLinkConnectionState::Type>(6);
    EXPECT_NE(text(rmodel2vendor(radio)).find(", LinkConnectionState: , "), std::string::npos);
    pelmo::test::LogCapture log(Level::Fatal);
    EXPECT_EQ(pelmo::test::errorOf([&] { text(unnamed); }), "no such enum");
    EXPECT_EQ(pelmo::test::errorOf([&] { text(radio); }), "no such enum");
    EXPECT_EQ(text(VendorData::M_MissileLauncher::IService::ConfigTrajectory(
                  "3-1", static_cast<VendorData::M_MissileLauncher::TrajectoryKind::Type>(5))),
              "[pelmo_sending_actor: 3-1, Trajectory: ]");
}

// With trace logging off a default body formats nothing, so an unnamed code only warns.
TEST(LauncherValues, DefaultBodyWithUnnamedEnumerationWarnsWithoutTrace)
{
    pelmo::test::LogCapture log(Level::Warn);
    M_MissileLauncher::IService().ConfigTrajectory(static_cast<M_MissileLauncher::TrajectoryKind::Type>(5));
    EXPECT_TRUE(log.hasLine("default implementation called: M_MissileLauncher::IService::ConfigTrajectory. "
                            "Forgot to override this method? "));
    // The count shows that the argument was never turned into text: formatting the code 5 on the
    // interface side would have raised this message.
    EXPECT_EQ(log.count("no such enum"), 0u);
}

TEST(LauncherValues, ConversionsRoundTripUnchanged)
{
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(fullStatus())), fullStatus());
    // The first two flags differ, so exchanging them would show, and three stations show that the
    // list keeps its length and order.
    const MissileLauncherSettingsType settings(true, false, {"S1", "S2", "S3"}, true);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(settings)), settings);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(fullRadio())), fullRadio());
    RadioConnectionStatusType radio = fullRadio();
    radio.LinkConnectionState = static_cast<RadioLinkConnectionState::Type>(6);
    // Reading the number on the topic side matters because a round trip alone would also pass if
    // both directions altered the code in matching ways.
    EXPECT_EQ(static_cast<int>(rmodel2vendor(radio).LinkConnectionState()), 6);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(radio)), radio);

    BatteryStatusType battery;
    battery.Voltage = {24.5, 25.0};  // two elements: the interface form keeps them
    // The temperatures are deliberately out of order: 290, 301.5, 288 must come back in just that
    // sequence.
    battery.TemperatureList = {290.0, 301.5, 288.0};
    battery.RemainingRuntime = {3600.0};
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(battery)), battery);
    const M_Teleoperation::TeleoperationStatusType status({battery}, {}, {});
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(status)), status);
    const M_Teleoperation::TeleoperationCtrlSettingsType ctrl(
        {M_Common::PropertyType("mode", "remote", {}, {3}, M_Common::PropertyAccessKind::Type(2))});
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(ctrl)), ctrl);
}
