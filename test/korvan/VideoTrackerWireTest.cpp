// The wire contract of the video tracker modules as a plain Cyclone participant discovers it:
// the common tracker writes and reads its sensor operations on the sensor's topics and its own
// on its module's; line-of-sight control, lock-on-track and recognition have topics of their own.

#include "WireDiscovery.hpp"

#include "korvan/api/VideoTrackerAtr.hpp"
#include "korvan/api/VideoTrackerCommon.hpp"
#include "korvan/api/VideoTrackerLosCtrl.hpp"
#include "korvan/api/VideoTrackerLot.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

using korvan::test::WireEndpoints;

// A service and a client of every tracker module on the service name "vtwire", each having
// written every operation of its side once, so that every topic has a writer and a reader.
PELMO_PEER_ROLE(videoTrackerWireEndpoints)
{
    // The test below passes the same "vtwire" literal to expectWire, so the two must change
    // together or the expected table is checked against another service name.
    const std::string name = "vtwire";
    // The four pairs are locals of this role, so their topics stay discoverable only while this
    // body has not returned. They share one service name and are told apart by the module in the
    // template arguments.
    WireEndpoints<M_VideoTrackerCommon::Service, M_VideoTrackerCommon::Client> common(name);
    WireEndpoints<M_VideoTrackerLosCtrl::Service, M_VideoTrackerLosCtrl::Client> losCtrl(name);
    WireEndpoints<M_VideoTrackerLot::Service, M_VideoTrackerLot::Client> lot(name);
    WireEndpoints<M_VideoTrackerAtr::Service, M_VideoTrackerAtr::Client> atr(name);
    // Empty braces stand for default values, because the test compares topics and durability, not
    // contents. The first four reports are expected under M_Sensor in the table;
    // ReportVtProcessingStat is expected under M_VideoTrackerCommon, although the same service
    // object writes it.
    common.service->ReportSensorSettings({});
    common.service->ReportSensorStatus({}, false);
    common.service->EventSensorDetection("d", {});
    common.service->ReportSensorTrack("t", {}, false);
    common.service->ReportVtProcessingStat(7u, {}, false);
    // The client side splits in the same way: the four commands from here to CmdDeactivateSensor
    // are expected under M_Sensor, the remaining three operations under M_VideoTrackerCommon.
    common.client->CmdIsSensorAlive();
    common.client->CmdDeleteTracks({"t"});
    common.client->CmdDeleteAllTracks();
    common.client->CmdDeactivateSensor(true);
    common.client->CmdLoadParameterSet("day");
    common.client->CmdSelectObject({}, {}, {});
    common.client->ConfigVtTrackInfo("t", {}, false);

    // A new operation in a module needs a call on the side that writes it here and a row in the
    // table below. This module has five service calls and eight client calls, matching its
    // thirteen rows.
    losCtrl.service->ReportLosCtrlStatus({}, false);
    losCtrl.service->ReportRate({}, true, false);
    losCtrl.service->ReportPosError({}, false, false);
    losCtrl.service->ReportMaxCenteringRate({});
    losCtrl.service->ReportApd({});
    losCtrl.client->ConfigHelpRateInputSource("j");
    losCtrl.client->CmdLeadOn({});
    losCtrl.client->CmdApdAbsolute({});
    losCtrl.client->CmdApdByStep(1, -1);
    losCtrl.client->CmdApdByCenterOffset({});
    losCtrl.client->ConfigAutoLeadOn(true);
    losCtrl.client->NotifyMountTrackingState(M_VideoTracker::MountTrackingState::Centered);
    losCtrl.client->NotifyHelpRate({});

    lot.service->ReportLotStatus({}, false);
    lot.client->ConfigDefaultGateSizes({}, {});
    lot.client->CmdLockOnAtPos({}, {}, {}, false);
    lot.client->CmdLockOnTrack({}, false);
    lot.client->CmdManualGateControl({}, 0, 0);
    lot.client->CmdAutoGateControl({});
    lot.client->CmdForceCoasting({}, true);

    atr.service->ReportAtrSettings({});
    atr.service->ReportAtrStatus({}, false);
    atr.client->ConfigMinMaxObjectSize({}, {});
    atr.client->ConfigEnable(true);
    atr.client->CmdTeachIn(true, false);
    // This has to remain the last statement. The test starts checking once it reads "ready", so a
    // write placed after it could be missed, and a return from the role would destroy the
    // endpoints under inspection.
    korvan::test::announceReadyAndStay();
}

