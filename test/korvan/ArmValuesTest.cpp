// The values of the kinematic chain, multi-mount, coordinate frame, actuation control and
// manipulator modules in one process: text forms on both sides (the topic side reached through
// the conversion, so a member lost or moved there shows), unnamed enumeration values, and
// round trips of values that hold every nesting.


#include "korvan/convert/ActuationCtrl.hpp"
#include "korvan/convert/CoordinateFrame.hpp"
#include "korvan/convert/KinematicChain.hpp"
#include "korvan/convert/Manipulator.hpp"
#include "korvan/convert/MultiMount.hpp"
#include "korvan/dds/vendor/ActuationCtrl.hpp"
#include "korvan/dds/vendor/CoordinateFrame.hpp"
#include "korvan/dds/vendor/Manipulator.hpp"
#include "TextForms.hpp"

#include <LogCapture.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using korvan::test::both;
using korvan::test::expectTextForms;
using korvan::test::text;
using korvan::test::TextCase;
using pelmo_intern_reader::vendor2rmodel;
using pelmo_intern_writer::rmodel2vendor;

namespace {

M_KinematicChain::AxisRotationType stabilisedAzimuth()
{
    using namespace M_KinematicChain;
    return AxisRotationType("az", {12.5}, {}, {}, {}, {AxisControlType({ControlModeKind::Stabilised}, {2.0})});
}

}  // namespace

