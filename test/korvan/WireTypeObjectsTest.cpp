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

struct ModuleRow {
    const char* module;
    std::size_t topics;                    // the module's own operations
    std::set<std::string> appendable;      // its enumerations that are appendable; all others are final
};

// The gun's endpoints also subscribe the effector's topics, the manipulator's those of its bases.
const std::vector<ModuleRow> rows = {
    {"M_ObjectManager", 13, {"VendorData::M_ObjectManager::OperatorAcknowledgeKind::Type"}},
    {"M_MissionCtrl", 9, {"VendorData::M_MissionCtrl::TaskCategoryKind::Type"}},
    {"M_Effector", 13, {}},
    {"M_Gun", 6, {}},
    {"M_Manipulator", 3, {}},
    {"M_Alert", 14, {}},
    {"M_VideoMetadata", 6, {}},
    {"M_Device", 11, {}},
    {"M_Sensor", 8, {}},
    {"M_SignalProcessing", 6, {}},
};

// "VendorData::M_Gun::IService::CmdFire" for the topic "M_Gun_IService_CmdFire".
std::string typeNameOf(const std::string& topic, const std::string& module)
{
    const std::string rest = topic.substr(module.size() + 1);
    const std::string side = rest.substr(0, rest.find('_'));
    return "VendorData::" + module + "::" + side + "::" + rest.substr(side.size() + 1);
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
    std::map<std::string, std::size_t> topicsOf;           // by module
    std::map<std::string, std::set<std::string>> enumsOf;  // appendable enumerations reached, by module
    std::set<std::string> checked;
    const bool complete = pelmo::test::waitUntil([&] {
        void* samples[16] = {};
        dds_sample_info_t infos[16];
        int32_t count;
        while ((count = dds_take(reader, samples, infos, 16, 16)) > 0) {
            for (int32_t i = 0; i < count; ++i) {
                auto* sample = static_cast<dds_builtintopic_endpoint_t*>(samples[i]);
                const std::string topic = infos[i].valid_data ? sample->topic_name : "";
                uint32_t n = 0;
                char** partitions = nullptr;
                const bool ours = dds_qget_partition(sample->qos, &n, &partitions) && n == 1 &&
                                  std::string(partitions[0]) == serviceName;
                for (uint32_t k = 0; k < n; ++k) {
                    dds_free(partitions[k]);
                }
                dds_free(partitions);
                if (!ours || checked.count(topic)) {
                    continue;
                }
                const ModuleRow* row = nullptr;
                for (const auto& r : rows) {
                    row = topic.rfind(std::string(r.module) + "_", 0) == 0 ? &r : row;
                }
                if (row == nullptr) {
                    continue;   // a topic of a base that has no row
                }
                checked.insert(topic);
                ++topicsOf[row->module];
                SCOPED_TRACE(topic);
                const dds_typeinfo_t* info = nullptr;
                if (dds_builtintopic_get_endpoint_type_info(sample, &info) != DDS_RETCODE_OK || info == nullptr) {
                    ADD_FAILURE() << "no type information";
                    continue;
                }
                const korvan::test::TypeTree tree(participant, korvan::test::completeTypeId(info));
                for (const auto& [name, type] : tree.types()) {
                    SCOPED_TRACE(name);
                    if (type.kind == DDS_XTypes_TK_STRUCTURE) {
                        EXPECT_TRUE(type.flags & DDS_XTypes_IS_MUTABLE);
                        EXPECT_EQ(bool(type.flags & DDS_XTypes_IS_NESTED), name != tree.topName());
                    } else if (type.kind == DDS_XTypes_TK_ENUM) {
                        const bool isAppendable = row->appendable.count(name) > 0;
                        EXPECT_EQ(type.flags & (DDS_XTypes_IS_FINAL | DDS_XTypes_IS_APPENDABLE | DDS_XTypes_IS_MUTABLE),
                                  isAppendable ? DDS_XTypes_IS_APPENDABLE : DDS_XTypes_IS_FINAL);
                        EXPECT_EQ(type.bitBound, 32u);
                        if (isAppendable) {
                            enumsOf[row->module].insert(name);
                        }
                    }
                }
                EXPECT_EQ(tree.topName(), typeNameOf(topic, row->module));
            }
            dds_return_loan(reader, samples, count);
        }
        return checked.size() == expected;
    }, std::chrono::seconds(60));
    EXPECT_TRUE(complete) << checked.size() << " of " << expected << " topics discovered";

    for (const auto& row : rows) {
        SCOPED_TRACE(row.module);
        EXPECT_EQ(topicsOf[row.module], row.topics);
        EXPECT_EQ(enumsOf[row.module], row.appendable);   // every appendable one is on some topic
    }
    dds_delete(participant);
}
