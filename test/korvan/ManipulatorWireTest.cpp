// The wire contract of the kinematic chain, multi-mount, coordinate frame, actuation control
// and manipulator modules as a plain Cyclone participant discovers it. The inherited
// operations of the multi-mount and the manipulator show on their base modules' topics only.

#include "WireDiscovery.hpp"

#include "korvan/api/ActuationCtrl.hpp"
#include "korvan/api/CoordinateFrame.hpp"
#include "korvan/api/KinematicChain.hpp"
#include "korvan/api/Manipulator.hpp"
#include "korvan/api/MultiMount.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

// A multi-mount and a manipulator service and client on the service name "armwire", each
// having written every operation of its side once (the inherited ones included), and a
// manipulator client that reads the manipulator's own reports.
PELMO_PEER_ROLE(armWireEndpoints)
{
    // The role body runs in a process of its own, started by the test below through the role name.
    // The endpoints are therefore seen from outside, through discovery, and share no memory with
    // the checks.
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    // Must stay equal to the last argument of expectWire in the test, which looks for the
    // endpoints of this service name.
    const std::string name = "armwire";

    // The handlers are declared before the service and client that receive them. Locals are
    // destroyed in reverse order, so the handlers outlive the endpoints that may still call them.
    M_MultiMount::IService mountCommands;
    M_MultiMount::IClient mountReports;
    auto mountService = M_MultiMount::Service::createCustom(session, name, mountCommands);
    auto mountClient = M_MultiMount::Client::createCustom(session, name, mountReports);
    // The first four reports are inherited from the kinematic chain. The test expects them under
    // M_KinematicChain, although they are written through the multi-mount service.
    mountService->ReportKinematicChainSettings({});
    mountService->ReportKinematicChainStatus({}, false);
    mountService->ReportAxisRotationConstraints({});
    mountService->ReportAxisRotations({});
    mountService->ReportMountSettings({});
    mountService->ReportMountStatus({}, false);
    mountService->ReportAssignmentPosition({});
    mountService->ReportAssignmentVelocity({});
    // The first five calls are the inherited inputs, again expected on kinematic chain topics. The
    // client writes commands, so these end up in the IService rows of the table.
    mountClient->ConfigAxisRotationConstraints({});
    mountClient->NotifyAxisRotations("src", {});
    mountClient->ConfigStoreAxisRotations("d", {}, false);
    mountClient->CmdDeleteStoredAxisRotations("d");
    mountClient->CmdApplyStoredAxisRotation("d");
    mountClient->ConfigInputSource(true, {});
    mountClient->ConfigAssignmentInputSource(false, {});
    mountClient->ConfigSlavedDevice({});
    mountClient->ConfigLeadingDevice({});
    mountClient->CmdMode({});
    mountClient->CmdAutoDriftCompensation(true);
    mountClient->CmdManualDriftCompensation({}, true);
    mountClient->CmdAllowExternalDriftCompensation(false);
    mountClient->NotifyAssignment("src", {}, {}, {});

    M_Manipulator::IService armCommands;
    M_Manipulator::IClient armReports;
    // The manipulator pair uses the same service name as the multi-mount pair. Its calls cover the
    // coordinate frame, actuation and manipulator operations, while the kinematic chain topics are
    // written through the multi-mount pair above.
    auto armService = M_Manipulator::Service::createCustom(session, name, armCommands);
    auto armClient = M_Manipulator::Client::createCustom(session, name, armReports);
    armService->ReportCoordinateFrameSettings({});
    armService->ReportCoordinateFrameStatus({}, false);
    armService->ReportCoordinateTransformations("k", {}, false);
    armService->ReportPositions("k", {}, false);
    armService->ReportAttitudes("k", {}, false);
    armService->ReportLinearVelocities("k", {}, false);
    armService->ReportAngularVelocities("k", {}, false);
    armService->ReportLinearAccelerations("k", {}, false);
    armService->ReportAngularAccelerations("k", {}, false);
    armService->ReportActuationCtrlSettings({});
    armService->ReportActuationComponentStatus("k", {}, false);
    armService->ReportManipulatorSettings({});
    armService->ReportManipulatorStatus({}, false);
    armService->ReportLinkStatus("L1", {});
    armClient->NotifyCoordinateTransformation("k", {});
    armClient->NotifyPosition("k", {});
    armClient->NotifyAttitude("k", {});
    armClient->NotifyLinearVelocity("k", {});
    armClient->NotifyAngularVelocity("k", {});
    armClient->CmdIsActuationAlive();
    armClient->ConfigActuationComponentReference("k", {}, true, false);
    armClient->NotifyActuationComponentCommand("k", {});

    // Must remain the last step: the test starts its checks when it reads the ready line, so an
    // operation called after it could be missing from what is discovered.
    korvan::test::announceReadyAndStay();
}