TEST(ArmValues, TextFormsOnBothSides)
{
    const std::string noStatus = "[Mode: [], PermittedModeTransitionList: [], SubmodeList: [], Faults: []]";
    const std::string noState = "[OperationStatus: [], Scaled: [], Angle: [], Speed: [], Current: [], PulseWidth: []]";
    M_ActuationCtrl::ActuationCommandType half;
    half.ScaledCommand = {50.0};
    const std::vector<TextCase> cases = {
        both("axis rotation", stabilisedAzimuth(),
             "[AxisId: az, Angle: [12.5], AngleIncrement: [], AbsoluteSpeed: [], RelativeSpeed: [], "
             "AxisControl: [[Mode: [Type::Stabilised], TimeToPosition: [2]]]]"),
        both("stored rotation", M_KinematicChain::StoredAxisRotationType("az", "d1", M_KinematicChain::AxisRotationType()),
             "[AxisId: az, DatasetId: d1, AxisRotation: [AxisId: , Angle: [], AngleIncrement: [], AbsoluteSpeed: [], "
             "RelativeSpeed: [], AxisControl: []]]"),
        both("axis", M_KinematicChain::AxisType("el", {}, {M_Common::AxisDirectionType(0, 0, 1)},
                                                 {M_KinematicChain::AxisRotationConstraintsType("el", {-10}, {60}, {}, {})}),
             "[AxisId: el, AxisPosition: [], NormalisedAxisDirection: [[X: 0, Y: 0, Z: 1]], AxisRotationConstraints: "
             "[[AxisId: el, MinAngle: [-10], MaxAngle: [60], MaxAngularSpeed: [], MaxAngularAcceleration: []]]]"),
        both("chain settings", M_KinematicChain::KinematicChainSettingsType(),
             "[Axes: [], IsConfigAxisRotationConstraintsSupported: 0, IsNotifyAxisRotationSupported: 0, "
             "IsReportAxisRotationSupported: 0, AreStoredAxisRotationsSupported: 0, AdditionalInfo: []]"),
        both("chain status", M_KinematicChain::KinematicChainStatusType(), "[StoredAxisRotationList: []]"),
        both("mount settings", M_MultiMount::MountSettingsType(),
             "[SupportedOperationStatusList: [], IsCmdModeSupported: 0, IsConfigInputSourceSupported: 0, "
             "IsConfigAssignmentInputSourceSupported: 0, IsCmdAutoDriftCompensationSupported: 0, "
             "IsCmdManualDriftCompensationSupported: 0, IsCmdExternalDriftCompensationAllowedSupported: 0, "
             "OperatingStartTime: [], AdditionalInfo: []]"),
        both("mount status",
             M_MultiMount::MountStatusType({}, "in", "", {M_MultiMount::DriftCompensationKind::Not_Allowed}, true, {},
                                           {"a", "b"}, {}, false),
             "[OperationStatus: " + noStatus + ", InputSourceClientId: in, AssignmentInputSourceClientId: , "
             "DriftCompensationMode: [Type::Not_Allowed], IsExternalDriftCompensationAllowed: 1, "
             "DriftCompensationOffsetRate: [], AvailableInputSources: [a, b], AvailableAssignmentInputSources: [], "
             "IsClientIdFilterEnabled: 0]"),
        both("datum support", M_CoordinateFrame::CoordinateFrameDatumSupportType(),
             "[Name: , SupportedCoordinateFrame: , DataOutputFrequency: [], AccessMode: Type::Undefined, "
             "AdditionalInfo: []]"),
        both("frame settings", M_CoordinateFrame::CoordinateFrameSettingsType(),
             "[SupportedPositionList: [], SupportedAttitudeList: [], SupportedLinearVelocityList: [], "
             "SupportedAngularVelocityList: [], SupportedLinearAccelerationList: [], "
             "SupportedAngularAccelerationList: [], AdditionalInfo: []]"),
        both("frame status", M_CoordinateFrame::CoordinateFrameStatusType(), "[OperationStatus: " + noStatus + "]"),
        both("pulse width", M_ActuationCtrl::PulseWidthType(0.25, 0.75), "[LowInterval: 0.25, HighInterval: 0.75]"),
        both("scaled command", half,
             "[OperationModeCommand: [], ScaledCommand: [50], AngleCommand: [], SpeedCommand: [], "
             "VoltageCommand: [], PulseWidth: []]"),
        both("actuation status", M_ActuationCtrl::ActuationStatusType(),
             "[CurrentState: " + noState + ", ReferenceState: []]"),
        both("component", M_ActuationCtrl::ActuationComponentType(),
             "[Id: , ActuationCategory: Type::Undefined, MinimumLimit: [], MaximumLimit: []]"),
        both("actuation settings", M_ActuationCtrl::ActuationCtrlSettingsType(),
             "[ActuationComponentList: [], AdditionalInfo: []]"),
        both("link", M_Manipulator::LinkType(),
             "[LinkId: , AxisId: , ActuatorId: , Inertia: [GravityCentre: [], Mass: [], InertiaTensor: []]]"),
        both("inertia", M_Manipulator::InertiaType({}, {}, {M_Manipulator::InertiaTensorType()}),
             "[GravityCentre: [], Mass: [], InertiaTensor: [[XX: 0, YY: 0, ZZ: 0, XY: 0, YZ: 0, XZ: 0]]]"),
        both("manipulator settings", M_Manipulator::ManipulatorSettingsType(),
             "[Links: [], SupportedOperationStatusList: [], AdditionalInfo: []]"),
        both("manipulator status", M_Manipulator::ManipulatorStatusType(), "[OperationStatus: " + noStatus + "]"),
        both("link status", M_Manipulator::LinkStatusType(),
             "[Inertia: [GravityCentre: [], Mass: [], InertiaTensor: []]]"),
    };
    expectTextForms(cases);
    EXPECT_EQ(text(VendorData::M_CoordinateFrame::IClient::ReportPositions("4711-1", "turret", {})),
              "[pelmo_sending_actor: 4711-1, KeyId: turret, PositionList: []]");
    EXPECT_EQ(text(VendorData::M_ActuationCtrl::IService::ConfigActuationComponentReference("4711-1", "v", {}, true)),
              "[pelmo_sending_actor: 4711-1, KeyId: v, ReferenceState: [OperationModeCommand: [], ScaledCommand: [], "
              "AngleCommand: [], SpeedCommand: [], VoltageCommand: [], PulseWidth: []], StorePersistently: 1]");
    EXPECT_EQ(text(VendorData::M_Manipulator::IClient::ReportLinkStatus("4711-1", "L1", {})),
              "[pelmo_sending_actor: 4711-1, LinkId: L1, Status: [Inertia: [GravityCentre: [], Mass: [], "
              "InertiaTensor: []]]]");
}

namespace {

struct UnnamedCase {
    const char* what;
    std::function<void(std::ostream&)> print;
    std::string before;   // what the interface printer wrote before it threw
    std::function<std::string()> topicText;
    std::string topicExpected;
};

}  // namespace

