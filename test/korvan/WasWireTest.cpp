// The wire contract of the modules seen from outside the libraries: a plain Cyclone C
// participant reads the built-in discovery topics while a peer process runs, per module, a
// service and a client that have used every operation, and checks each endpoint's topic name,
// type name and quality of service.

#include "korvan/api/BuiltInTest.hpp"
#include "korvan/api/BuiltInTestCtrl.hpp"
#include "korvan/api/Device.hpp"
#include "korvan/api/WideAreaScanCtrl.hpp"

#include "pelmo/utils/system.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <dds/dds.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A service and a client of one module on the service name "wire", which the caller keeps
// while it writes every operation of each side once, so that every topic has a writer and a
// reader.
template <typename Service, typename Client>
struct WireEndpoints {
    using Commands = typename decltype(std::declval<Client&>().operator->())::element_type;
    using Reports = typename decltype(std::declval<Service&>().operator->())::element_type;

    explicit WireEndpoints(const std::shared_ptr<pelmo::actors::Session>& session)
        : service(Service::createCustom(session, "wire", commands)),
          client(Client::createCustom(session, "wire", reports))
    {
    }
    Commands commands;
    Reports reports;
    Service service;
    Client client;
};

}  // namespace

PELMO_PEER_ROLE(wireEndpoints)
{
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    WireEndpoints<M_WideAreaScanCtrl::Service, M_WideAreaScanCtrl::Client> was(session);
    {
        using namespace M_WideAreaScanCtrl;
        was.service->ReportWasSettings(WasSettingsType());
        was.service->ReportWasStatus(WasStatusType(), false);
        was.service->ReportWasVideoProcessing(WasVideoProcessingType());
        was.service->ReportWasRegionOfInterest(WasRegionOfInterestType());
        was.client->CmdEnableWideAreaScan(WasParamsType());
        was.client->CmdSetRegionOfInterest(WasRegionOfInterestParamsType());
        was.client->CmdDisableWideAreaScan();
    }
    WireEndpoints<M_Device::Service, M_Device::Client> device(session);
    {
        using namespace M_Device;
        device.service->ReportDeviceSettings(DeviceSettingsType());
        device.service->ReportDeviceStatus(DeviceStatusType(), false);
        device.service->ReportValue("id", M_Common::PropertyType(), false);
        device.service->ResponseValue("id", M_Common::PropertyType());
        device.client->CmdIsDeviceAlive();
        device.client->CmdEnableDevice(true);
        device.client->CmdShutdownDevice();
        device.client->CmdSetDeviceMode(M_Common::OperationModeType());
        device.client->CmdSetValue("id", M_Common::PropertyType());
        device.client->CmdSetValueIncrementally("id", M_Common::PropertyType());
        device.client->RequestValue("id");
    }
    WireEndpoints<M_BuiltInTest::Service, M_BuiltInTest::Client> bit(session);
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
    WireEndpoints<M_BuiltInTestCtrl::Service, M_BuiltInTestCtrl::Client> bitCtrl(session);
    {
        using namespace M_BuiltInTestCtrl;
        bitCtrl.service->ReportBitCtrlSettings(BitCtrlSettingsType());
        bitCtrl.service->ReportBitCtrlStatus(BitCtrlStatusType(), false);
        bitCtrl.service->ResponseHistoricalRecords(HistoricalBitRecordParamsType(), {}, 0);
        bitCtrl.client->ConfigAllowTest(true);
        bitCtrl.client->CmdStartTest("a");
        bitCtrl.client->CmdCancelTest();
        bitCtrl.client->RequestHistoricalRecords(HistoricalBitRecordParamsType(), 100);
    }
    std::cout << "ready" << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

namespace {

struct Endpoint {
    std::string typeName;
    dds_durability_kind_t durability = DDS_DURABILITY_VOLATILE;
    dds_reliability_kind_t reliability = DDS_RELIABILITY_BEST_EFFORT;
    dds_history_kind_t history = DDS_HISTORY_KEEP_LAST;
    std::vector<std::string> partitions;
    std::vector<dds_data_representation_id_t> representations;
};

// The endpoints of one built-in topic by topic name, for the topics of the given modules.
class Discovery {
public:
    Discovery(dds_entity_t participant, dds_entity_t builtinTopic, std::vector<std::string> modules)
        : m_reader(dds_create_reader(participant, builtinTopic, nullptr, nullptr)), m_modules(std::move(modules))
    {
    }

    std::map<std::string, Endpoint>& take()
    {
        void* samples[16] = {};
        dds_sample_info_t infos[16];
        int32_t count;
        while ((count = dds_take(m_reader, samples, infos, 16, 16)) > 0) {
            for (int32_t i = 0; i < count; ++i) {
                const auto* sample = static_cast<const dds_builtintopic_endpoint_t*>(samples[i]);
                if (infos[i].valid_data && isOfTheModules(sample->topic_name)) {
                    m_endpoints[sample->topic_name] = endpointOf(*sample);
                }
            }
            dds_return_loan(m_reader, samples, count);
        }
        return m_endpoints;
    }

private:
    bool isOfTheModules(const std::string& topic) const
    {
        return std::any_of(m_modules.begin(), m_modules.end(),
                           [&](const std::string& m) { return topic.rfind(m + "_", 0) == 0; });
    }

    static Endpoint endpointOf(const dds_builtintopic_endpoint_t& sample)
    {
        Endpoint e;
        e.typeName = sample.type_name;
        dds_qget_durability(sample.qos, &e.durability);
        dds_qget_reliability(sample.qos, &e.reliability, nullptr);
        int32_t depth = 0;
        dds_qget_history(sample.qos, &e.history, &depth);
        uint32_t n = 0;
        char** names = nullptr;
        if (dds_qget_partition(sample.qos, &n, &names)) {
            for (uint32_t k = 0; k < n; ++k) {
                e.partitions.emplace_back(names[k]);
                dds_free(names[k]);
            }
            dds_free(names);
        }
        dds_data_representation_id_t* ids = nullptr;
        if (dds_qget_data_representation(sample.qos, &n, &ids)) {
            e.representations.assign(ids, ids + n);
            dds_free(ids);
        }
        return e;
    }

    dds_entity_t m_reader;
    std::vector<std::string> m_modules;
    std::map<std::string, Endpoint> m_endpoints;
};

}  // namespace

TEST(WasWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    pelmo::test::PeerProcess peer("wireEndpoints");
    ASSERT_TRUE(peer.waitForLine("ready"));
    const dds_entity_t participant = dds_create_participant(static_cast<dds_domainid_t>(pelmo::test::testDomain()),
                                                            nullptr, nullptr);
    ASSERT_GT(participant, 0);
    const std::vector<std::string> modules = {"M_WideAreaScanCtrl", "M_Device", "M_BuiltInTest",
                                              "M_BuiltInTestCtrl"};
    Discovery publications(participant, DDS_BUILTIN_TOPIC_DCPSPUBLICATION, modules);
    Discovery subscriptions(participant, DDS_BUILTIN_TOPIC_DCPSSUBSCRIPTION, modules);

    struct Expected {
        const char* module;
        const char* operation;
        const char* side;
        dds_durability_kind_t durability;
    };
    constexpr auto volatile_ = DDS_DURABILITY_VOLATILE;
    constexpr auto transientLocal = DDS_DURABILITY_TRANSIENT_LOCAL;
    const std::vector<Expected> expected = {
        {"M_WideAreaScanCtrl", "CmdEnableWideAreaScan", "IService", volatile_},
        {"M_WideAreaScanCtrl", "CmdSetRegionOfInterest", "IService", volatile_},
        {"M_WideAreaScanCtrl", "CmdDisableWideAreaScan", "IService", volatile_},
        {"M_WideAreaScanCtrl", "ReportWasSettings", "IClient", transientLocal},
        {"M_WideAreaScanCtrl", "ReportWasStatus", "IClient", transientLocal},
        {"M_WideAreaScanCtrl", "ReportWasVideoProcessing", "IClient", transientLocal},
        {"M_WideAreaScanCtrl", "ReportWasRegionOfInterest", "IClient", transientLocal},

        {"M_Device", "CmdIsDeviceAlive", "IService", volatile_},
        {"M_Device", "CmdEnableDevice", "IService", volatile_},
        {"M_Device", "CmdShutdownDevice", "IService", volatile_},
        {"M_Device", "CmdSetDeviceMode", "IService", volatile_},
        {"M_Device", "CmdSetValue", "IService", volatile_},
        {"M_Device", "CmdSetValueIncrementally", "IService", volatile_},
        {"M_Device", "RequestValue", "IService", volatile_},
        {"M_Device", "ReportDeviceSettings", "IClient", transientLocal},
        {"M_Device", "ReportDeviceStatus", "IClient", transientLocal},
        {"M_Device", "ReportValue", "IClient", transientLocal},
        {"M_Device", "ResponseValue", "IClient", volatile_},

        {"M_BuiltInTest", "CmdStartIBitRoutine", "IService", volatile_},
        {"M_BuiltInTest", "CmdCancelIBitRoutine", "IService", volatile_},
        {"M_BuiltInTest", "ReportBitSettings", "IClient", transientLocal},
        {"M_BuiltInTest", "ReportIBitRoutineStatus", "IClient", transientLocal},
        {"M_BuiltInTest", "ReportIBitStatus", "IClient", transientLocal},
        {"M_BuiltInTest", "ReportPBitStatus", "IClient", transientLocal},
        {"M_BuiltInTest", "ReportCBitStatus", "IClient", transientLocal},

        {"M_BuiltInTestCtrl", "ConfigAllowTest", "IService", transientLocal},
        {"M_BuiltInTestCtrl", "CmdStartTest", "IService", volatile_},
        {"M_BuiltInTestCtrl", "CmdCancelTest", "IService", volatile_},
        {"M_BuiltInTestCtrl", "RequestHistoricalRecords", "IService", volatile_},
        {"M_BuiltInTestCtrl", "ReportBitCtrlSettings", "IClient", transientLocal},
        {"M_BuiltInTestCtrl", "ReportBitCtrlStatus", "IClient", transientLocal},
        {"M_BuiltInTestCtrl", "ResponseHistoricalRecords", "IClient", volatile_},
    };
    ASSERT_TRUE(pelmo::test::waitUntil([&] {
        return publications.take().size() == expected.size() && subscriptions.take().size() == expected.size();
    })) << publications.take().size() << " publications, " << subscriptions.take().size() << " subscriptions";

    for (const auto& e : expected) {
        const std::string topic = std::string(e.module) + "_" + e.side + "_" + e.operation;
        for (auto* discovery : {&publications, &subscriptions}) {
            SCOPED_TRACE(topic + (discovery == &publications ? " publication" : " subscription"));
            const Endpoint& endpoint = discovery->take().at(topic);
            EXPECT_EQ(endpoint.typeName, std::string("VendorData::") + e.module + "::" + e.side + "::" + e.operation);
            EXPECT_EQ(endpoint.durability, e.durability);
            EXPECT_EQ(endpoint.reliability, DDS_RELIABILITY_RELIABLE);
            EXPECT_EQ(endpoint.history, DDS_HISTORY_KEEP_ALL);
            EXPECT_EQ(endpoint.partitions, std::vector<std::string>{"wire"});
            EXPECT_EQ(endpoint.representations, std::vector<dds_data_representation_id_t>{DDS_DATA_REPRESENTATION_XCDR2});
        }
    }
    dds_delete(participant);
}
