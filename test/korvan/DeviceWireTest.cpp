// The wire contract of the device, built-in test and test control modules as a plain Cyclone
// participant discovers it.

#include "WireDiscovery.hpp"

#include "korvan/api/BuiltInTest.hpp"
#include "korvan/api/BuiltInTestCtrl.hpp"
#include "korvan/api/Device.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

using korvan::test::WireEndpoints;

// A service and a client of each module on the service name "wire", each having written
// every operation of its side once.
PELMO_PEER_ROLE(deviceWireEndpoints)
{
    // Declared at function scope rather than in the block that follows, so the service and client
    // still exist when the last line of the role runs. The inner block only confines the using
    // directive, which keeps the equally short type names of the three modules apart.
    WireEndpoints<M_Device::Service, M_Device::Client> device("wire");
    {
        using namespace M_Device;
        device.service->ReportDeviceSettings(DeviceSettingsType());
        device.service->ReportDeviceStatus(DeviceStatusType(), false);
        // Default values are enough, since the test compares names and durability and not
        // contents.
        device.service->ReportValue("id", M_Common::PropertyType(), false);
        device.service->ResponseValue("id", M_Common::PropertyType());
        // Commands and requests are called on the client but appear under IService in the table
        // below: a topic is named after the interface that receives the operation, not the side
        // that writes it.
        device.client->CmdIsDeviceAlive();
        device.client->CmdEnableDevice(true);
        device.client->CmdShutdownDevice();
        device.client->CmdSetDeviceMode(M_Common::OperationModeType());
        device.client->CmdSetValue("id", M_Common::PropertyType());
        device.client->CmdSetValueIncrementally("id", M_Common::PropertyType());
        device.client->RequestValue("id");
    }
    // All three modules share the service name "wire"; their topics differ by module name.
    WireEndpoints<M_BuiltInTest::Service, M_BuiltInTest::Client> bit("wire");
    {
        using namespace M_BuiltInTest;
        bit.service->ReportBitSettings(BitSettingsType());
        bit.service->ReportIBitRoutineStatus("r", IBitRoutineState::Go, false);
        bit.service->ReportIBitStatus("i", BitStatusType(), false);
        bit.service->ReportPBitStatus("p", BitStatusType(), false);
        bit.service->ReportCBitStatus("c", BitStatusType(), false);
        bit.client->CmdStartIBitRoutine("r");
        bit.client->CmdCancelIBitRoutine("r");
    }
    WireEndpoints<M_BuiltInTestCtrl::Service, M_BuiltInTestCtrl::Client> bitCtrl("wire");
    {
        using namespace M_BuiltInTestCtrl;
        bitCtrl.service->ReportBitCtrlSettings(BitCtrlSettingsType());
        bitCtrl.service->ReportBitCtrlStatus(BitCtrlStatusType(), false);
        // An empty page with a count of 0, written without any request before it, because only the
        // topic has to come into use.
        bitCtrl.service->ResponseHistoricalRecords(HistoricalBitRecordParamsType(), {}, 0);
        bitCtrl.client->ConfigAllowTest(true);
        bitCtrl.client->CmdStartTest("a");
        bitCtrl.client->CmdCancelTest();
        bitCtrl.client->RequestHistoricalRecords(HistoricalBitRecordParamsType(), 100);
    }
    // Has to stay last: the test starts its comparison on the ready line, so announcing earlier
    // would let it look before all 25 operations were written.
    korvan::test::announceReadyAndStay();
}

// Compares one table row per operation called in the role above: 11 for M_Device and 7 for each of
// the other two modules. A new operation needs both a call there and a row here.
TEST(DeviceWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    // Has to live until expectWire returns, because the endpoints exist only while the peer
    // process runs.
    pelmo::test::PeerProcess peer("deviceWireEndpoints");
    ASSERT_TRUE(peer.waitForLine("ready"));
    // The trailing underscore is needed because volatile is a C++ keyword.
    constexpr auto volatile_ = DDS_DURABILITY_VOLATILE;
    constexpr auto transientLocal = DDS_DURABILITY_TRANSIENT_LOCAL;
    // Reports and ConfigAllowTest are transient local, so a reader that joins late can still get
    // them. Commands, requests and responses are volatile: a device that starts late must not be
    // handed an old CmdShutdownDevice. The name passed at the end has to match the one used in the
    // role.
    korvan::test::expectWire({
        {"M_Device", "IService", "CmdIsDeviceAlive", volatile_},
        {"M_Device", "IService", "CmdEnableDevice", volatile_},
        {"M_Device", "IService", "CmdShutdownDevice", volatile_},
        {"M_Device", "IService", "CmdSetDeviceMode", volatile_},
        {"M_Device", "IService", "CmdSetValue", volatile_},
        {"M_Device", "IService", "CmdSetValueIncrementally", volatile_},
        {"M_Device", "IService", "RequestValue", volatile_},
        {"M_Device", "IClient", "ReportDeviceSettings", transientLocal},
        {"M_Device", "IClient", "ReportDeviceStatus", transientLocal},
        {"M_Device", "IClient", "ReportValue", transientLocal},
        {"M_Device", "IClient", "ResponseValue", volatile_},

        {"M_BuiltInTest", "IService", "CmdStartIBitRoutine", volatile_},
        {"M_BuiltInTest", "IService", "CmdCancelIBitRoutine", volatile_},
        {"M_BuiltInTest", "IClient", "ReportBitSettings", transientLocal},
        {"M_BuiltInTest", "IClient", "ReportIBitRoutineStatus", transientLocal},
        {"M_BuiltInTest", "IClient", "ReportIBitStatus", transientLocal},
        {"M_BuiltInTest", "IClient", "ReportPBitStatus", transientLocal},
        {"M_BuiltInTest", "IClient", "ReportCBitStatus", transientLocal},

        {"M_BuiltInTestCtrl", "IService", "ConfigAllowTest", transientLocal},
        {"M_BuiltInTestCtrl", "IService", "CmdStartTest", volatile_},
        {"M_BuiltInTestCtrl", "IService", "CmdCancelTest", volatile_},
        {"M_BuiltInTestCtrl", "IService", "RequestHistoricalRecords", volatile_},
        {"M_BuiltInTestCtrl", "IClient", "ReportBitCtrlSettings", transientLocal},
        {"M_BuiltInTestCtrl", "IClient", "ReportBitCtrlStatus", transientLocal},
        {"M_BuiltInTestCtrl", "IClient", "ResponseHistoricalRecords", volatile_},
    }, "wire");
}
