// The type objects of the modules' topics as a plain Cyclone participant discovers them: a
// peer process keeps a service and a client of each module, whose readers subscribe every
// topic, and the test resolves the complete type object of each subscription, and of every
// type it holds, from the remote participant.
//
// A peer built to the modules' interface description declares the value twins nested and
// the operation topic types not, and two enumerations appendable; a type identifier embeds
// all of it, so a difference anywhere makes a peer resolve our types before it matches them.

#include "TypeObjects.hpp"
#include "WireDiscovery.hpp"

#include "korvan/api/Alert.hpp"
#include "korvan/api/Device.hpp"
#include "korvan/api/Gun.hpp"
#include "korvan/api/Manipulator.hpp"
#include "korvan/api/MissionCtrl.hpp"
#include "korvan/api/ObjectManager.hpp"
#include "korvan/api/Sensor.hpp"
#include "korvan/api/SignalProcessing.hpp"
#include "korvan/api/VideoMetadata.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const serviceName = "typeobjects";

// The enumerations that a peer built to the interface description declares appendable; every
// other one is final.
const std::set<std::string> appendableEnumerations = {
    "VendorData::M_ObjectManager::OperatorAcknowledgeKind::Type",
    "VendorData::M_MissionCtrl::TaskCategoryKind::Type",
};

struct ModuleRow {
    const char* module;
    std::size_t topics;   // the module's own operations
};

// The gun's endpoints also subscribe the effector's topics, the manipulator's those of its bases.
const std::vector<ModuleRow> rows = {
    {"M_ObjectManager", 13}, {"M_MissionCtrl", 9}, {"M_Effector", 13}, {"M_Gun", 6},
    {"M_Manipulator", 3},    {"M_Alert", 14},      {"M_VideoMetadata", 6}, {"M_Device", 11},
    {"M_Sensor", 8},         {"M_SignalProcessing", 6},
};

const ModuleRow* rowOf(const std::string& topic)
{
    for (const auto& row : rows) {
        if (topic.rfind(std::string(row.module) + "_", 0) == 0) {
            return &row;
        }
    }
    return nullptr;
}

// "VendorData::M_Gun::IService::CmdFire" for the topic "M_Gun_IService_CmdFire".
std::string typeNameOf(const std::string& topic, const std::string& module)
{
    const std::string rest = topic.substr(module.size() + 1);
    const std::string side = rest.substr(0, rest.find('_'));
    return "VendorData::" + module + "::" + side + "::" + rest.substr(side.size() + 1);
}

bool isInPartition(const dds_builtintopic_endpoint_t& endpoint, const std::string& partition)
{
    uint32_t n = 0;
    char** names = nullptr;
    const bool found = dds_qget_partition(endpoint.qos, &n, &names) && n == 1 && names[0] == partition;
    for (uint32_t k = 0; k < n; ++k) {
        dds_free(names[k]);
    }
    dds_free(names);
    return found;
}

// The topic type of a discovered endpoint is a top-level mutable structure; every structure
// it holds is a nested mutable one, and every enumeration is final with a bit bound of 32 but
// for the appendable ones, which are added to `reached`.
void expectTypeObjects(dds_entity_t participant, dds_builtintopic_endpoint_t& endpoint, const std::string& module,
                       std::set<std::string>& reached)
{
    const std::string topic = endpoint.topic_name;
    SCOPED_TRACE(topic);
    const dds_typeinfo_t* info = nullptr;
    if (dds_builtintopic_get_endpoint_type_info(&endpoint, &info) != DDS_RETCODE_OK || info == nullptr) {
        ADD_FAILURE() << "no type information";
        return;
    }
    const korvan::test::TypeTree tree(participant, korvan::test::completeTypeId(info));
    EXPECT_EQ(tree.topName(), typeNameOf(topic, module));
    for (const auto& [name, type] : tree.types()) {
        SCOPED_TRACE(name);
        if (type.kind == DDS_XTypes_TK_STRUCTURE) {
            EXPECT_TRUE(type.flags & DDS_XTypes_IS_MUTABLE);
            EXPECT_EQ(bool(type.flags & DDS_XTypes_IS_NESTED), name != tree.topName());
        } else if (type.kind == DDS_XTypes_TK_ENUM) {
            const bool appendable = appendableEnumerations.count(name) > 0;
            EXPECT_EQ(type.flags & (DDS_XTypes_IS_FINAL | DDS_XTypes_IS_APPENDABLE | DDS_XTypes_IS_MUTABLE),
                      appendable ? DDS_XTypes_IS_APPENDABLE : DDS_XTypes_IS_FINAL);
            EXPECT_EQ(type.bitBound, 32u);
            if (appendable) {
                reached.insert(name);
            }
        }
    }
}

}  // namespace

