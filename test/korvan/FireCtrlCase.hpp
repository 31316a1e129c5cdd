/*
 * Supplies fixed sample values, the calls that send them in both directions, and receivers that
 * turn each call back into one line of text. Calls made by `commands` on the service interface end
 * in `Provider`, and those made by `reports` on the client interface end in `Recorder`; both write
 * to an `Out` they do not own. The two directions meet in one place: the ammunition command makes
 * `Provider` call `withdraw` on the client interface it was given, which removes some of what
 * `reports` sent. The values, keys and order of the calls therefore belong together, and a change
 * to one sender changes the lines that its receiver writes.
 */
#pragma once

// The fire control as the end-to-end tests drive it: its users' inputs and the computer's
// reports, each operation once with values, and printing implementations of both sides.

#include "FireCtrlValues.hpp"
#include "ModuleCase.hpp"

#include "korvan/api/FireCtrl.hpp"
#include "korvan/dds/vendor/FireCtrlTraits.hpp"

namespace korvan::test::firectrl {

using namespace korvan::test::aux;
using M_Common::SelectedValueKind::Type;

// Everything here is static or a nested type, so the case is used as a type and needs no object;
// only the two receivers are instantiated.
struct FireCtrl {
    static constexpr const char* name = "M_FireCtrl";
    using Service = M_FireCtrl::Service;
    using Client = M_FireCtrl::Client;

    // Each selection takes three optional values and the kind that is selected. Temperature leaves
    // the second at its default and pressure the third, so a gap in either place has to survive
    // the trip.
    static M_MetSensor::AtmosphericType atmosphere()
    {
        M_MetSensor::AtmosphericType a;
        a.Temperature = {M_Common::TemperatureKelvinsSelectionType({288.15}, {}, {291.4}, M_Common::SelectedValueKind::Auto)};
        a.Pressure = {M_Common::PressurePascalsSelectionType({101325.0}, {99000.5}, {}, M_Common::SelectedValueKind::Manual)};
        return a;
    }

    // The third angle stays at its default, while the first two differ in sign and size so that
    // exchanging them would show.
    static M_Common::EulerAttitudeType attitude() { return M_Common::EulerAttitudeType({0.5}, {-1.5}, {}); }
    static M_Common::SphericalPositionRateType rate() { return M_Common::SphericalPositionRateType(0.25, -0.125, {3.5}); }
    // The nine arguments are positional and only three carry chosen values: the rate is third, the
    // frame fifth and the time seventh. The others are defaults, so a new or moved member of the
    // type shifts the meaning of this list.
    static M_Common::LinearVelocityOptionalType wind(const std::string& frame)
    {
        return {M_Common::LinearVelocityType({}, {}, {rate()}, {}, frame, {}, {M_Common::TimeType(5, 6)},
                                             M_Common::StorageKind::Type{}, {})};
    }