TEST(ArmWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    pelmo::test::PeerProcess peer("armWireEndpoints");
    // An assertion rather than an expectation, because without a running peer each row of the
    // table would fail and hide the real cause.
    ASSERT_TRUE(peer.waitForLine("ready"));
    // Transient local durability lets a reader that joins late still receive the retained sample,
    // volatile does not. In the table the Config and Report operations are kept, while the Cmd and
    // Notify operations are gone once delivered.
    const auto kept = DDS_DURABILITY_TRANSIENT_LOCAL;
    const auto gone = DDS_DURABILITY_VOLATILE;
    // The module is named by the declaring interface and not by the object that wrote it, so a
    // multi-mount call to NotifyAxisRotations belongs to this first name.
    const char* kc = "M_KinematicChain";
    const char* mm = "M_MultiMount";
    const char* cf = "M_CoordinateFrame";
    const char* ac = "M_ActuationCtrl";
    const char* mp = "M_Manipulator";
    // A row gives module, side, operation and durability. IService rows are inputs written by
    // clients and IClient rows are reports written by services. M_Manipulator has just three rows,
    // all reports, since its remaining operations are inherited and stand under their base
    // modules.
    korvan::test::expectWire({
        {kc, "IService", "ConfigAxisRotationConstraints", kept},
        {kc, "IService", "NotifyAxisRotations", gone},
        {kc, "IService", "ConfigStoreAxisRotations", kept},
        {kc, "IService", "CmdDeleteStoredAxisRotations", gone},
        {kc, "IService", "CmdApplyStoredAxisRotation", gone},
        {kc, "IClient", "ReportKinematicChainSettings", kept},
        {kc, "IClient", "ReportKinematicChainStatus", kept},
        {kc, "IClient", "ReportAxisRotationConstraints", kept},
        {kc, "IClient", "ReportAxisRotations", kept},
        {mm, "IService", "ConfigInputSource", kept},
        {mm, "IService", "ConfigAssignmentInputSource", kept},
        {mm, "IService", "ConfigSlavedDevice", kept},
        {mm, "IService", "ConfigLeadingDevice", kept},
        {mm, "IService", "CmdMode", gone},
        {mm, "IService", "CmdAutoDriftCompensation", gone},
        {mm, "IService", "CmdManualDriftCompensation", gone},
        {mm, "IService", "CmdAllowExternalDriftCompensation", gone},
        {mm, "IService", "NotifyAssignment", gone},
        {mm, "IClient", "ReportMountSettings", kept},
        {mm, "IClient", "ReportMountStatus", kept},
        {mm, "IClient", "ReportAssignmentPosition", kept},
        {mm, "IClient", "ReportAssignmentVelocity", kept},
        {cf, "IService", "NotifyCoordinateTransformation", gone},
        {cf, "IService", "NotifyPosition", gone},
        {cf, "IService", "NotifyAttitude", gone},
        {cf, "IService", "NotifyLinearVelocity", gone},
        {cf, "IService", "NotifyAngularVelocity", gone},
        {cf, "IClient", "ReportCoordinateFrameSettings", kept},
        {cf, "IClient", "ReportCoordinateFrameStatus", kept},
        {cf, "IClient", "ReportCoordinateTransformations", kept},
        {cf, "IClient", "ReportPositions", kept},
        {cf, "IClient", "ReportAttitudes", kept},
        {cf, "IClient", "ReportLinearVelocities", kept},
        {cf, "IClient", "ReportAngularVelocities", kept},
        {cf, "IClient", "ReportLinearAccelerations", kept},
        {cf, "IClient", "ReportAngularAccelerations", kept},
        {ac, "IService", "CmdIsActuationAlive", gone},
        {ac, "IService", "ConfigActuationComponentReference", kept},
        {ac, "IService", "NotifyActuationComponentCommand", gone},
        {ac, "IClient", "ReportActuationCtrlSettings", kept},
        {ac, "IClient", "ReportActuationComponentStatus", kept},
        {mp, "IClient", "ReportManipulatorSettings", kept},
        {mp, "IClient", "ReportManipulatorStatus", kept},
        {mp, "IClient", "ReportLinkStatus", kept},
    }, "armwire");
}
