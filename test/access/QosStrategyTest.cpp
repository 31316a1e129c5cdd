/*
 * Checks which DDS policies the access layer picks for a topic and whether they work on real
 * entities. A strategy takes the service names and a flag, and maps a type name to a pattern
 * holding one Qos for each kind of entity. The first tests read policies straight from patterns:
 * durability by type name, the fixed policies, and the partition made from the service names. The
 * last fixture creates writers and readers from patterns on the test domain and watches which of
 * them match and which samples arrive.
 */
#include "pelmo/access/PolicyName.hpp"
#include "pelmo/access/QosStrategyRm.hpp"

#include "pelmo/dds/domain/DomainParticipant.hpp"
#include "pelmo/dds/pub/DataWriter.hpp"
#include "pelmo/dds/sub/DataReader.hpp"
#include "pelmo/idls/vendor/TestTopic.hpp"

#include "LogQueries.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace pelmo::access;
namespace policy = dds::core::policy;

const std::string kNotInKinds = " not in Config/Report/Notify/Event/Cmd/Request/Response/ActorInfo";

struct KindCase {
    std::string typeName;
    policy::DurabilityKind durability;
};

// Lets the test framework name the failing case by its type name instead of dumping the struct's
// bytes.
std::ostream& operator<<(std::ostream& os, const KindCase& c)
{
    return os << c.typeName;
}

class QosByOperationKind : public ::testing::TestWithParam<KindCase> {};

// Only the part after the last "::" counts: "VendorData::M_Auth::IClient::ReportAuthStatus" is
// judged by "ReportAuthStatus", which starts with Report. All three Qos must agree, because a
// reader asking for TransientLocal does not match a Volatile writer.
TEST_P(QosByOperationKind, DurabilityFollowsLastNameComponent)
{
    QosStrategyRm strategy({"svc"}, false);
    QosPattern pattern = strategy.selectQosPattern(GetParam().typeName);
    EXPECT_EQ(pattern.qosRead().policy<policy::Durability>().kind(), GetParam().durability);
    EXPECT_EQ(pattern.qosWrite().policy<policy::Durability>().kind(), GetParam().durability);
    EXPECT_EQ(pattern.qosTopic().policy<policy::Durability>().kind(), GetParam().durability);
}

// TransientLocal makes a writer keep its samples for readers that join later; Volatile serves only
// the readers already matched.
constexpr auto kLateJoin = policy::DurabilityKind::TransientLocal;
constexpr auto kFireForget = policy::DurabilityKind::Volatile;

// A kind is matched as a prefix, so ConfigurationSet falls under Config just as ConfigRange does.
// A name without "::" is judged as a whole.
INSTANTIATE_TEST_SUITE_P(
    TypeNames, QosByOperationKind,
    ::testing::Values(KindCase{"pelmo_intern::ActorInfo", kLateJoin},
                      KindCase{"VendorData::M_Auth::IClient::ReportAuthStatus", kLateJoin},
                      KindCase{"M_Auth::IClient::ReportAuthStatus", kLateJoin},
                      KindCase{"VendorData::M_X::IService::ConfigRange", kLateJoin},
                      KindCase{"VendorData::M_X::IService::ConfigurationSet", kLateJoin},
                      KindCase{"ConfigWithoutNamespace", kLateJoin},
                      KindCase{"M_WideAreaScanCtrl::IService::CmdEnableWideAreaScan", kFireForget},
                      KindCase{"VendorData::M_X::IService::NotifyA", kFireForget},
                      KindCase{"VendorData::M_X::IClient::EventA", kFireForget},
                      KindCase{"VendorData::M_X::IService::RequestA", kFireForget},
                      KindCase{"VendorData::M_X::IClient::ResponseA", kFireForget}));

class QosUnknownOperationKind : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

