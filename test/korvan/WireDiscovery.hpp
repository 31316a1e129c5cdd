#pragma once

// The wire contract of a module seen from outside the libraries: a plain Cyclone C
// participant reads the built-in discovery topics while a peer process runs endpoints that
// have used every operation, and each endpoint's topic name, type name and quality of
// service are checked against a table of the module's operations.
//
// Every service module of the library has rows in the table of some *WireTest.cpp, and the
// coverage check (WireCoverage.cmake) fails for a module that has none. It recognises a
// module by its name as a string literal, "M_<Module>", anywhere in a wire test's source:
// a table names the module of a row either directly ({"M_Gun", "IService", ...}) or through
// a local `const char* gun = "M_Gun";`. Inherited operations are rows of their base module,
// so a base module is covered by the table of a derived one as well.

#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/utils/system.hpp"

#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <dds/dds.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace korvan::test {

struct WireEndpoint {
    std::string typeName;
    dds_durability_kind_t durability = DDS_DURABILITY_VOLATILE;
    dds_reliability_kind_t reliability = DDS_RELIABILITY_BEST_EFFORT;
    dds_history_kind_t history = DDS_HISTORY_KEEP_LAST;
    std::vector<std::string> partitions;
    std::vector<dds_data_representation_id_t> representations;
};

// One operation of a module as the wire must show it.
struct WireOperation {
    const char* module;
    const char* side;
    const char* operation;
    dds_durability_kind_t durability;
};

// A service and a client of one module on one service name, kept by a peer role while it
// writes every operation of each side once, so that every topic has a writer and a reader.
template <typename Service, typename Client>
struct WireEndpoints {
    using Commands = typename decltype(std::declval<Client&>().operator->())::element_type;
    using Reports = typename decltype(std::declval<Service&>().operator->())::element_type;

    explicit WireEndpoints(const std::string& serviceName)
        : service(Service::createCustom(session(), serviceName, commands)),
          client(Client::createCustom(session(), serviceName, reports))
    {
    }
    static std::shared_ptr<pelmo::actors::Session> session()
    {
        return pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    }
    Commands commands;
    Reports reports;
    Service service;
    Client client;
};

// The end of a peer role whose endpoints have written: tells the test and keeps them until
// the test kills the peer.
[[noreturn]] inline void announceReadyAndStay()
{
    std::cout << "ready" << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

// The endpoints of one built-in topic by topic name, for the topics of the given modules;
// given a partition, only the endpoints in it.
class WireDiscovery {
public:
    WireDiscovery(dds_entity_t participant, dds_entity_t builtinTopic, std::vector<std::string> modules,
                  std::string partition = {})
        : m_reader(dds_create_reader(participant, builtinTopic, nullptr, nullptr)),
          m_modules(std::move(modules)),
          m_partition(std::move(partition))
    {
    }

    std::map<std::string, WireEndpoint>& take()
    {
        void* samples[16] = {};
        dds_sample_info_t infos[16];
        int32_t count;
        while ((count = dds_take(m_reader, samples, infos, 16, 16)) > 0) {
            for (int32_t i = 0; i < count; ++i) {
                const auto* sample = static_cast<const dds_builtintopic_endpoint_t*>(samples[i]);
                if (infos[i].valid_data && isOfTheModules(sample->topic_name)) {
                    WireEndpoint endpoint = endpointOf(*sample);
                    if (isInThePartition(endpoint)) {
                        m_partitions.insert(endpoint.partitions.begin(), endpoint.partitions.end());
                        m_endpoints[sample->topic_name] = std::move(endpoint);
                    }
                }
            }
            dds_return_loan(m_reader, samples, count);
        }
        return m_endpoints;
    }

    // Every partition of an endpoint of the modules taken so far, also of endpoints whose
    // topic another endpoint took later: one per service name.
    const std::set<std::string>& partitions()
    {
        take();
        return m_partitions;
    }

private:
    bool isInThePartition(const WireEndpoint& endpoint) const
    {
        return m_partition.empty() || std::find(endpoint.partitions.begin(), endpoint.partitions.end(), m_partition) !=
                                          endpoint.partitions.end();
    }

    bool isOfTheModules(const std::string& topic) const
    {
        for (const auto& module : m_modules) {
            if (topic.rfind(module + "_", 0) == 0) {
                return true;
            }
        }
        return false;
    }

    static WireEndpoint endpointOf(const dds_builtintopic_endpoint_t& sample)
    {
        WireEndpoint e;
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
    std::string m_partition;
    std::map<std::string, WireEndpoint> m_endpoints;
    std::set<std::string> m_partitions;
};

// Waits until every operation of `expected` has a publication and a subscription in the
// partition `partition`, then checks both against the table: every topic of those modules
// there is reliable, keep-all, XCDR2 and in that partition alone. Endpoints of other service
// names on the same topics (a base module's topics, used by its derived modules too) are
// checked by their own call.
inline void expectWire(const std::vector<WireOperation>& expected, const std::string& partition)
{
    const dds_entity_t participant = dds_create_participant(static_cast<dds_domainid_t>(pelmo::test::testDomain()),
                                                            nullptr, nullptr);
    ASSERT_GT(participant, 0);
    std::vector<std::string> modules;
    for (const auto& e : expected) {
        if (modules.empty() || modules.back() != e.module) {
            modules.emplace_back(e.module);
        }
    }
    WireDiscovery publications(participant, DDS_BUILTIN_TOPIC_DCPSPUBLICATION, modules, partition);
    WireDiscovery subscriptions(participant, DDS_BUILTIN_TOPIC_DCPSSUBSCRIPTION, modules, partition);
    EXPECT_TRUE(pelmo::test::waitUntil([&] {
        return publications.take().size() == expected.size() && subscriptions.take().size() == expected.size();
    })) << publications.take().size() << " publications, " << subscriptions.take().size() << " subscriptions";

    std::set<std::string> tableTopics;
    for (const auto& e : expected) {
        const std::string topic = std::string(e.module) + "_" + e.side + "_" + e.operation;
        tableTopics.insert(topic);
        for (auto* discovery : {&publications, &subscriptions}) {
            SCOPED_TRACE(topic + (discovery == &publications ? " publication" : " subscription"));
            const auto found = discovery->take().find(topic);
            if (found == discovery->take().end()) {
                ADD_FAILURE() << "not discovered";
                continue;
            }
            const WireEndpoint& endpoint = found->second;
            EXPECT_EQ(endpoint.typeName, std::string("VendorData::") + e.module + "::" + e.side + "::" + e.operation);
            EXPECT_EQ(endpoint.durability, e.durability);
            EXPECT_EQ(endpoint.reliability, DDS_RELIABILITY_RELIABLE);
            EXPECT_EQ(endpoint.history, DDS_HISTORY_KEEP_ALL);
            EXPECT_EQ(endpoint.partitions, std::vector<std::string>{partition});
            EXPECT_EQ(endpoint.representations, std::vector<dds_data_representation_id_t>{DDS_DATA_REPRESENTATION_XCDR2});
        }
    }
    // A topic of the modules that no row names: an operation sent on the wrong module's topic.
    for (auto* discovery : {&publications, &subscriptions}) {
        for (const auto& [topic, endpoint] : discovery->take()) {
            EXPECT_TRUE(tableTopics.count(topic)) << topic << " discovered, in no row of the table";
        }
    }
    dds_delete(participant);
}

}  // namespace korvan::test
