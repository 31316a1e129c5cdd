// The wire contract of the sensor and laser range finder modules as a plain Cyclone
// participant discovers it: a range finder writes and reads the inherited operations on the
// sensor's topics and its own on the range finder's.

#include "WireDiscovery.hpp"

#include "korvan/api/LaserRangeFinder.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

// A range finder service and client on the service name "sensorwire", each having written
// every operation of its side once, so that every topic has a writer and a reader.
PELMO_PEER_ROLE(sensorWireEndpoints)
{
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    const std::string name = "sensorwire";
    M_LaserRangeFinder::IService commands;
    M_LaserRangeFinder::IClient reports;
    auto service = M_LaserRangeFinder::Service::createCustom(session, name, commands);
    auto client = M_LaserRangeFinder::Client::createCustom(session, name, reports);
    service->ReportSensorSettings({});
    service->ReportSensorStatus({}, false);
    service->EventSensorDetection("d", {});
    service->ReportSensorTrack("t", {}, false);
    service->ReportLrfSettings({});
    service->ReportLrfStatus({}, false);
    client->CmdIsSensorAlive();
    client->CmdDeleteTracks({"t"});
    client->CmdDeleteAllTracks();
    client->CmdDeactivateSensor(true);
    client->CmdMultiFireLaser(true);
    client->CmdSingleFireLaser();
    client->ConfigSetFirstOrLastMeasurement(M_LaserRangeFinder::FirstOrLast::Last);
    client->ConfigSetUserRange({10.0}, {900.0});
    client->ConfigInhibitLaserFiring("c", false);
    client->ConfigMultiFireFrequency(5.0);
    korvan::test::announceReadyAndStay();
}

TEST(SensorWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    pelmo::test::PeerProcess peer("sensorWireEndpoints");
    ASSERT_TRUE(peer.waitForLine("ready"));
    constexpr auto volatile_ = DDS_DURABILITY_VOLATILE;
    constexpr auto transientLocal = DDS_DURABILITY_TRANSIENT_LOCAL;
    korvan::test::expectWire({
        {"M_Sensor", "IService", "CmdIsSensorAlive", volatile_},
        {"M_Sensor", "IService", "CmdDeleteTracks", volatile_},
        {"M_Sensor", "IService", "CmdDeleteAllTracks", volatile_},
        {"M_Sensor", "IService", "CmdDeactivateSensor", volatile_},
        {"M_Sensor", "IClient", "ReportSensorSettings", transientLocal},
        {"M_Sensor", "IClient", "ReportSensorStatus", transientLocal},
        {"M_Sensor", "IClient", "EventSensorDetection", volatile_},
        {"M_Sensor", "IClient", "ReportSensorTrack", transientLocal},

        {"M_LaserRangeFinder", "IService", "CmdMultiFireLaser", volatile_},
        {"M_LaserRangeFinder", "IService", "CmdSingleFireLaser", volatile_},
        {"M_LaserRangeFinder", "IService", "ConfigSetFirstOrLastMeasurement", transientLocal},
        {"M_LaserRangeFinder", "IService", "ConfigSetUserRange", transientLocal},
        {"M_LaserRangeFinder", "IService", "ConfigInhibitLaserFiring", transientLocal},
        {"M_LaserRangeFinder", "IService", "ConfigMultiFireFrequency", transientLocal},
        {"M_LaserRangeFinder", "IClient", "ReportLrfSettings", transientLocal},
        {"M_LaserRangeFinder", "IClient", "ReportLrfStatus", transientLocal},
    }, "sensorwire");
}
