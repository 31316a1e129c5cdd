/*
 * Builds the fixed records that tests send, convert and compare. Each call returns a new record by
 * value, so a test may change its copy, and two calls give equal records: one can be the input and
 * the other the expectation. That equality rules out NaN in these values. weapon() feeds both
 * large records under different numbers, so guns mixed up between places show.
 */
#pragma once

// Fire-control values with every member set apart from its default, so that a member lost,
// swapped or defaulted on the way shows.

#include "korvan/type/FireCtrl.hpp"

#include <cmath>
#include <cstdint>

namespace korvan::test::firectrl {

inline M_Effector::EffectorType weapon(std::int32_t number)
{
    return M_Effector::EffectorType({M_Effector::EffectorCategoryKind::Cannon}, {number},
                                    {"gun " + std::to_string(number)});
}

inline M_FireCtrl::FireCtrlSettingsType fullSettings()
{
    using namespace M_FireCtrl;
    const M_Effector::AmmunitionType ammunition("APFSDS", weapon(2), "AP", "kinetic", "P-17", "3.1", "B-17",
                                                "0.9", {4000.0}, {30.0}, {false});
    // The flags are false at every third place from the second, so a shift by one shows. Lists
    // also end in sparse elements, such as the empty string after "hull", to catch blank entries
    // being dropped.
    return FireCtrlSettingsType(true, false, true, true, false, true, true, false, true, true, false, true, true,
                                false, true, true, false, true, true, false, true,
                                {weapon(1), M_Effector::EffectorType({}, {}, {"coax"})},
                                SupportedBallisticModeType(true, false, true),
                                SupportedCoincidenceScenarioType(false, true, true),
                                SupportedTargetScenarioType(true, true, false), {"burst-3", "burst-5"},
                                {ammunition, M_Effector::AmmunitionType()}, {"turret", "hull", ""});
}

inline M_FireCtrl::FireCtrlStatusType fullStatus()
{
    using namespace M_FireCtrl;
    using M_Common::SelectedValueKind::Auto;
    using M_Common::SelectedValueKind::Manual;
    // Some numbers punish narrowing: 1e-300 becomes 0 as a float, and 0.30000000000000004 differs
    // from 0.3 only in its last bits.
    return FireCtrlStatusType(
        OperatorInfoType(OperatorRole::Commander, "Jansen"), weapon(3), "HE-T", "turret", true, false,
        {M_Common::TemperatureKelvinsSelectionType({288.15}, {}, {291.4}, Auto)}, {0.1}, {-0.2}, {0.30000000000000004},
        {1e-300}, {-0.0}, {5.5}, {M_Common::DistanceMetersSelectionType({"laser"}, {1000.0}, {1200.0}, {}, Manual)},
        RangeDetectionMode::Predefined_Battle_Range, {M_Common::TimeType(1767225600, 999999999)},
        TargetScenarioKind::Airburst_Ammunition_Fire, "burst-3", {1650.0}, {-1.25}, {1187.5}, true,
        BallisticModeKind::External_Ballistic, M_Common::Availability::Available, true,
        M_Common::Availability::Reduced_Performance, false, {2.75}, M_Common::Availability::Not_Available, true,
        {0.015625}, {-0.03125}, {1.4142135623730951});
}

inline M_FireCtrl::AirburstScenarioType airburst()
{
    // The count is the largest 32-bit unsigned number, which a signed field would show as -1.
    return M_FireCtrl::AirburstScenarioType(4294967295u, {0.5, 0.75, 1.0}, 1100.5);
}

inline M_FireCtrl::CoincidenceWindowType window()
{
    return M_FireCtrl::CoincidenceWindowType(0.05, 0.025, 0.5, 0.25, true);
}

}  // namespace korvan::test::firectrl