PELMO_PEER_ROLE(typeObjectEndpoints)
{
    using korvan::test::WireEndpoints;
    WireEndpoints<M_ObjectManager::Service, M_ObjectManager::Client> objectManager(serviceName);
    WireEndpoints<M_MissionCtrl::Service, M_MissionCtrl::Client> missionCtrl(serviceName);
    WireEndpoints<M_Gun::Service, M_Gun::Client> gun(serviceName);
    WireEndpoints<M_Manipulator::Service, M_Manipulator::Client> manipulator(serviceName);
    WireEndpoints<M_Alert::Service, M_Alert::Client> alert(serviceName);
    WireEndpoints<M_VideoMetadata::Service, M_VideoMetadata::Client> videoMetadata(serviceName);
    WireEndpoints<M_Device::Service, M_Device::Client> device(serviceName);
    WireEndpoints<M_Sensor::Service, M_Sensor::Client> sensor(serviceName);
    WireEndpoints<M_SignalProcessing::Service, M_SignalProcessing::Client> signalProcessing(serviceName);
    korvan::test::announceReadyAndStay();
}

TEST(WireTypeObjects, TopicTypesAreTopLevelTheirStructuresNestedTwoEnumerationsAppendable)
{
    pelmo::test::PeerProcess peer("typeObjectEndpoints");
    ASSERT_TRUE(peer.waitForLine("ready"));
    const dds_entity_t participant =
        dds_create_participant(static_cast<dds_domainid_t>(pelmo::test::testDomain()), nullptr, nullptr);
    ASSERT_GT(participant, 0);
    const dds_entity_t reader = dds_create_reader(participant, DDS_BUILTIN_TOPIC_DCPSSUBSCRIPTION, nullptr, nullptr);

    std::size_t expected = 0;
    for (const auto& row : rows) {
        expected += row.topics;
    }
    std::map<std::string, std::size_t> topicsOf;   // by module
    std::set<std::string> checked;
    std::set<std::string> reached;
    const bool complete = pelmo::test::waitUntil([&] {
        void* samples[16] = {};
        dds_sample_info_t infos[16];
        int32_t count;
        while ((count = dds_take(reader, samples, infos, 16, 16)) > 0) {
            for (int32_t i = 0; i < count; ++i) {
                auto& endpoint = *static_cast<dds_builtintopic_endpoint_t*>(samples[i]);
                const ModuleRow* row = infos[i].valid_data ? rowOf(endpoint.topic_name) : nullptr;
                // a topic of a base without a row, or a second reader of a topic
                if (row == nullptr || !isInPartition(endpoint, serviceName) ||
                    !checked.insert(endpoint.topic_name).second) {
                    continue;
                }
                ++topicsOf[row->module];
                expectTypeObjects(participant, endpoint, row->module, reached);
            }
            dds_return_loan(reader, samples, count);
        }
        return checked.size() == expected;
    }, std::chrono::seconds(60));
    EXPECT_TRUE(complete) << checked.size() << " of " << expected << " topics discovered";

    for (const auto& row : rows) {
        EXPECT_EQ(topicsOf[row.module], row.topics) << row.module;
    }
    EXPECT_EQ(reached, appendableEnumerations);   // each is on some topic
    dds_delete(participant);
}