// A value that names no enumerator keeps its number through both conversions, prints as
// nothing on the topic side, and on the interface side logs "no such enum" at level fatal and
// throws, leaving what was written before.
TEST(ArmValues, UnnamedEnumerationValues)
{
    const M_KinematicChain::AxisControlType control({static_cast<M_KinematicChain::ControlModeKind::Type>(4)}, {});
    M_MultiMount::MountStatusType status;
    status.DriftCompensationMode = {static_cast<M_MultiMount::DriftCompensationKind::Type>(6)};
    const M_ActuationCtrl::ActuationComponentType component(
        "valve1", static_cast<M_ActuationCtrl::ActuationCategoryKind::Type>(12), {}, {});
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(control)), control);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(status)), status);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(component)), component);

    const std::vector<UnnamedCase> cases = {
        {"control mode", [&](std::ostream& os) { os << control; }, "[Mode: [",
         [&] { return text(rmodel2vendor(control)); }, "[Mode: [], TimeToPosition: []]"},
        {"drift compensation", [&](std::ostream& os) { os << status; },
         "[OperationStatus: [Mode: [], PermittedModeTransitionList: [], SubmodeList: [], Faults: []], "
         "InputSourceClientId: , AssignmentInputSourceClientId: , DriftCompensationMode: [",
         [&] { return text(rmodel2vendor(status)); },
         "[OperationStatus: [Mode: [], PermittedModeTransitionList: [], SubmodeList: [], Faults: []], "
         "InputSourceClientId: , AssignmentInputSourceClientId: , DriftCompensationMode: [], "
         "IsExternalDriftCompensationAllowed: 0, DriftCompensationOffsetRate: [], AvailableInputSources: [], "
         "AvailableAssignmentInputSources: [], IsClientIdFilterEnabled: 0]"},
        {"actuation category", [&](std::ostream& os) { os << component; }, "[Id: valve1, ActuationCategory: ",
         [&] { return text(rmodel2vendor(component)); }, "[Id: valve1, ActuationCategory: , MinimumLimit: [], MaximumLimit: []]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pelmo::test::LogCapture log(pelmo::utils::log::Level::Fatal);
        std::ostringstream os;
        EXPECT_THROW(c.print(os), std::logic_error);
        EXPECT_EQ(os.str(), c.before);
        EXPECT_TRUE(log.hasLine("no such enum "));
        EXPECT_EQ(c.topicText(), c.topicExpected);
    }
}

// Values holding every nesting of the modules, optionals with two elements and a NaN-free
// spread of doubles, come back equal from the topic form.
TEST(ArmValues, RichValuesRoundTrip)
{
    using namespace M_Manipulator;
    M_Common::PositionType centre;
    centre.Cartesian = {M_Common::CartesianPositionType(0.5, -0.25, 1e-300)};
    centre.CoordinateFrame = "link";
    const ManipulatorSettingsType settings(
        {LinkType("L1", "az", "valve1", InertiaType({centre}, {12.0, 13.0}, {InertiaTensorType(1, 2, 3, -0.1, 0.2, -0.3)})),
         LinkType()},
        {M_Common::OperationStatusType()}, {M_Common::PropertyType("p", "v", {}, {}, {})});
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(settings)), settings);

    const M_KinematicChain::KinematicChainStatusType chain(
        {M_KinematicChain::StoredAxisRotationType("az", "d1", stabilisedAzimuth()),
         M_KinematicChain::StoredAxisRotationType("el", "d1", M_KinematicChain::AxisRotationType())});
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(chain)), chain);

    using namespace M_ActuationCtrl;
    const ActuationStateType state({M_Common::OperationStatusType()}, {50.0}, {1.0, 2.0}, {}, {0.5},
                                   {PulseWidthType(0.25, 0.75)});
    const ActuationCtrlSettingsType actuation({ActuationComponentType("m1", ActuationCategoryKind::Electric_Motor,
                                                                      {state}, {state, ActuationStateType()})},
                                              {});
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(actuation)), actuation);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(ActuationStatusType(state, {state}))), ActuationStatusType(state, {state}));
}