TEST(VideoTrackerWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    // The string selects the role defined above by its macro name. With the endpoints in a process
    // of their own, the test learns of them through discovery rather than through shared objects.
    pelmo::test::PeerProcess peer("videoTrackerWireEndpoints");
    // The check is fatal because without the peer's endpoints the comparison below would report a
    // missing topic for each row instead of the real cause.
    ASSERT_TRUE(peer.waitForLine("ready"));
    // The trailing underscore is needed since volatile is a C++ keyword.
    constexpr auto volatile_ = DDS_DURABILITY_VOLATILE;
    constexpr auto transientLocal = DDS_DURABILITY_TRANSIENT_LOCAL;
    // A row holds the module, the interface that receives the operation, the operation and its
    // durability. IService rows are therefore written by the client and IClient rows by the
    // service: losCtrl.service->ReportApd appears as an IClient row. In this table Config and
    // Report operations are transient-local, so a reader that joins late still gets the kept
    // samples, while Cmd, Notify and Event operations are volatile and reach just the readers
    // already matched.
    korvan::test::expectWire({
        {"M_Sensor", "IService", "CmdIsSensorAlive", volatile_},
        {"M_Sensor", "IService", "CmdDeleteTracks", volatile_},
        {"M_Sensor", "IService", "CmdDeleteAllTracks", volatile_},
        {"M_Sensor", "IService", "CmdDeactivateSensor", volatile_},
        {"M_Sensor", "IClient", "ReportSensorSettings", transientLocal},
        {"M_Sensor", "IClient", "ReportSensorStatus", transientLocal},
        {"M_Sensor", "IClient", "EventSensorDetection", volatile_},
        {"M_Sensor", "IClient", "ReportSensorTrack", transientLocal},
        {"M_VideoTrackerCommon", "IService", "CmdLoadParameterSet", volatile_},
        {"M_VideoTrackerCommon", "IService", "CmdSelectObject", volatile_},
        {"M_VideoTrackerCommon", "IService", "ConfigVtTrackInfo", transientLocal},
        {"M_VideoTrackerCommon", "IClient", "ReportVtProcessingStat", transientLocal},

        {"M_VideoTrackerLosCtrl", "IService", "ConfigHelpRateInputSource", transientLocal},
        {"M_VideoTrackerLosCtrl", "IService", "CmdLeadOn", volatile_},
        {"M_VideoTrackerLosCtrl", "IService", "CmdApdAbsolute", volatile_},
        {"M_VideoTrackerLosCtrl", "IService", "CmdApdByStep", volatile_},
        {"M_VideoTrackerLosCtrl", "IService", "CmdApdByCenterOffset", volatile_},
        {"M_VideoTrackerLosCtrl", "IService", "ConfigAutoLeadOn", transientLocal},
        {"M_VideoTrackerLosCtrl", "IService", "NotifyMountTrackingState", volatile_},
        {"M_VideoTrackerLosCtrl", "IService", "NotifyHelpRate", volatile_},
        {"M_VideoTrackerLosCtrl", "IClient", "ReportLosCtrlStatus", transientLocal},
        {"M_VideoTrackerLosCtrl", "IClient", "ReportRate", transientLocal},
        {"M_VideoTrackerLosCtrl", "IClient", "ReportPosError", transientLocal},
        {"M_VideoTrackerLosCtrl", "IClient", "ReportMaxCenteringRate", transientLocal},
        {"M_VideoTrackerLosCtrl", "IClient", "ReportApd", transientLocal},

        {"M_VideoTrackerLot", "IService", "ConfigDefaultGateSizes", transientLocal},
        {"M_VideoTrackerLot", "IService", "CmdLockOnAtPos", volatile_},
        {"M_VideoTrackerLot", "IService", "CmdLockOnTrack", volatile_},
        {"M_VideoTrackerLot", "IService", "CmdManualGateControl", volatile_},
        {"M_VideoTrackerLot", "IService", "CmdAutoGateControl", volatile_},
        {"M_VideoTrackerLot", "IService", "CmdForceCoasting", volatile_},
        {"M_VideoTrackerLot", "IClient", "ReportLotStatus", transientLocal},

        {"M_VideoTrackerAtr", "IService", "ConfigMinMaxObjectSize", transientLocal},
        {"M_VideoTrackerAtr", "IService", "ConfigEnable", transientLocal},
        {"M_VideoTrackerAtr", "IService", "CmdTeachIn", volatile_},
        {"M_VideoTrackerAtr", "IClient", "ReportAtrSettings", transientLocal},
        {"M_VideoTrackerAtr", "IClient", "ReportAtrStatus", transientLocal},
    }, "vtwire");
}