    // What the computer computes: written before any user joins.
    static void reports(M_FireCtrl::IClient& c)
    {
        using M_Common::SelectedValueKind::Auto;
        // Each report goes out with IsRemoved false, so these calls only add; the removals are
        // left to `withdraw`.
        c.ReportFireCtrlSettings(fullSettings(), false);
        c.ReportFireCtrlStatus(fullStatus(), false);
        c.ReportFireCtrlMetData(atmosphere(), false);
        c.ReportSightSystemAttitude(M_Common::EulerAttitudeSelectionType({attitude()}, {}, {attitude()}, Auto), false);
        c.ReportTargetRate(M_Common::SphericalPositionRateSelectionType({}, {rate()}, {}, Auto), false);
        c.ReportCoincidenceWindow("main-gun", window(), false);
        c.ReportJumpError("APFSDS", M_Common::SphericalPositionType(0.01, -0.02, {2000.0}), false);
        c.ReportJumpErrorBasic("", M_Common::SphericalPositionType(-0.5, 0.5, {}), false);
        c.ReportAirburstScenarioData("burst-3", airburst(), false);
        // The same operation is sent under two keys, once with a speed and once with the default.
        // Only the first is withdrawn later, so HE-T shows that removing one key leaves the other
        // alone.
        c.ReportMuzzleVelocity("APFSDS", {1650.0}, false);
        c.ReportMuzzleVelocity("HE-T", {}, false);
    }
    // Withdrawn on the last command: each arrives as its key, defaults and IsRemoved.
    static void withdraw(M_FireCtrl::IClient& c)
    {
        // The keys must equal those in `reports`, here burst-3 and APFSDS, or the removal would
        // name something that was not reported. The status has no key, so a default value is
        // enough for it.
        c.ReportFireCtrlStatus(M_FireCtrl::FireCtrlStatusType(), true);
        c.ReportAirburstScenarioData("burst-3", M_FireCtrl::AirburstScenarioType(), true);
        c.ReportMuzzleVelocity("APFSDS", {}, true);
    }
    // What a user sets and commands.
    static void commands(M_FireCtrl::IService& s)
    {
        using namespace M_Common::SelectedValueKind;
        using namespace M_FireCtrl;
        // In the order of `Provider`'s parameters: ammunition temperature Undefined, wind speed
        // Fallback, ambient temperature Manual, pressure Auto, humidity Manual, relative muzzle
        // velocity Fallback. Neighbours differ, so exchanging two of them changes the recorded
        // line; exchanging the two Manual or the two Fallback values would not.
        s.ConfigFireCtrlEnvironmentalData(Undefined, Fallback, Manual, Auto, Manual, Fallback, false);
        // Nine flags alternate from true to true, and the tenth argument is IsRemoved. A shift by
        // one place shows up, but an exchange of two flags that are both true does not.
        s.ConfigSaveCurrentFireCtrlValues(true, false, true, false, true, false, true, false, true, false);
        s.ConfigSetFireCtrlRange({1234.5}, RangeDetectionMode::Laser, false);
        s.ConfigSetFireCtrlRangeMode(RangeDetectionMode::Stadia, false);
        s.ConfigSetFireCtrlAmmoTemperature({293.15}, false);
        s.ConfigFireCtrlWind(wind("north"), false);
        s.ConfigSetSelectedTargetRate(Auto, false);
        s.ConfigFireCtrlTargetRate({rate()}, false);
        s.ConfigSetSelectedSightSystemAttitude(Manual, false);
        s.ConfigFireCtrlSightSystemAttitude({attitude()}, false);
        // Sent with the default on purpose of contrast with the ammunition temperature above,
        // which has the same type and carries 293.15: both a given and an absent value are
        // recorded.
        s.ConfigFireCtrlAmbientTemperature({}, false);
        s.ConfigFireCtrlAtmosphericPressure({101325.0}, false);
        s.ConfigFireCtrlRelativeHumidity({45.5}, false);
        s.ConfigSetActiveCoordTransformation("turret", false);
        s.ConfigSetSensorSource("laser-1", false);
        s.ConfigSetMuzzleVelocity("APFSDS", {1650.0}, false);
        s.ConfigSetTargetScenario(TargetScenarioKind::Continuous_Fire, "burst-5", false);
        // The same percent type carries the humidity of 45.5 above, so it has to take negative
        // values as well.
        s.ConfigSetRelativeMuzzleVelocity({-0.75}, false);
        s.ConfigSetBallisticMode(BallisticModeKind::Internal_Ballistic, false);
        s.ConfigSetTransformationBallisticInput(true, false);
        s.ConfigSetCoincidenceWindowSize("main-gun", window(), false);
        s.ConfigSetJumpError("APFSDS", 0.125, -0.0625, false);
        // Neither 1e-9 nor 0.1 has an exact binary form, unlike the 0.125 and -0.0625 of the call
        // before, so the text of this line depends on how the numbers are printed.
        s.ConfigSetJumpErrorBasic("", 1e-9, 0.1, false);
        s.CmdSetOperationalModeDynamicLeadAngle(true);
        s.CmdSetOperationalModeCantCorrection(false);
        s.CmdSetOperationalModeTargetRangeCorrection(true);
        s.CmdSetSelectedWeapon(weapon(7));
        // Keep this call last: `Provider` answers it by withdrawing reports, and a command placed
        // after it would be sent when the withdrawal may already be under way. The name sent is
        // HE-T, yet what gets withdrawn is the APFSDS velocity.
        s.CmdSetAmmunition("HE-T");
    }
    // Names the five Cmd operations that `commands` sends, and none of the Config ones. A command
    // added there needs its entry here too, or it could be written before its reader is met.
    static bool commandReaders(const pelmo::actors::SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_FireCtrl::IService;
        return waitForReaders<v::CmdSetOperationalModeDynamicLeadAngle, v::CmdSetOperationalModeCantCorrection,
                              v::CmdSetOperationalModeTargetRangeCorrection, v::CmdSetSelectedWeapon,
                              v::CmdSetAmmunition>(actor);
    }

