// The wire contract of the module seen from outside the libraries: a plain Cyclone C
// participant reads the built-in discovery topics while a peer process runs a service and a
// client that have used every operation, and checks each endpoint's topic name, type name and
// quality of service.

#include "korvan/api/WideAreaScanCtrl.hpp"

#include "pelmo/utils/system.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <dds/dds.h>
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

using namespace M_WideAreaScanCtrl;

// A service and a client on the service name "wire", each having written every operation of
// its side once, so that every topic has a writer and a reader.
PELMO_PEER_ROLE(wireEndpoints)
{
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    IService commands;
    IClient reports;
    Service service = Service::createCustom(session, "wire", commands);
    Client client = Client::createCustom(session, "wire", reports);
    service->ReportWasSettings(WasSettingsType());
    service->ReportWasStatus(WasStatusType(), false);
    service->ReportWasVideoProcessing(WasVideoProcessingType());
    service->ReportWasRegionOfInterest(WasRegionOfInterestType());
    client->CmdEnableWideAreaScan(WasParamsType());
    client->CmdSetRegionOfInterest(WasRegionOfInterestParamsType());
    client->CmdDisableWideAreaScan();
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

// The endpoints of one built-in topic by topic name, for the topics of this module.
class Discovery {
public:
    Discovery(dds_entity_t participant, dds_entity_t builtinTopic)
        : m_reader(dds_create_reader(participant, builtinTopic, nullptr, nullptr))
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
                if (infos[i].valid_data && std::string(sample->topic_name).rfind("M_WideAreaScanCtrl_", 0) == 0) {
                    m_endpoints[sample->topic_name] = endpointOf(*sample);
                }
            }
            dds_return_loan(m_reader, samples, count);
        }
        return m_endpoints;
    }

private:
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
    Discovery publications(participant, DDS_BUILTIN_TOPIC_DCPSPUBLICATION);
    Discovery subscriptions(participant, DDS_BUILTIN_TOPIC_DCPSSUBSCRIPTION);

    struct Expected {
        const char* operation;
        const char* side;
        dds_durability_kind_t durability;
    };
    const std::vector<Expected> expected = {
        {"CmdEnableWideAreaScan", "IService", DDS_DURABILITY_VOLATILE},
        {"CmdSetRegionOfInterest", "IService", DDS_DURABILITY_VOLATILE},
        {"CmdDisableWideAreaScan", "IService", DDS_DURABILITY_VOLATILE},
        {"ReportWasSettings", "IClient", DDS_DURABILITY_TRANSIENT_LOCAL},
        {"ReportWasStatus", "IClient", DDS_DURABILITY_TRANSIENT_LOCAL},
        {"ReportWasVideoProcessing", "IClient", DDS_DURABILITY_TRANSIENT_LOCAL},
        {"ReportWasRegionOfInterest", "IClient", DDS_DURABILITY_TRANSIENT_LOCAL},
    };
    ASSERT_TRUE(pelmo::test::waitUntil([&] {
        return publications.take().size() == expected.size() && subscriptions.take().size() == expected.size();
    })) << publications.take().size() << " publications, " << subscriptions.take().size() << " subscriptions";

    for (const auto& e : expected) {
        const std::string topic = std::string("M_WideAreaScanCtrl_") + e.side + "_" + e.operation;
        for (auto* discovery : {&publications, &subscriptions}) {
            SCOPED_TRACE(topic + (discovery == &publications ? " publication" : " subscription"));
            const Endpoint& endpoint = discovery->take().at(topic);
            EXPECT_EQ(endpoint.typeName, std::string("VendorData::M_WideAreaScanCtrl::") + e.side + "::" + e.operation);
            EXPECT_EQ(endpoint.durability, e.durability);
            EXPECT_EQ(endpoint.reliability, DDS_RELIABILITY_RELIABLE);
            EXPECT_EQ(endpoint.history, DDS_HISTORY_KEEP_ALL);
            EXPECT_EQ(endpoint.partitions, std::vector<std::string>{"wire"});
            EXPECT_EQ(endpoint.representations, std::vector<dds_data_representation_id_t>{DDS_DATA_REPRESENTATION_XCDR2});
        }
    }
    dds_delete(participant);
}