// The error names the last component, not the full type name, and the same text goes out as a
// Fatal line and as the exception.
TEST_P(QosUnknownOperationKind, IsLoggedFatalAndThrown)
{
    const auto& [typeName, component] = GetParam();
    const std::string text = "unexpected TopicName (unknown OperationType) " + component + kNotInKinds;
    pelmo::test::LogCapture capture;
    QosStrategyRm strategy({"svc"}, false);
    try {
        strategy.selectQosPattern(typeName);
        FAIL() << "no exception for " << typeName;
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
    EXPECT_TRUE(containsAt(capture, pelmo::utils::log::Level::Fatal, text + " ")) << allLines(capture);
}

// ActorInfo must match whole, unlike the prefixes, so ActorInfoX is refused. Case matters for
// cmdLower, a trailing "::" leaves an empty component, and a Config one level further up does not
// help SetA.
INSTANTIATE_TEST_SUITE_P(TypeNames, QosUnknownOperationKind,
                         ::testing::Values(std::make_pair("pelmo_intern::ActorInfoX", "ActorInfoX"),
                                           std::make_pair("VendorData::M_X::IService::cmdLower", "cmdLower"),
                                           std::make_pair("VendorData::M_X::IService::", ""),
                                           std::make_pair("VendorData::M_X::Config::SetA", "SetA")));

TEST(QosPatternRm, SetsTheSystemWidePolicies)
{
    QosPatternRmFireForget pattern({"svc"}, false);
    for (dds::core::Qos* qos : {&pattern.qosRead(), &pattern.qosWrite(), &pattern.qosTopic()}) {
        EXPECT_EQ(qos->policy<policy::DataRepresentation>().value(),
                  std::vector<policy::DataRepresentationId>{policy::DataRepresentationId::XCDR2});
        const auto consistency = qos->policy<policy::TypeConsistencyEnforcement>();
        // Reader and writer types may differ in their string and sequence bounds and still match,
        // but their member names must agree.
        EXPECT_EQ(consistency.kind(), policy::TypeConsistencyKind::AllowTypeCoercion);
        EXPECT_TRUE(consistency.ignore_sequence_bounds());
        EXPECT_TRUE(consistency.ignore_string_bounds());
        EXPECT_FALSE(consistency.ignore_member_names());
        EXPECT_FALSE(consistency.prevent_type_widening());
        EXPECT_FALSE(consistency.force_type_validation());
        EXPECT_EQ(qos->policy<policy::Ownership>().kind(), policy::OwnershipKind::Shared);
        const auto reliability = qos->policy<policy::Reliability>();
        EXPECT_EQ(reliability.kind(), policy::ReliabilityKind::Reliable);
        // Together with KeepAll this means that a write finding no room waits as long as it takes;
        // it neither drops a sample nor times out.
        EXPECT_TRUE(reliability.max_blocking_time().is_infinite());
        EXPECT_EQ(qos->policy<policy::History>().kind(), policy::HistoryKind::KeepAll);
        // DDS defines partitions on publishers and subscribers, so the service names must not show
        // up here.
        EXPECT_FALSE(qos->has<policy::Partition>());
    }
    // Subscriber and publisher carry the partition and nothing else.
    for (dds::core::Qos* qos : {&pattern.qosSub(), &pattern.qosPub()}) {
        // Comparing with a Qos built from the partition alone also catches a policy added by
        // mistake, which a check of single policies would miss.
        dds::core::Qos partitionOnly;
        partitionOnly << policy::Partition(std::vector<std::string>{"svc"});
        EXPECT_EQ(*qos, partitionOnly);
    }
}

TEST(QosPatternRm, IgnoreLocalOnlyOnReadersAndWritersWhenAsked)
{
    // When the flag is off the policy is absent altogether, not present with a neutral kind.
    QosPatternRmLateJoin off({}, false);
    EXPECT_FALSE(off.qosRead().has<policy::IgnoreLocal>());
    EXPECT_FALSE(off.qosWrite().has<policy::IgnoreLocal>());

    QosPatternRmLateJoin on({}, true);
    EXPECT_EQ(on.qosRead().policy<policy::IgnoreLocal>().kind(), policy::IgnoreLocalKind::Process);
    EXPECT_EQ(on.qosWrite().policy<policy::IgnoreLocal>().kind(), policy::IgnoreLocalKind::Process);
    EXPECT_FALSE(on.qosTopic().has<policy::IgnoreLocal>());
}

struct PartitionCase {
    std::vector<std::string> given;
    std::vector<std::string> mapped;
};

class PartitionMapping : public ::testing::TestWithParam<PartitionCase> {};

// Each byte that is no letter or digit becomes an underscore, on the subscriber and the publisher
// alike; were the two to differ, a service's own readers and writers would not meet.
TEST_P(PartitionMapping, KeepsLettersAndDigitsAndOrder)
{
    QosStrategyRm strategy(GetParam().given, false);
    QosPattern pattern = strategy.selectQosPattern("VendorData::M_X::IService::CmdA");
    EXPECT_EQ(pattern.qosSub().policy<policy::Partition>().name(), GetParam().mapped);
    EXPECT_EQ(pattern.qosPub().policy<policy::Partition>().name(), GetParam().mapped);
}

// The replacement works on bytes, not characters: the two-byte name gives two underscores. Several
// names keep their order, and no names give an empty partition list. The mapping is not
// reversible, since "b.1" and "b_1" both end as "b_1".
INSTANTIATE_TEST_SUITE_P(
    Names, PartitionMapping,
    ::testing::Values(PartitionCase{{"Tracker01"}, {"Tracker01"}},
                      PartitionCase{{"my svc.a-b"}, {"my_svc_a_b"}},
                      PartitionCase{{"\xc3\xa4"}, {"__"}},
                      PartitionCase{{""}, {""}},
                      PartitionCase{{"b.1", "a 2"}, {"b_1", "a_2"}},
                      PartitionCase{{}, {}}));

// Id 25 is the last one with a name and 26 the first without. The largest id must print as
// 4294967295; formatted as a signed number it would read -1.
TEST(PolicyName, NamesKnownIdsAndReportsOthersUnsigned)
{
    EXPECT_EQ(policyName(0), "DDS_INVALID_QOS_POLICY_ID");
    EXPECT_EQ(policyName(10), "DDS_PARTITION_QOS_POLICY_ID");
    EXPECT_EQ(policyName(24), "DDS_TYPE_CONSISTENCY_ENFORCEMENT_QOS_POLICY_ID");
    EXPECT_EQ(policyName(25), "DDS_DATA_REPRESENTATION_QOS_POLICY_ID");
    EXPECT_EQ(policyName(26), "unknown policy id 26");
    EXPECT_EQ(policyName(std::numeric_limits<unsigned int>::max()), "unknown policy id 4294967295");
    EXPECT_EQ(policyName(2), "DDS_DURABILITY_QOS_POLICY_ID");
    EXPECT_EQ(policyName(13), "DDS_HISTORY_QOS_POLICY_ID");
}

// The patterns as DDS applies them: entities of one topic created from a pattern match,
// a late joiner gets what a late-join writer still holds, and partitions keep services apart.
class QosOnDds : public ::testing::Test {
protected:
    // Makes writers and readers for one service from one pattern. It only refers to the
    // participant and the topic, so both must outlive it. The type name merely selects the
    // policies; the data type is the same throughout.
    struct Endpoint {
        // The flag stays false because both ends live in this process: with IgnoreLocal set to
        // Process they would never match.
        Endpoint(dds::domain::DomainParticipant& participant, dds::topic::Topic<pelmo_intern::TestTopic>& topic,
                 const std::string& service, const std::string& typeName)
            : pattern(QosStrategyRm({service}, false).selectQosPattern(typeName))
            , participant(participant)
            , topic(topic)
        {
        }

        dds::pub::DataWriter<pelmo_intern::TestTopic> writer()
        {
            // The partition sits on the publisher, so each writer gets a publisher of its own made
            // from the same pattern.
            return {dds::pub::Publisher(participant, pattern.qosPub()), topic, pattern.qosWrite()};
        }
        dds::sub::DataReader<pelmo_intern::TestTopic> reader()
        {
            return {dds::sub::Subscriber(participant, pattern.qosSub()), topic, pattern.qosRead()};
        }

        QosPattern pattern;
        dds::domain::DomainParticipant& participant;
        dds::topic::Topic<pelmo_intern::TestTopic>& topic;
    };

    // The topic is named after the running test, which keeps tests on the same domain from
    // receiving each other's samples. The "svc" given here has no effect, as the topic's Qos
    // carries no partition.
    dds::topic::Topic<pelmo_intern::TestTopic> topic(const std::string& typeName)
    {
        QosPattern pattern = QosStrategyRm({"svc"}, false).selectQosPattern(typeName);
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return {m_participant, name, pattern.qosTopic()};
    }

    // Gathers values over as many takes as needed until `until` is among them. Earlier values stay
    // in the list, so the caller also sees what came before the awaited one.
    static std::vector<int> takeValues(dds::sub::DataReader<pelmo_intern::TestTopic>& reader,
                                       std::vector<int>& values, int until)
    {
        // The result is ignored on purpose of the comparison in the caller: after a timeout the
        // values so far are returned, and the mismatch shows them.
        pelmo::test::waitUntil([&] {
            for (const auto& sample : reader.take()) {
                // A sample without valid data only reports a change of the instance's state, so
                // its value must not be read.
                if (sample.info().valid()) {
                    values.push_back(sample.data().val());
                }
            }
            return std::find(values.begin(), values.end(), until) != values.end();
        });
        return values;
    }

    // Belongs to the fixture so that it outlives the topics, writers and readers a test body holds
    // as locals.
    dds::domain::DomainParticipant m_participant{static_cast<uint32_t>(pelmo::test::testDomain())};
};

TEST_F(QosOnDds, LateJoinerReceivesWhatWasWrittenBeforeIt)
{
    const std::string typeName = "VendorData::M_X::IClient::ReportState";
    auto t = topic(typeName);
    Endpoint endpoint(m_participant, t, "svc", typeName);
    auto writer = endpoint.writer();
    // No reader exists yet, so the value can only arrive from what the writer holds; the writer
    // must therefore stay alive until the take.
    writer.write(pelmo_intern::TestTopic(1, 10));
    auto reader = endpoint.reader();
    std::vector<int> values;
    EXPECT_EQ(takeValues(reader, values, 10), std::vector<int>{10});
}

TEST_F(QosOnDds, FireAndForgetReaderSeesOnlyWhatFollowsIt)
{
    const std::string typeName = "VendorData::M_X::IService::CmdGo";
    auto t = topic(typeName);
    Endpoint endpoint(m_participant, t, "svc", typeName);
    auto writer = endpoint.writer();
    writer.write(pelmo_intern::TestTopic(1, 10));
    auto reader = endpoint.reader();
    // The second write must find the reader matched, or a Volatile writer would drop 11 for it and
    // the wait would run out.
    ASSERT_EQ(writer.publication_matched_status().current_count(), 1);
    writer.write(pelmo_intern::TestTopic(1, 11));
    std::vector<int> values;
    // Waiting for 11 is enough to rule out 10: delivery is reliable and in order, so 10 would have
    // come first.
    EXPECT_EQ(takeValues(reader, values, 11), std::vector<int>{11});
}

TEST_F(QosOnDds, OnlyEndpointsOfTheSameServiceMatch)
{
    const std::string typeName = "VendorData::M_X::IClient::ReportState";
    auto t = topic(typeName);
    // "tracker.1" and "tracker_1" both map to the partition "tracker_1" and so count as one
    // service, while "tracker.2" maps to "tracker_2". Topic and type name are equal for all three,
    // which leaves the partition as the only thing that can part them.
    Endpoint service(m_participant, t, "tracker.1", typeName);
    Endpoint sameService(m_participant, t, "tracker_1", typeName);
    Endpoint otherService(m_participant, t, "tracker.2", typeName);
    auto writer = service.writer();
    auto sameReader = sameService.reader();
    auto otherReader = otherService.reader();
    // Local matching is done by the time the reader exists.
    EXPECT_EQ(writer.publication_matched_status().current_count(), 1);
    EXPECT_EQ(sameReader.subscription_matched_status().current_count(), 1);
    EXPECT_EQ(otherReader.subscription_matched_status().current_count(), 0);
}

}  // namespace