    // Each override passes its own name and then its arguments in declaration order, so a line
    // reads like the call that caused it. The compiler checks the signatures but not the name
    // strings, which have to be kept in step by hand.
    struct Provider : M_FireCtrl::IService {
        explicit Provider(Out& o) : out(o) {}
        void ConfigFireCtrlEnvironmentalData(Type SelectedAmmoTemperatureValue, Type SelectedWindSpeedValue,
                                             Type SelectedAmbientTemperatureValue,
                                             Type SelectedAtmosphericPressureValue, Type SelectedRelativeHumidityValue,
                                             Type SelectedRelativeMuzzleVelocityValue, bool IsRemoved) override
        {
            // All six values have the same type, so a wrong order here would compile and show only
            // in the recorded text.
            out.add(say("ConfigFireCtrlEnvironmentalData", SelectedAmmoTemperatureValue, SelectedWindSpeedValue,
                        SelectedAmbientTemperatureValue, SelectedAtmosphericPressureValue,
                        SelectedRelativeHumidityValue, SelectedRelativeMuzzleVelocityValue, IsRemoved));
        }
        void ConfigSaveCurrentFireCtrlValues(bool StoreAmmoTemperature, bool StoreWindVelocity,
                                             bool StoreAmbientTemperature, bool StoreAtmosphericPressure,
                                             bool StoreRelativeHumidity, bool StoreRelativeMuzzleVelocity,
                                             bool StoreJumpError, bool StoreJumpErrorBasic, bool StoreRange,
                                             bool IsRemoved) override
        {
            // The same holds for these ten bools: their order is all that tells one from another
            // in the line.
            out.add(say("ConfigSaveCurrentFireCtrlValues", StoreAmmoTemperature, StoreWindVelocity,
                        StoreAmbientTemperature, StoreAtmosphericPressure, StoreRelativeHumidity,
                        StoreRelativeMuzzleVelocity, StoreJumpError, StoreJumpErrorBasic, StoreRange, IsRemoved));
        }
        void ConfigSetFireCtrlRange(const M_Common::DistanceMetersOptionalType& Range,
                                    M_FireCtrl::RangeDetectionMode::Type RangeMode, bool IsRemoved) override
        {
            out.add(say("ConfigSetFireCtrlRange", Range, RangeMode, IsRemoved));
        }
        void ConfigSetFireCtrlRangeMode(M_FireCtrl::RangeDetectionMode::Type RangeMode, bool IsRemoved) override
        {
            out.add(say("ConfigSetFireCtrlRangeMode", RangeMode, IsRemoved));
        }
        void ConfigSetFireCtrlAmmoTemperature(const M_Common::TemperatureKelvinsOptionalType& AmmoTemperature,
                                              bool IsRemoved) override
        {
            out.add(say("ConfigSetFireCtrlAmmoTemperature", AmmoTemperature, IsRemoved));
        }
        void ConfigFireCtrlWind(const M_Common::LinearVelocityOptionalType& WindVelocity, bool IsRemoved) override
        {
            out.add(say("ConfigFireCtrlWind", WindVelocity, IsRemoved));
        }
        // Receives only the kind of the selection; the rate itself comes separately through
        // ConfigFireCtrlTargetRate, so the two lines are independent of each other.
        void ConfigSetSelectedTargetRate(Type SelectedTargetRateValue, bool IsRemoved) override
        {
            out.add(say("ConfigSetSelectedTargetRate", SelectedTargetRateValue, IsRemoved));
        }
        void ConfigFireCtrlTargetRate(const M_Common::SphericalPositionRateOptionalType& TargetRate,
                                      bool IsRemoved) override
        {
            out.add(say("ConfigFireCtrlTargetRate", TargetRate, IsRemoved));
        }
        void ConfigSetSelectedSightSystemAttitude(Type SelectedEulerAttitudeValue, bool IsRemoved) override
        {
            out.add(say("ConfigSetSelectedSightSystemAttitude", SelectedEulerAttitudeValue, IsRemoved));
        }
        void ConfigFireCtrlSightSystemAttitude(const M_Common::EulerAttitudeOptionalType& EulerAttitude,
                                               bool IsRemoved) override
        {
            out.add(say("ConfigFireCtrlSightSystemAttitude", EulerAttitude, IsRemoved));
        }
        void ConfigFireCtrlAmbientTemperature(const M_Common::TemperatureKelvinsOptionalType& AmbientTemperature,
                                              bool IsRemoved) override
        {
            out.add(say("ConfigFireCtrlAmbientTemperature", AmbientTemperature, IsRemoved));
        }
        void ConfigFireCtrlAtmosphericPressure(const M_Common::PressurePascalsOptionalType& AtmosphericPressure,
                                               bool IsRemoved) override
        {
            out.add(say("ConfigFireCtrlAtmosphericPressure", AtmosphericPressure, IsRemoved));
        }
        void ConfigFireCtrlRelativeHumidity(const M_Common::PercentOptionalType& RelativeHumidity,
                                            bool IsRemoved) override
        {
            out.add(say("ConfigFireCtrlRelativeHumidity", RelativeHumidity, IsRemoved));
        }
        void ConfigSetActiveCoordTransformation(const std::string& CoordTransformation, bool IsRemoved) override
        {
            out.add(say("ConfigSetActiveCoordTransformation", CoordTransformation, IsRemoved));
        }
        void ConfigSetSensorSource(const std::string& SourceId, bool IsRemoved) override
        {
            out.add(say("ConfigSetSensorSource", SourceId, IsRemoved));
        }
        void ConfigSetMuzzleVelocity(const std::string& KeyAmmunition,
                                     const M_Common::SpeedMetersPerSecOptionalType& Speed, bool IsRemoved) override
        {
            out.add(say("ConfigSetMuzzleVelocity", KeyAmmunition, Speed, IsRemoved));
        }
        // The scenario named by `commands` is burst-5, while `reports` describes burst-3, so the
        // two sides' lines cannot be confused by that name.
        void ConfigSetTargetScenario(M_FireCtrl::TargetScenarioKind::Type Scenario, const std::string& AirburstScenario,
                                     bool IsRemoved) override
        {
            out.add(say("ConfigSetTargetScenario", Scenario, AirburstScenario, IsRemoved));
        }
        void ConfigSetRelativeMuzzleVelocity(const M_Common::PercentOptionalType& Delta, bool IsRemoved) override
        {
            out.add(say("ConfigSetRelativeMuzzleVelocity", Delta, IsRemoved));
        }
        void ConfigSetBallisticMode(M_FireCtrl::BallisticModeKind::Type Mode, bool IsRemoved) override
        {
            out.add(say("ConfigSetBallisticMode", Mode, IsRemoved));
        }
        void ConfigSetTransformationBallisticInput(bool Activate, bool IsRemoved) override
        {
            out.add(say("ConfigSetTransformationBallisticInput", Activate, IsRemoved));
        }
        // `commands` and `reports` both use the key main-gun and the same window(), so the
        // operation name is what separates this line from the one `Recorder` writes.
        void ConfigSetCoincidenceWindowSize(const std::string& KeyCoincidenceScenario,
                                            const M_FireCtrl::CoincidenceWindowType& Window, bool IsRemoved) override
        {
            out.add(say("ConfigSetCoincidenceWindowSize", KeyCoincidenceScenario, Window, IsRemoved));
        }
        // The angles arrive as two plain values of one type, azimuth first: 0.125 and then
        // -0.0625. The matching report carries a single position object instead.
        void ConfigSetJumpError(const std::string& KeyAmmunition, M_Common::AngleDegreesType Azimuth,
                                M_Common::AngleDegreesType Elevation, bool IsRemoved) override
        {
            out.add(say("ConfigSetJumpError", KeyAmmunition, Azimuth, Elevation, IsRemoved));
        }
        void ConfigSetJumpErrorBasic(const std::string& KeyAmmunition, M_Common::AngleDegreesType Azimuth,
                                     M_Common::AngleDegreesType Elevation, bool IsRemoved) override
        {
            out.add(say("ConfigSetJumpErrorBasic", KeyAmmunition, Azimuth, Elevation, IsRemoved));
        }
        // The Cmd operations have no IsRemoved, so nothing follows the value in their lines and
        // there is no removal of a command to record.
        void CmdSetOperationalModeDynamicLeadAngle(bool Activate) override
        {
            out.add(say("CmdSetOperationalModeDynamicLeadAngle", Activate));
        }
        void CmdSetOperationalModeCantCorrection(bool Activate) override
        {
            out.add(say("CmdSetOperationalModeCantCorrection", Activate));
        }
        void CmdSetOperationalModeTargetRangeCorrection(bool Activate) override
        {
            out.add(say("CmdSetOperationalModeTargetRangeCorrection", Activate));
        }
        void CmdSetSelectedWeapon(const M_Effector::EffectorType& SelectedWeapon) override
        {
            out.add(say("CmdSetSelectedWeapon", SelectedWeapon));
        }
        // The command is recorded before the withdrawal starts, so its own line is written first.
        // The removals are then sent from inside this call, on the thread that delivered the
        // command.
        void CmdSetAmmunition(const std::string& Ammunition) override
        {
            out.add(say("CmdSetAmmunition", Ammunition));
            // Without a client interface the command is only recorded, which lets the provider be
            // used where nothing is to be withdrawn.
            if (reports) {
                withdraw(*reports);
            }
        }
        // Held by reference, so the output must outlive the provider.
        Out& out;
        // Not owned, and null until someone sets it after construction. It has to be set before
        // the ammunition command arrives for the withdrawal to happen, and must stay valid as long
        // as commands can arrive.
        M_FireCtrl::IClient* reports = nullptr;
    };

    // The receiving end of `reports` and `withdraw`. It only records and sends nothing back, so a
    // removal appears as an ordinary line whose last value is IsRemoved.
    struct Recorder : M_FireCtrl::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportFireCtrlSettings(const M_FireCtrl::FireCtrlSettingsType& Settings, bool IsRemoved) override
        {
            out.add(say("ReportFireCtrlSettings", Settings, IsRemoved));
        }
        // Called for the full status with IsRemoved false and, after the withdrawal, for a default
        // status with true.
        void ReportFireCtrlStatus(const M_FireCtrl::FireCtrlStatusType& Status, bool IsRemoved) override
        {
            out.add(say("ReportFireCtrlStatus", Status, IsRemoved));
        }
        void ReportFireCtrlMetData(const M_MetSensor::AtmosphericType& AtmosphericData, bool IsRemoved) override
        {
            out.add(say("ReportFireCtrlMetData", AtmosphericData, IsRemoved));
        }
        void ReportSightSystemAttitude(const M_Common::EulerAttitudeSelectionType& EulerAttitude,
                                       bool IsRemoved) override
        {
            out.add(say("ReportSightSystemAttitude", EulerAttitude, IsRemoved));
        }
        // From `reports` only the second of the three values is filled, whereas the attitude above
        // fills the first and third.
        void ReportTargetRate(const M_Common::SphericalPositionRateSelectionType& TargetRate, bool IsRemoved) override
        {
            out.add(say("ReportTargetRate", TargetRate, IsRemoved));
        }
        void ReportCoincidenceWindow(const std::string& KeyCoincidenceScenario,
                                     const M_FireCtrl::CoincidenceWindowType& Window, bool IsRemoved) override
        {
            out.add(say("ReportCoincidenceWindow", KeyCoincidenceScenario, Window, IsRemoved));
        }
        void ReportJumpError(const std::string& KeyAmmunition, const M_Common::SphericalPositionType& Error,
                             bool IsRemoved) override
        {
            out.add(say("ReportJumpError", KeyAmmunition, Error, IsRemoved));
        }
        // Here the third part of the position is left at its default, while ReportJumpError gets
        // 2000.0 in that place.
        void ReportJumpErrorBasic(const std::string& KeyAmmunition, const M_Common::SphericalPositionType& Error,
                                  bool IsRemoved) override
        {
            out.add(say("ReportJumpErrorBasic", KeyAmmunition, Error, IsRemoved));
        }
        // The removal carries the key burst-3 with a default scenario, so the key is what ties it
        // to the report that came before.
        void ReportAirburstScenarioData(const std::string& KeyAirburstScenario,
                                        const M_FireCtrl::AirburstScenarioType& AirburstScenario,
                                        bool IsRemoved) override
        {
            out.add(say("ReportAirburstScenarioData", KeyAirburstScenario, AirburstScenario, IsRemoved));
        }
        // The calls sent here are APFSDS with 1650.0, HE-T with the default speed, and the removal
        // of APFSDS, also with the default speed. A default speed alone therefore does not mean a
        // removal; IsRemoved has to be read.
        void ReportMuzzleVelocity(const std::string& KeyAmmunition, const M_Common::SpeedMetersPerSecOptionalType& Speed,
                                  bool IsRemoved) override
        {
            out.add(say("ReportMuzzleVelocity", KeyAmmunition, Speed, IsRemoved));
        }
        // As in `Provider`, the output is borrowed and must outlive the recorder.
        Out& out;
    };
};

}  // namespace korvan::test::firectrl
