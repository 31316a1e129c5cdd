/*
 * Tests the DDS wrapper layer against the running core, from type descriptors and qos policies up
 * to takes, wait sets and instance keys. A typical test opens a topic, a reader and a writer on
 * the DdsLayer fixture's participant, writes, and then polls with waitUntil, because samples and
 * matches can arrive after the call that caused them. With the volatile qos the reader has to
 * exist before the write; the late-join test turns that order round with the transient-local qos.
 * Where the layer has to agree with the core, a test calls the core's C API on the same handles
 * and compares the two answers.
 */
#include "KitQos.hpp"
#include "LayerTestTypes.hpp"

#include <CoreTakes.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <pelmo/dds/core/Exception.hpp>
#include <pelmo/dds/core/cond/GuardCondition.hpp>
#include <pelmo/dds/core/cond/WaitSet.hpp>
#include <pelmo/dds/detail/InstanceKey.hpp>
#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/dds/sub/cond/ReadCondition.hpp>
#include <pelmo/idls/vendor/ActorInfo.hpp>
#include <pelmo/idls/vendor/TestTopic.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

// A type whose conversion out of the C sample fails for negative ids.
struct Fragile {
    int32_t id = 0;
};

// Fragile travels as the C type of TestTopic, so no IDL type of its own is needed. toC accepts a
// negative id without complaint: the sample goes out normally and the failure shows up on the
// reading side, inside a take. val has no counterpart in Fragile and is not carried over.
template <>
struct dds::topic::TopicTraits<Fragile> {
    using CType = pelmo_intern_TestTopic;
    static const dds_topic_descriptor_t* descriptor() { return &pelmo_intern_TestTopic_desc; }
    static constexpr const char* typeName = "pelmo_intern::TestTopic";
    static void toC(const Fragile& value, CType& sample, SampleScratch&) { sample.id = value.id; }
    static void fromC(const CType& sample, Fragile& value)
    {
        // The exception is deliberately a plain std::runtime_error: the test of failed conversions
        // catches that type from take(), which shows that the layer passes the conversion's own
        // exception on.
        if (sample.id < 0) {
            throw std::runtime_error("negative id");
        }
        value.id = sample.id;
    }
};

namespace {

using pelmo_intern::ActorInfo;
using pelmo_test::Keyed;
using namespace dds::core::policy;
using dds::sub::status::InstanceState;

// Member ids of the top-level members of a mutable type, read from its C descriptor.
std::map<std::string, uint32_t> memberIds(const dds_topic_descriptor_t& desc, const std::vector<std::string>& names)
{
    // Names are not looked up, because the op stream holds none: each is paired by position with
    // the next member entry. The caller has to list members in declaration order starting at the
    // first, and may stop early. The descriptor has to be that of a mutable type, since the scan
    // ends only at the DDS_OP_PLC instruction.
    std::map<std::string, uint32_t> ids;
    const uint32_t* ops = desc.m_ops;
    size_t i = 0;
    // The opcode is the top byte of an instruction word, so both sides are shifted by 24 to
    // compare it without the flags and offsets in the lower bits.
    while ((ops[i] >> 24) != (DDS_OP_PLC >> 24)) {
        ++i;
    }
    ++i;
    for (const auto& name : names) {
        // Running past the last member, or into another kind of instruction, fails here with the
        // name that had no entry.
        EXPECT_EQ(ops[i] >> 24, DDS_OP_PLM >> 24) << name;
        ids[name] = ops[i + 1];
        // A member entry takes two words, the DDS_OP_PLM instruction and then the member id read
        // above.
        i += 2;
    }
    return ids;
}

TEST(DdsTypes, HashedMemberIdsAreThoseOfTheTopicTypes)
{
    auto actor = memberIds(pelmo_intern_ActorInfo_desc, {"actorId", "session"});
    // Member ids of a mutable type are written into the serialised data, so they are pinned as
    // literals: if one changes, peers built with the earlier id no longer recognise the member.
    EXPECT_EQ(actor["actorId"], 0x0DCB684Cu);
    auto property = memberIds(pelmo_test_PropertyType_desc, {"Name", "DoubleValue"});
    EXPECT_EQ(property["Name"], 0x0730EE49u);
    EXPECT_EQ(property["DoubleValue"], 0x0CE02929u);
    // type information is kept: DDS needs it to match mutable types across processes
    EXPECT_NE(pelmo_intern_ActorInfo_desc.type_information.sz, 0u);
    EXPECT_STREQ(dds::topic::TopicTraits<ActorInfo>::typeName, pelmo_intern_ActorInfo_desc.m_typename);
}

TEST(DdsTypes, ActorInfoPrintsEveryMemberInOrder)
{
    std::ostringstream os;
    os << pelmo_test::sampleActorInfo("1234-7");
    // The argument "1234-7" comes back in three places: whole as actorId, its first part as
    // sessionId 1234 and its second as sequenceId 7. Booleans print as 1 and 0, and list elements
    // are joined by a comma and a space.
    EXPECT_EQ(os.str(),
              "[actorId: 1234-7, session: [sessionId: 1234, process: [processId: 42, hostName: host-a, procName: prog]], "
              "sequenceId: 7, serviceName: Service.Name-1, domain: 201, isService: 1, moduleName: M_Camera, "
              "isReading: 1, openReaders: [CmdZoom, CmdFocus], isWriting: 0, openWriters: [ReportStatus], "
              "clientName: client x]");
    std::ostringstream empty;
    // Default-constructed members have to print as well: numbers and booleans as 0, lists as [],
    // strings as nothing after the colon. This also catches a member left uninitialised.
    empty << ActorInfo() << " " << pelmo_intern::TestTopic(3, -4);
    EXPECT_EQ(empty.str(),
              "[actorId: , session: [sessionId: , process: [processId: 0, hostName: , procName: ]], sequenceId: 0, "
              "serviceName: , domain: 0, isService: 0, moduleName: , isReading: 0, openReaders: [], isWriting: 0, "
              "openWriters: [], clientName: ] [id: 3, val: -4]");
}

TEST(DdsQos, CopiesAreDeepAndPoliciesReadBack)
{
    dds::core::Qos qos = pelmo::test::kitEntityQos(true);
    qos << Partition(std::vector<std::string>{"a", ""});
    // The core's qos is an object behind a pointer, so a copy that shared it would let the two
    // changes below show through in qos. The checks after it read the original first for that
    // reason.
    dds::core::Qos copy = qos;
    copy << Partition(std::string("b")) << Durability::Volatile();

    EXPECT_EQ(qos.policy<Partition>().name(), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(qos.policy<Durability>().kind(), DurabilityKind::TransientLocal);
    EXPECT_EQ(copy.policy<Partition>().name(), std::vector<std::string>{"b"});
    // Equality has to compare the policies themselves; two qos objects that differ in partition
    // and durability are not equal.
    EXPECT_NE(qos, copy);

    EXPECT_EQ(qos.policy<DataRepresentation>().value(), std::vector<DataRepresentationId>{DataRepresentationId::XCDR2});
    auto tc = qos.policy<TypeConsistencyEnforcement>();
    EXPECT_EQ(tc.kind(), TypeConsistencyKind::AllowTypeCoercion);
    EXPECT_TRUE(tc.ignore_sequence_bounds());
    EXPECT_TRUE(tc.ignore_string_bounds());
    EXPECT_FALSE(tc.ignore_member_names());
    EXPECT_EQ(qos.policy<Reliability>().kind(), ReliabilityKind::Reliable);
    EXPECT_TRUE(qos.policy<Reliability>().max_blocking_time().is_infinite());
    EXPECT_EQ(qos.policy<History>().kind(), HistoryKind::KeepAll);
    EXPECT_EQ(qos.policy<Ownership>().kind(), OwnershipKind::Shared);

    // A policy that was not set is told apart from one that was: has() stays false until the
    // stream operator adds the policy.
    EXPECT_FALSE(qos.has<IgnoreLocal>());
    qos << IgnoreLocal::Process();
    EXPECT_TRUE(qos.has<IgnoreLocal>());
    EXPECT_EQ(qos.policy<IgnoreLocal>().kind(), IgnoreLocalKind::Process);

    // The policies have to move along with the object. copy is not used after this.
    dds::core::Qos moved = std::move(copy);
    EXPECT_EQ(moved.policy<Partition>().name(), std::vector<std::string>{"b"});
}

TEST(DdsQos, PolicyIdNamesFollowTheCoreEnumeration)
{
    // 25 is the highest id with a name. 26 is the first one past it and 4294967295 the largest
    // 32-bit value, so the lookup has to cope with ids outside the named range.
    const std::pair<QosPolicyId, const char*> cases[] = {
        {0, "DDS_INVALID_QOS_POLICY_ID"},
        {10, "DDS_PARTITION_QOS_POLICY_ID"},
        {11, "DDS_RELIABILITY_QOS_POLICY_ID"},
        {24, "DDS_TYPE_CONSISTENCY_ENFORCEMENT_QOS_POLICY_ID"},
        {25, "DDS_DATA_REPRESENTATION_QOS_POLICY_ID"},
        {26, ""},
        {4294967295u, ""},
    };
    for (const auto& [id, name] : cases) {
        EXPECT_EQ(policy_id_name(id), name) << id;
    }
    // The layer's own constants have to equal the core's numbers, because a status reports a
    // policy by the core's id; the partition test compares such an id with Partition::id.
    EXPECT_EQ(Partition::id, 10u);
    EXPECT_EQ(TypeConsistencyEnforcement::id, 24u);
}

TEST(DdsParticipant, RefusedDomainThrowsWithTheCoreReturnCode)
{
    try {
        // With the default RTPS port mapping of 7400 + 250 * domain, 233 would need port 65650,
        // beyond the limit of 65535, whereas 232 gives 65400.
        dds::domain::DomainParticipant participant(233);
        FAIL() << "domain 233 was accepted";
    } catch (const dds::core::Exception& e) {
        // Core return codes are negative for errors. The message has to name the C call that
        // failed and carry the core's text for the same code, so that a log line is enough to find
        // the cause.
        EXPECT_LT(e.code(), 0);
        EXPECT_NE(std::string(e.what()).find("dds_create_participant: "), std::string::npos);
        EXPECT_NE(std::string(e.what()).find(dds_strretcode(e.code())), std::string::npos);
    }
    // The test domain has to be accepted by the same constructor, which shows that the refusal
    // above came from the domain number and not from the setup.
    dds::domain::DomainParticipant own(static_cast<uint32_t>(pelmo::test::testDomain()));
    EXPECT_EQ(own.domain_id(), static_cast<uint32_t>(pelmo::test::testDomain()));
    EXPECT_FALSE(own.instance_handle().is_nil());
}

// One participant with a publisher and a subscriber in the default partition.
class DdsLayer : public ::testing::Test {
protected:
    // Records what a reader's listener is told. Callbacks can run on a thread of the core while
    // the test polls the values, hence the atomics.
    template <typename T>
    struct Collecting : dds::sub::DataReaderListener<T> {
        // Starts at -1, so that waiting for a count of 0 cannot succeed before a callback has
        // reported one.
        std::atomic<int> matched{-1};
        // 0 is the core's invalid policy id, so it stands for nothing reported yet.
        std::atomic<uint32_t> incompatiblePolicy{0};
        void on_subscription_matched(dds::sub::DataReader<T>&, const dds::core::status::SubscriptionMatchedStatus& s) override
        {
            // The current count, not the total, is kept: it falls again when a matched writer goes
            // away, which the matching test waits for.
            matched = s.current_count();
        }
        void on_requested_incompatible_qos(dds::sub::DataReader<T>&,
                                           const dds::core::status::RequestedIncompatibleQosStatus& s) override
        {
            incompatiblePolicy = s.last_policy_id();
        }
    };
    // The writer's side of Collecting, with the same start value of -1 and the same need for an
    // atomic.
    template <typename T>
    struct Matching : dds::pub::DataWriterListener<T> {
        std::atomic<int> matched{-1};
        void on_publication_matched(dds::pub::DataWriter<T>&, const dds::core::status::PublicationMatchedStatus& s) override
        {
            matched = s.current_count();
        }
    };

    // Takes until `count` samples arrived (or the wait gives up).
    template <typename T>
    std::vector<dds::sub::Sample<T>> takeCount(dds::sub::DataReader<T>& reader, size_t count)
    {
        // Samples may arrive spread over several takes, so they are gathered across polls. One
        // take returns all that is there, so the result can hold more than count, and it holds
        // fewer if the wait gives up. The outcome of the wait is not reported, which is why
        // callers check the size.
        std::vector<dds::sub::Sample<T>> all;
        pelmo::test::waitUntil([&] {
            for (auto& s : reader.take()) {
                all.push_back(s);
            }
            return all.size() >= count;
        });
        return all;
    }

    // Declared before the publisher and the subscriber because members are initialised in this
    // order and both are built from the participant; destruction runs the other way round.
    dds::domain::DomainParticipant participant{static_cast<uint32_t>(pelmo::test::testDomain())};
    dds::pub::Publisher publisher{participant};
    dds::sub::Subscriber subscriber{participant};
    // Volatile writers keep nothing for readers that match later, so tests using this qos create
    // the reader, or wait for the match, before they write.
    dds::core::Qos volatileQos = pelmo::test::kitEntityQos(false);
    // The flag selects transient-local durability, as the qos test reads back; samples written
    // before a reader exists can then still reach it.
    dds::core::Qos lateJoinQos = pelmo::test::kitEntityQos(true);
};

TEST_F(DdsLayer, MutableKeyedTypeRoundTripsWithSequencesAndStrings)
{
    dds::topic::Topic<Keyed> topic(participant, "RoundTrip", volatileQos);
    EXPECT_EQ(topic.type_name(), "pelmo_test::Keyed");
    dds::sub::DataReader<Keyed> reader(subscriber, topic, volatileQos);
    dds::pub::DataWriter<Keyed> writer(publisher, topic, volatileQos);

    // Filled up to the bounds that the Bounds test exceeds: 8 characters in the string, one
    // element in the optional sequence and one in DoubleValue. The 1000 names add a sequence far
    // larger than the other members.
    Keyed big{1, "12345678", {5}, {{"p", {1.5}}, {"", {}}}, std::vector<std::string>(1000, "n")};
    Keyed empty{2, "", {}, {}, {}};
    writer.write(big);
    writer.write(empty);
    auto samples = takeCount(reader, 2);
    ASSERT_EQ(samples.size(), 2u);
    // Samples are compared by position: the one written first is expected first.
    EXPECT_EQ(samples[0].data(), big);
    EXPECT_EQ(samples[1].data(), empty);
    for (const auto& s : samples) {
        EXPECT_TRUE(s.info().valid());
        EXPECT_EQ(s.info().state().instance_state(), InstanceState::alive());
        EXPECT_FALSE(s.info().instance_handle().is_nil());
    }
    // The ids 1 and 2 are different keys, so the samples have to belong to two instances.
    EXPECT_NE(samples[0].info().instance_handle(), samples[1].info().instance_handle());
}

// Unlike the Keyed round trip, this one runs with the transient-local qos, and it compares the
// whole struct, including the nested session and both name lists.
TEST_F(DdsLayer, ActorInfoRoundTripsWhole)
{
    dds::topic::Topic<ActorInfo> topic(participant, "pelmo_intern_ActorInfo", lateJoinQos);
    dds::sub::DataReader<ActorInfo> reader(subscriber, topic, lateJoinQos);
    dds::pub::DataWriter<ActorInfo> writer(publisher, topic, lateJoinQos);
    ActorInfo info = pelmo_test::sampleActorInfo("1234-7");
    writer.write(info);
    auto samples = takeCount(reader, 1);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].data(), info);
}

TEST_F(DdsLayer, DisposeAndUnregisterArriveAsNotAliveKeyOnlySamples)
{
    dds::topic::Topic<ActorInfo> topic(participant, "DisposeTopic", volatileQos);
    dds::sub::DataReader<ActorInfo> reader(subscriber, topic, volatileQos);
    dds::pub::DataWriter<ActorInfo> writer(publisher, topic, volatileQos);
    ActorInfo info = pelmo_test::sampleActorInfo("55-1");
    writer.write(info);
    // Takes the data sample out of the reader first, so that what the next take returns is the
    // notice of the removal.
    ASSERT_EQ(takeCount(reader, 1).size(), 1u);

    // The handle has to be fetched while the instance is still registered: once a writer has
    // unregistered it, lookup_instance returns nil.
    auto handle = writer.lookup_instance(info);
    ASSERT_FALSE(handle.is_nil());
    writer.dispose_instance(handle);
    // Unregistering after the dispose must not hide it: the state expected below is disposed, not
    // merely without writers.
    writer.unregister_instance(handle);

    auto samples = takeCount(reader, 1);
    // At least one, not exactly one, since the dispose and the unregister are two separate events.
    ASSERT_GE(samples.size(), 1u);
    const auto& notice = samples[0];
    EXPECT_FALSE(notice.info().valid());
    EXPECT_EQ(notice.info().state().instance_state(), InstanceState::not_alive_disposed());
    // Writer and reader name the instance by the same handle, so a notice can be matched to it
    // without reading the key.
    EXPECT_EQ(notice.info().instance_handle(), handle);
    // only the key travels; NULL strings of the C sample read as ""
    EXPECT_EQ(notice.data(), ActorInfo("55-1", {}, 0, "", 0, false, "", false, {}, false, {}, ""));
}

// Samples are taken into buffers that the next take reuses: a removal, of which only the key
// travels, carries nothing of the full sample taken before it.
TEST_F(DdsLayer, RemovalTakenAfterAFullSampleCarriesOnlyItsKey)
{
    dds::topic::Topic<Keyed> topic(participant, "RemovalAfterData", volatileQos);
    dds::sub::DataReader<Keyed> reader(subscriber, topic, volatileQos);
    dds::pub::DataWriter<Keyed> writer(publisher, topic, volatileQos);
    // Every member holds something, so anything left over from this sample in the reused buffers
    // would make the final comparison fail.
    const Keyed full{7, "label", {5}, {{"p", {1.5}}}, {"a", "b"}};
    writer.write(full);
    auto data = takeCount(reader, 1);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].data(), full);

    // Only a dispose this time, without an unregister, which is why exactly one notice is
    // expected.
    writer.dispose_instance(writer.lookup_instance(full));
    auto removal = takeCount(reader, 1);
    ASSERT_EQ(removal.size(), 1u);
    EXPECT_FALSE(removal[0].info().valid());
    EXPECT_EQ(removal[0].data(), (Keyed{7, "", {}, {}, {}}));
}

TEST_F(DdsLayer, LookupInstanceFindsOnlyWhatThisWriterWrote)
{
    dds::topic::Topic<ActorInfo> topic(participant, "LookupTopic", volatileQos);
    dds::pub::DataWriter<ActorInfo> writer(publisher, topic, volatileQos);
    dds::pub::DataWriter<ActorInfo> other(publisher, topic, volatileQos);
    ActorInfo info = pelmo_test::sampleActorInfo("9-9");

    EXPECT_TRUE(writer.lookup_instance(info).is_nil());
    // This write makes the instance known to the core for the whole domain. A lookup handed
    // straight to the core would now find it through writer as well, so the layer has to answer
    // from what each writer registered itself.
    other.write(info);
    EXPECT_TRUE(writer.lookup_instance(info).is_nil()) << "the core's lookup is domain-wide";
    writer.write(info);
    auto handle = writer.lookup_instance(info);
    EXPECT_FALSE(handle.is_nil());
    // Ends the registration of this writer alone: its lookup turns nil again while other, which
    // has not unregistered, still finds the instance.
    writer.unregister_instance(handle);
    EXPECT_TRUE(writer.lookup_instance(info).is_nil());
    EXPECT_FALSE(other.lookup_instance(info).is_nil());
}

TEST_F(DdsLayer, LateJoinerGetsTheLastSamplePerInstance)
{
    dds::topic::Topic<pelmo_intern::TestTopic> topic(participant, "LateJoin", lateJoinQos);
    dds::pub::DataWriter<pelmo_intern::TestTopic> writer(publisher, topic, lateJoinQos);
    // Instance 1 is written three times, and only its last value, 3, may reach the late reader.
    // The KeepAll history does not decide this: what a transient-local writer stores for late
    // joiners is governed by the durability service settings.
    for (int v = 1; v <= 3; ++v) {
        writer.write(pelmo_intern::TestTopic(1, v));
    }
    writer.write(pelmo_intern::TestTopic(2, 20));

    // The reader is created after all the writes; creating it earlier would deliver the samples
    // live and test nothing about late joining.
    dds::sub::DataReader<pelmo_intern::TestTopic> reader(subscriber, topic, lateJoinQos);
    auto samples = takeCount(reader, 2);
    std::map<int32_t, int32_t> last;
    for (const auto& s : samples) {
        last[s.data().id()] = s.data().val();
    }
    // The count matters beside the map: an extra older value of instance 1 would be overwritten in
    // the map and go unnoticed there.
    EXPECT_EQ(samples.size(), 2u);
    EXPECT_EQ(last, (std::map<int32_t, int32_t>{{1, 3}, {2, 20}}));
}

TEST_F(DdsLayer, ValueOverItsBoundFailsTheWriteAndSendsNothing)
{
    dds::topic::Topic<Keyed> topic(participant, "Bounds", volatileQos);
    dds::sub::DataReader<Keyed> reader(subscriber, topic, volatileQos);
    dds::pub::DataWriter<Keyed> writer(publisher, topic, volatileQos);
    struct Case {
        const char* what;
        Keyed value;
        const char* text;
    };
    // Each case breaks one bound and has an id of its own, so the lookup after it concerns an
    // instance that no other case touched. The expected text includes the path to the member: in
    // the last case properties[0] is within its bound and the error has to name properties[1].
    const Case over[] = {
        {"string of 9 over string<8>", {1, "123456789", {}, {}, {}}, "string of 9 characters over its bound of 8"},
        {"2 elements over sequence<long, 1>",
         {2, "", {1, 2}, {}, {}},
         "pelmo_test::Keyed: optional holds a sequence of 2 elements, over its bound of 1"},
        {"nested 2 elements over sequence<double, 1>",
         {3, "", {}, {{"p", {}}, {"q", {1.0, 2.0}}}, {}},
         "pelmo_test::Keyed: properties[1].DoubleValue holds a sequence of 2 elements, over its bound of 1"},
    };
    for (const auto& c : over) {
        try {
            writer.write(c.value);
            // ADD_FAILURE records the failure and goes on, so one case that slips through does not
            // keep the others from running.
            ADD_FAILURE() << c.what << " went out";
        } catch (const dds::core::Exception& e) {
            EXPECT_EQ(e.code(), DDS_RETCODE_BAD_PARAMETER) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << c.what << ": " << e.what();
        }
        // The id alone is the key, so a probe with the other members empty finds the same instance
        // as the refused value would. The probe itself is within all bounds.
        EXPECT_TRUE(writer.lookup_instance(Keyed{c.value.id, "", {}, {}, {}}).is_nil())
            << c.what << ": a failed write leaves no instance";
    }
    // Exactly at each bound, with 8 characters and one element per sequence, so the check must
    // refuse only what is over.
    Keyed fits{4, "12345678", {1}, {{"p", {1.0}}}, {}};
    writer.write(fits);
    auto samples = takeCount(reader, 1);
    // anything sent by a failed write would arrive before the one that fits
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].data(), fits);
    // The reader has to be empty now, which rules out a refused sample arriving behind the good
    // one.
    EXPECT_TRUE(reader.take().length() == 0);
}

TEST_F(DdsLayer, MatchedCountsOnBothSidesFollowCreationAndDeletion)
{
    // Both listeners are declared before the entities that hold pointers to them, so they are
    // destroyed after those entities and no callback can reach a dead listener.
    Collecting<ActorInfo> readerListener;
    Matching<ActorInfo> writerListener;
    dds::topic::Topic<ActorInfo> topic(participant, "Matching", volatileQos);
    dds::sub::DataReader<ActorInfo> reader(subscriber, topic, volatileQos, &readerListener);
    {
        dds::pub::DataWriter<ActorInfo> writer(publisher, topic, volatileQos, &writerListener);
        // The two sides are told separately, so the wait needs both counts before the statuses are
        // compared.
        EXPECT_TRUE(pelmo::test::waitUntil([&] { return readerListener.matched == 1 && writerListener.matched == 1; }));
        EXPECT_EQ(writer.publication_matched_status().current_count(), 1);
        EXPECT_EQ(reader.subscription_matched_status().current_count(), 1);
    }
    // The end of the block destroyed the writer. Only the reader's side is checked from here, as
    // the writer that reported to writerListener is gone.
    EXPECT_TRUE(pelmo::test::waitUntil([&] { return readerListener.matched == 0; }));
    EXPECT_EQ(reader.subscription_matched_status().current_count(), 0);
}

TEST_F(DdsLayer, PartitionMismatchIsReportedAsIncompatiblePolicyTen)
{
    Collecting<ActorInfo> readerListener;
    dds::topic::Topic<ActorInfo> topic(participant, "Partitions", volatileQos);
    // Partition is a policy of publishers and subscribers, so the mismatch is set up there, while
    // reader and writer themselves use compatible qos.
    dds::sub::Subscriber inA(participant, pelmo::test::partitionQos({"A"}));
    dds::pub::Publisher inB(participant, pelmo::test::partitionQos({"B"}));
    dds::sub::DataReader<ActorInfo> reader(inA, topic, volatileQos, &readerListener);
    dds::pub::DataWriter<ActorInfo> writer(inB, topic, volatileQos);
    // The core reports partitions that do not overlap as an incompatible policy, so the reader's
    // listener learns the reason although no match takes place.
    EXPECT_TRUE(pelmo::test::waitUntil([&] { return readerListener.incompatiblePolicy == Partition::id; }));
    EXPECT_EQ(reader.subscription_matched_status().current_count(), 0);
}

TEST_F(DdsLayer, TakeDrainsEverySampleOfManyInstances)
{
    dds::topic::Topic<pelmo_intern::TestTopic> topic(participant, "ManySamples", volatileQos);
    dds::sub::DataReader<pelmo_intern::TestTopic> reader(subscriber, topic, volatileQos);
    dds::pub::DataWriter<pelmo_intern::TestTopic> writer(publisher, topic, volatileQos);
    // The ids are i % 7, so the 300 samples spread over 7 instances; the KeepAll history keeps an
    // older sample of an instance from being replaced by a newer one.
    constexpr int count = 300;
    for (int i = 0; i < count; ++i) {
        writer.write(pelmo_intern::TestTopic(i % 7, i));
    }
    ASSERT_TRUE(pelmo::test::waitUntil([&] {
        dds_sample_info_t info;
        // A null first buffer asks the core to lend its own sample memory instead of filling ours.
        void* buf[1] = {nullptr};
        // peek without taking: all samples have arrived once the read sees the last one
        int n = dds_read_mask(reader.core()->handle(), buf, &info, 1, 1, DDS_ANY_STATE);
        // True as soon as one sample can be read; the loop further down keeps taking until all 300
        // are in.
        bool any = n > 0;
        if (n > 0) {
            // The loan has to go back to the core on each poll that got one, before the reader is
            // read or taken from again.
            dds_return_loan(reader.core()->handle(), buf, n);
        }
        return any;
    }));
    std::vector<int32_t> values;
    pelmo::test::waitUntil([&] {
        for (const auto& s : reader.take()) {
            values.push_back(s.data().val());
        }
        return values.size() >= count;
    });
    ASSERT_EQ(values.size(), static_cast<size_t>(count));
    // A take groups samples by instance, so the values come as 0, 7, 14 and so on rather than in
    // the order written. After sorting, value i at index i shows that none was lost or delivered
    // twice.
    std::sort(values.begin(), values.end());
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(values[i], i);
    }
}

// What a take of the layer hands its sink: every sample of each instance the reader holds, in
// the core's order.
struct TakenSamples {
    // Number of batches handed over. A take that finds nothing does not call the sink, so this
    // also tells whether a take found anything.
    int sinkCalls = 0;
    // One handle per sample, repeated for samples of the same instance, in the order delivered;
    // this is what gets compared with the core's own order.
    std::vector<dds_instance_handle_t> handles;
    // Values of the valid samples by id, each list in the order taken, so reordering within an
    // instance shows up as well.
    std::map<int32_t, std::vector<int32_t>> valuesOf;
    // Samples without valid data, counted by id.
    std::map<int32_t, int> removalsOf;

    // Static because the layer takes a plain function pointer; target carries the TakenSamples
    // object through it. The samples arrive in their C type, before any conversion, and are copied
    // out here because they are not kept beyond the call.
    static void sink(void* target, void* const* samples, const dds_sample_info_t* infos, int32_t count, bool)
    {
        auto& taken = *static_cast<TakenSamples*>(target);
        ++taken.sinkCalls;
        for (int32_t i = 0; i < count; ++i) {
            const auto& sample = *static_cast<const pelmo_intern_TestTopic*>(samples[i]);
            taken.handles.push_back(infos[i].instance_handle);
            if (infos[i].valid_data) {
                taken.valuesOf[sample.id].push_back(sample.val);
            } else {
                // Only the id is read for a removal, because the key is all that such a sample
                // carries.
                ++taken.removalsOf[sample.id];
            }
        }
    }
};

// Thousands of samples, of one instance of many lives and of many instances, some of them
// removed after an earlier take and some of those written again, all come out of one call of
// the core.
TEST_F(DdsLayer, ATakeIsOneCallOfTheCoreThatReturnsEverySampleTheReaderHolds)
{
    dds::topic::Topic<pelmo_intern::TestTopic> topic(participant, "OneCall", volatileQos);
    dds::sub::DataReader<pelmo_intern::TestTopic> reader(subscriber, topic, volatileQos);
    dds::pub::DataWriter<pelmo_intern::TestTopic> writer(publisher, topic, volatileQos);
    // Samples are written through the C API on the writer's handle, bypassing the layer's own
    // write path, since this test is about taking.
    const dds_entity_t w = writer.core()->handle();
    const auto write = [&](int32_t id, int32_t val) {
        const pelmo_intern_TestTopic sample{id, val};
        // An ASSERT inside a lambda returns from the lambda only: the failure is recorded, but the
        // test body goes on.
        ASSERT_EQ(dds_write(w, &sample), DDS_RETCODE_OK);
    };
    // Known to the reader from an earlier take, then removed: their removals are samples.
    constexpr int32_t removedIds = 200;
    for (int32_t id = 100; id < 100 + removedIds; ++id) {
        write(id, 0);
    }
    // Makes the reader know ids 100 to 299 and leaves none of their samples behind, so each
    // dispose below has no untaken data to go with and has to appear as a sample of its own.
    ASSERT_EQ(takeCount(reader, removedIds).size(), static_cast<std::size_t>(removedIds));
    std::map<int32_t, std::vector<int32_t>> written;
    for (int32_t id = 100; id < 100 + removedIds; ++id) {
        const pelmo_intern_TestTopic sample{id, 0};
        ASSERT_EQ(dds_dispose(w, &sample), DDS_RETCODE_OK);
        // Even ids are written again and come back to life: id 100 is expected to give the value 1
        // and no removal, while id 101 gives one removal and no value.
        if (id % 2 == 0) {
            write(id, 1);
            written[id].push_back(1);
        }
    }
    for (int32_t val = 0; val < 5000; ++val) {
        write(1, val);
        written[1].push_back(val);
        // Disposes instance 1 after 499, 999 and so on up to 4999, ten times in all, and the next
        // write revives it. None of these disposes is expected as a separate sample, because
        // untaken data of the instance is still there.
        if (val % 500 == 499) {
            const pelmo_intern_TestTopic sample{1, 0};
            ASSERT_EQ(dds_dispose(w, &sample), DDS_RETCODE_OK);
        }
    }
    // 5000 further instances with one sample each, the opposite shape to the single instance with
    // 5000 samples above.
    for (int32_t id = 1000; id < 6000; ++id) {
        write(id, id);
        written[id].push_back(id);
    }
    // Samples of one writer arrive in order: all are there once the last one is.
    const pelmo_intern_TestTopic last{9999, 9999};
    write(last.id, last.val);
    written[last.id].push_back(last.val);
    ASSERT_TRUE(pelmo::test::waitUntil(
        [&] { return dds_lookup_instance(reader.core()->handle(), &last) != DDS_HANDLE_NIL; }));

    // Watching starts only now, so that the takes made by takeCount are not counted.
    pelmo::test::watchCoreTakes(reader.core()->handle());
    TakenSamples taken;
    reader.core()->takePresent(&TakenSamples::sink, &taken);
    EXPECT_EQ(pelmo::test::coreTakeCalls(), 1);
    EXPECT_EQ(taken.sinkCalls, 1);
    // Same handles in the same order: the layer may neither drop nor regroup what the core
    // returned.
    EXPECT_EQ(taken.handles, pelmo::test::coreTakeHandles());
    // Watching ends before the reader.take() at the end of the test, and after the counts and
    // handles have been read.
    pelmo::test::watchCoreTakes(0);
    // The values come to 5000 of id 1, 100 of the revived even ids, 5000 single ones and the last,
    // 10101 in all; with the 100 removals checked below the one call returns 10201 samples.
    EXPECT_EQ(taken.valuesOf, written);
    std::map<int32_t, int> removals;
    // Just the odd ids 101 to 299, which were disposed and not written again.
    for (int32_t id = 101; id < 100 + removedIds; id += 2) {
        removals[id] = 1;
    }
    EXPECT_EQ(taken.removalsOf, removals);
    // The core returns an instance's samples together.
    std::set<dds_instance_handle_t> ended;
    for (std::size_t i = 1; i < taken.handles.size(); ++i) {
        // A change of handle ends the run of the previous one. With handles A, B, A, C the step to
        // C tries to record A a second time, and the failed insert shows that its samples were
        // split.
        if (taken.handles[i] != taken.handles[i - 1]) {
            EXPECT_TRUE(ended.insert(taken.handles[i - 1]).second) << "sample " << i;
        }
    }
    EXPECT_EQ(reader.take().length(), 0u);
}

// An empty take takes nothing, however often, and leaves the reader as it was.
TEST_F(DdsLayer, TakesOfAnEmptyReaderLeaveItUsable)
{
    // Lives outside the block because its counts are compared across two readers of the same topic
    // name.
    TakenSamples taken;
    {
        dds::topic::Topic<pelmo_intern::TestTopic> topic(participant, "EmptyTakes", volatileQos);
        dds::sub::DataReader<pelmo_intern::TestTopic> reader(subscriber, topic, volatileQos);
        dds::pub::DataWriter<pelmo_intern::TestTopic> writer(publisher, topic, volatileQos);
        for (int i = 0; i < 3; ++i) {
            reader.core()->takePresent(&TakenSamples::sink, &taken);
        }
        EXPECT_EQ(taken.sinkCalls, 0);
        writer.write(pelmo_intern::TestTopic(3, 30));
        // The take itself serves as the poll: empty takes leave sinkCalls at 0, and the first one
        // that finds the sample ends the wait.
        ASSERT_TRUE(pelmo::test::waitUntil([&] {
            reader.core()->takePresent(&TakenSamples::sink, &taken);
            return taken.sinkCalls != 0;
        }));
        // The sample is gone after one take, so this one must not reach the sink again.
        reader.core()->takePresent(&TakenSamples::sink, &taken);
        EXPECT_EQ(taken.sinkCalls, 1);
        // The reader and its topic close here, while the participant stays.
    }
    EXPECT_EQ(taken.valuesOf, (std::map<int32_t, std::vector<int32_t>>{{3, {30}}}));
    // The same topic name has to be usable again in the same participant once the first topic is
    // closed. The qos is volatile and the writer is gone, so the new reader has nothing to take.
    dds::topic::Topic<pelmo_intern::TestTopic> again(participant, "EmptyTakes", volatileQos);
    dds::sub::DataReader<pelmo_intern::TestTopic> reader(subscriber, again, volatileQos);
    reader.core()->takePresent(&TakenSamples::sink, &taken);
    EXPECT_EQ(taken.sinkCalls, 1);
}

TEST_F(DdsLayer, TakeThrowsForAFailedConversionAndLaterTakesDeliverAll)
{
    dds::topic::Topic<Fragile> topic(participant, "Fragile", volatileQos);
    dds::sub::DataReader<Fragile> reader(subscriber, topic, volatileQos);
    dds::pub::DataWriter<Fragile> writer(publisher, topic, volatileQos);
    writer.write(Fragile{-1});
    EXPECT_TRUE(pelmo::test::waitUntil([&] {
        try {
            // An empty take returns length 0 and keeps the wait going until the sample with id -1
            // has arrived.
            return reader.take().length() != 0;
        } catch (const std::runtime_error&) {
            return true;
        }
    }));
    // the failed take must leave the reader usable: nothing of what follows is lost
    constexpr int32_t count = 150;
    for (int32_t i = 0; i < count; ++i) {
        writer.write(Fragile{i});
    }
    // A set, so a sample delivered twice cannot make up for a lost one.
    std::set<int32_t> got;
    EXPECT_TRUE(pelmo::test::waitUntil([&] {
        for (const auto& s : reader.take()) {
            got.insert(s.data().id);
        }
        return got.size() == count;
    }));
    // fromC refuses negative ids, so 150 different ids with 149 as the largest can only be 0 to
    // 149.
    EXPECT_EQ(*got.rbegin(), count - 1);
}

TEST_F(DdsLayer, ClosedWriterThrowsOnWrite)
{
    dds::topic::Topic<pelmo_intern::TestTopic> topic(participant, "Closed", volatileQos);
    dds::pub::DataWriter<pelmo_intern::TestTopic> writer(publisher, topic, volatileQos);
    writer.close();
    // Using a closed writer has to surface as the layer's exception rather than be ignored.
    EXPECT_THROW(writer.write(pelmo_intern::TestTopic(1, 1)), dds::core::Exception);
    writer.close();  // a second close is harmless
}

TEST_F(DdsLayer, WaitSetDispatchesTwoReadConditionsAndAGuardCondition)
{
    dds::topic::Topic<pelmo_intern::TestTopic> topic(participant, "Dispatch1", volatileQos);
    dds::topic::Topic<pelmo_intern::TestTopic2> topic2(participant, "Dispatch2", volatileQos);
    // a listener on every status (data available included) must not keep the condition quiet
    Collecting<pelmo_intern::TestTopic> listener;
    dds::sub::DataReader<pelmo_intern::TestTopic> reader1(subscriber, topic, volatileQos, &listener);
    // the wait set belongs to no participant: conditions of any participant attach to it
    dds::domain::DomainParticipant otherParticipant(static_cast<uint32_t>(pelmo::test::testDomain()));
    // Same topic name and domain as topic2 but another participant, so writer2's samples cross
    // from one participant to the other.
    dds::topic::Topic<pelmo_intern::TestTopic2> otherTopic2(otherParticipant, "Dispatch2", volatileQos);
    dds::sub::DataReader<pelmo_intern::TestTopic2> reader2(dds::sub::Subscriber(otherParticipant), otherTopic2,
                                                            volatileQos);
    dds::pub::DataWriter<pelmo_intern::TestTopic> writer1(publisher, topic, volatileQos);
    dds::pub::DataWriter<pelmo_intern::TestTopic2> writer2(publisher, topic2, volatileQos);
    // reader2 has to be discovered first: a volatile sample written before the match would never
    // reach it. reader1 shares writer1's participant, so there is no wait for that pair.
    ASSERT_TRUE(pelmo::test::waitUntil([&] { return writer2.publication_matched_status().current_count() == 1; }));

    std::vector<int32_t> got1, got2;
    int guardCalls = 0;
    dds::core::cond::WaitSet waitset;
    // The handler has to take the samples: while any remain in the reader, a condition on any
    // state stays triggered and each dispatch would call it again.
    dds::sub::cond::ReadCondition rc1(reader1, dds::sub::status::DataState::any(), [&](const dds::core::cond::Condition&) {
        for (const auto& s : reader1.take()) {
            got1.push_back(s.data().val());
        }
    });
    dds::sub::cond::ReadCondition rc2(reader2, dds::sub::status::DataState::any(), [&](const dds::core::cond::Condition&) {
        for (const auto& s : reader2.take()) {
            got2.push_back(s.data().val());
        }
    });
    dds::core::cond::GuardCondition guard([&](const dds::core::cond::Condition& c) {
        ++guardCalls;
        // The handler receives the base type; a GuardCondition built from its core refers to the
        // same condition, so this resets guard itself. Without the reset guard would trigger every
        // dispatch, and guardCalls would pass 1.
        dds::core::cond::GuardCondition(c.core()).trigger_value(false);
    });
    waitset += rc1;
    waitset += rc2;
    waitset += guard;

    writer1.write(pelmo_intern::TestTopic(1, 11));
    writer2.write(pelmo_intern::TestTopic2(2, 22));
    guard.trigger_value(true);
    // The samples can arrive at different moments, so one dispatch may serve only some of the
    // conditions; the loop repeats it until each handler has done its part. A dispatch with
    // nothing to do for 5 seconds throws.
    EXPECT_TRUE(pelmo::test::waitUntil([&] {
        waitset.dispatch(dds::core::Duration::from_secs(5));
        return got1.size() == 1 && got2.size() == 1 && guardCalls == 1;
    }));
    EXPECT_EQ(got1, std::vector<int32_t>{11});
    EXPECT_EQ(got2, std::vector<int32_t>{22});
    EXPECT_FALSE(guard.trigger_value());
    EXPECT_FALSE(rc1.trigger_value()) << "taking the samples untriggers an any-state read condition";
    // Nothing is triggered any more, so the dispatch has to run into its timeout; a condition left
    // triggered would make it return instead.
    EXPECT_THROW(waitset.dispatch(dds::core::Duration::from_millisecs(10)), dds::core::TimeoutError);
}

TEST_F(DdsLayer, HandlerMayDetachAnotherConditionTriggeredInTheSamePass)
{
    dds::core::cond::WaitSet waitset;
    int calls = 0;
    // Both start as null because each handler refers to the other condition. The lambdas capture
    // the variables by reference and see the real conditions assigned below.
    dds::core::cond::GuardCondition first{dds::core::null};
    dds::core::cond::GuardCondition second{dds::core::null};
    first = dds::core::cond::GuardCondition([&](const dds::core::cond::Condition&) {
        ++calls;
        // Each handler detaches the other condition and then itself, so the test holds whichever
        // of the two is dispatched first.
        waitset -= second;
        waitset -= first;
    });
    second = dds::core::cond::GuardCondition([&](const dds::core::cond::Condition&) {
        ++calls;
        waitset -= first;
        waitset -= second;
    });
    waitset += first;
    waitset += second;
    first.trigger_value(true);
    second.trigger_value(true);
    waitset.dispatch(dds::core::Duration::from_secs(5));
    EXPECT_EQ(calls, 1) << "a condition detached during the pass must not be dispatched";
    // Neither handler resets its trigger, so both conditions are still triggered. The timeout
    // therefore shows that both were detached, including the one that detached itself while
    // running.
    EXPECT_THROW(waitset.dispatch(dds::core::Duration::from_millisecs(10)), dds::core::TimeoutError);
}

TEST_F(DdsLayer, DetachingAfterTheReaderWasDeletedIsTolerated)
{
    dds::topic::Topic<pelmo_intern::TestTopic> topic(participant, "AutoDetach", volatileQos);
    dds::sub::DataReader<pelmo_intern::TestTopic> reader(subscriber, topic, volatileQos);
    dds::core::cond::WaitSet waitset;
    dds::sub::cond::ReadCondition condition(reader, dds::sub::status::DataState::any());
    waitset += condition;
    // Ends the read condition too while the wait set still lists it. The first detach has to clear
    // that entry quietly; the second finds none and throws.
    reader.close();
    EXPECT_NO_THROW(waitset -= condition);
    EXPECT_THROW(waitset -= condition, dds::core::Exception) << "it is no longer attached";
}

// A read condition goes with its reader, whichever deletion takes the reader: its trigger and a
// wait set's attach of it then throw "Already Deleted", as every call through an ended entity.
TEST_F(DdsLayer, AnEndedReadersConditionIsAlreadyDeleted)
{
    for (const char* ended : {"reader", "subscriber", "participant"}) {
        // Each round has its own participant, so closing it leaves the fixture's participant and
        // the later rounds untouched.
        dds::domain::DomainParticipant own(static_cast<uint32_t>(pelmo::test::testDomain()));
        dds::sub::Subscriber ownSubscriber(own);
        dds::topic::Topic<pelmo_intern::TestTopic> topic(own, "EndedCondition", volatileQos);
        dds::sub::DataReader<pelmo_intern::TestTopic> reader(ownSubscriber, topic, volatileQos);
        dds::sub::cond::ReadCondition condition(reader, dds::sub::status::DataState::any());
        // Belongs to no participant, so it outlives even the participant's close and can be asked
        // to attach the ended condition.
        dds::core::cond::WaitSet waitset;
        if (std::string(ended) == "reader") {
            reader.close();
        } else if (std::string(ended) == "subscriber") {
            ownSubscriber.close();
        } else {
            own.close();
        }
        // Expects one particular code, not just any exception. A call that returns normally is
        // recorded without stopping, so the attach is still tried after a failed trigger check.
        const auto expectAlreadyDeleted = [&](const std::function<void()>& call, const char* what) {
            try {
                call();
                ADD_FAILURE() << what << " after the " << ended << "'s close returned";
            } catch (const dds::core::Exception& e) {
                EXPECT_EQ(e.code(), DDS_RETCODE_ALREADY_DELETED) << what << " after the " << ended << "'s close: "
                                                                 << e.what();
            }
        };
        expectAlreadyDeleted([&] { (void)condition.trigger_value(); }, "the trigger");
        expectAlreadyDeleted([&] { waitset += condition; }, "the attach");
    }
}

}  // namespace

// A writer knows its instances by the key it reads out of the C sample: two samples share
// it exactly when the core, which compares serialised keys, takes them for one instance.
TEST_F(DdsLayer, InstanceKeysAreEqualExactlyWhenTheCoreSeesOneInstance)
{
    // Topic and writer are created through the C API because the test needs the handles that the
    // core itself assigns, to hold them against the layer's keys.
    const dds_entity_t topic = dds_create_topic(participant.core()->handle(), &pelmo_test_EveryKey_desc,
                                                "EveryKeyTopic", volatileQos.raw(), nullptr);
    ASSERT_GT(topic, 0);
    const dds_entity_t writer = dds_create_writer(participant.core()->handle(), topic, volatileQos.raw(), nullptr);
    ASSERT_GT(writer, 0);
    const dds::detail::InstanceKey key(pelmo_test_EveryKey_desc);
    EXPECT_FALSE(key.isKeyless());

    // The name member only points at the caller's literal; the cast is there because the C struct
    // declares it non-const, so a sample built here must not be passed to a function that frees
    // its contents.
    auto sample = [](const char* name, const char* code, int16_t small, uint8_t byte, bool flag, int64_t wide,
                     pelmo_test_Shade shade, int32_t val) {
        pelmo_test_EveryKey s{};
        s.name = const_cast<char*>(name);
        // s starts zeroed and the last byte is left alone, so code stays terminated however long
        // the text is.
        std::strncpy(s.code, code, sizeof s.code - 1);
        s.small = small;
        s.byte = byte;
        s.flag = flag;
        s.wide = wide;
        s.shade = shade;
        s.val = val;
        return s;
    };
    // Most entries change a single member of the first one, so a key member that the layer failed
    // to read would make two samples look equal that the core tells apart.
    const std::vector<pelmo_test_EveryKey> samples = {
        sample("ab", "c", 1, 2, true, 3, pelmo_test_Light, 0),
        sample("ab", "c", 1, 2, true, 3, pelmo_test_Light, 99),  // only the value differs
        sample("a", "bc", 1, 2, true, 3, pelmo_test_Light, 0),   // the same characters, split otherwise
        sample("", "c", 1, 2, true, 3, pelmo_test_Light, 0),
        sample(nullptr, "c", 1, 2, true, 3, pelmo_test_Light, 0),  // written as ""
        sample("ab", "", 1, 2, true, 3, pelmo_test_Light, 0),
        sample("ab", "c", -1, 2, true, 3, pelmo_test_Light, 0),
        sample("ab", "c", 1, 255, true, 3, pelmo_test_Light, 0),
        sample("ab", "c", 1, 2, false, 3, pelmo_test_Light, 0),
        sample("ab", "c", 1, 2, true, int64_t(1) << 40, pelmo_test_Light, 0),
        sample("ab", "c", 1, 2, true, 3, pelmo_test_Dark, 0),
        sample("ab", "1234567", 1, 2, true, 3, pelmo_test_Light, 0),
    };
    std::vector<std::string> keys(samples.size());
    std::vector<dds_instance_handle_t> handles(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        key.of(&samples[i], keys[i]);
        // Registering is enough to get the core's handle for a key; no sample has to be written.
        ASSERT_EQ(dds_register_instance(writer, &handles[i], &samples[i]), DDS_RETCODE_OK);
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        for (std::size_t j = 0; j < samples.size(); ++j) {
            // Checked in both directions over all 144 pairs: equal keys with different handles
            // would merge two instances, and different keys with equal handles would split one.
            EXPECT_EQ(keys[i] == keys[j], handles[i] == handles[j]) << "samples " << i << " and " << j;
        }
    }
    // A bare handle has no wrapper that would release it, so it is deleted by hand.
    dds_delete(topic);
}

// What a reader's bookkeeping of an instance's lives reads in the sample infos: the core
// reports an instance new in the first take that returns its samples, and again when it comes
// back after a removal, its earlier life's samples then at generation rank 1; an instance freed
// and made again under the same handle starts at counts 0, new, at rank 0.
TEST_F(DdsLayer, TheCoreReportsAnInstanceNewWhenFirstTakenAndAgainWhenItIsBackOrMadeAgain)
{
    const dds_entity_t pp = participant.core()->handle();
    const dds_entity_t topic = dds_create_topic(pp, &pelmo_test_Keyed_desc, "LivesTopic", volatileQos.raw(), nullptr);
    ASSERT_GT(topic, 0);
    const dds_entity_t reader = dds_create_reader(pp, topic, volatileQos.raw(), nullptr);
    const dds_entity_t writer = dds_create_writer(pp, topic, volatileQos.raw(), nullptr);
    // A second writer that only registers instance 2, which keeps the handle in use while the
    // reader's own record of the instance is dropped and built again.
    const dds_entity_t holder = dds_create_writer(pp, topic, volatileQos.raw(), nullptr);
    ASSERT_GT(reader, 0);
    ASSERT_GT(writer, 0);
    ASSERT_GT(holder, 0);
    // The parts of a sample info checked below: view state, instance state, how often the instance
    // had come back after a dispose when the sample arrived, and how many generations the sample
    // lies behind the latest.
    struct Seen {
        bool isNew;
        bool isAlive;
        uint32_t disposed;
        uint32_t rank;
        dds_instance_handle_t handle;
    };
    // Takes up to max samples into memory of its own instead of a loan. The structs are zeroed
    // first because the core may reuse or free pointers it finds in them. If the take fails, n is
    // negative, the loop does not run, and the caller's size check fails.
    const auto take = [&](int32_t max) {
        std::vector<pelmo_test_Keyed> samples(static_cast<std::size_t>(max));
        std::vector<void*> buffers;
        for (auto& sample : samples) {
            sample = pelmo_test_Keyed{};
            buffers.push_back(&sample);
        }
        std::vector<dds_sample_info_t> infos(samples.size());
        const int32_t n = dds_take(reader, buffers.data(), infos.data(), samples.size(), static_cast<uint32_t>(max));
        std::vector<Seen> seen;
        for (int32_t i = 0; i < n; ++i) {
            const dds_sample_info_t& info = infos[static_cast<std::size_t>(i)];
            seen.push_back({info.view_state == DDS_VST_NEW,
                            info.instance_state == DDS_IST_ALIVE, info.disposed_generation_count,
                            info.absolute_generation_rank, info.instance_handle});
            // Frees the strings and sequences that the core allocated, but not the struct, which
            // belongs to the vector.
            dds_sample_free(&samples[static_cast<std::size_t>(i)], &pelmo_test_Keyed_desc, DDS_FREE_CONTENTS);
        }
        return seen;
    };
    const auto write = [&](int32_t id) {
        pelmo_test_Keyed sample{};
        sample.id = id;
        ASSERT_EQ(dds_write(writer, &sample), DDS_RETCODE_OK);
    };

    write(1);
    write(1);
    std::vector<Seen> seen = take(8);
    ASSERT_EQ(seen.size(), 2u);
    // The view state describes the instance at the time of the take, so both samples count as new,
    // not just the first.
    EXPECT_TRUE(seen[0].isNew && seen[1].isNew);
    write(1);
    seen = take(8);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].isNew);
    // back after a removal, with a sample of its earlier life still untaken
    write(1);
    pelmo_test_Keyed one{};
    one.id = 1;
    ASSERT_EQ(dds_dispose(writer, &one), DDS_RETCODE_OK);
    write(1);
    seen = take(8);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].isNew && seen[1].isNew);
    // The rank is the distance to the latest generation: the first sample was written at count 0
    // and the second at count 1, so the ranks are 1 - 0 = 1 and 1 - 1 = 0.
    EXPECT_EQ(seen[0].disposed, 0u);
    EXPECT_EQ(seen[0].rank, 1u);
    EXPECT_EQ(seen[1].disposed, 1u);
    EXPECT_EQ(seen[1].rank, 0u);
    // freed once its last sample is taken, and made again under the handle the other writer holds
    pelmo_test_Keyed two{};
    two.id = 2;
    dds_instance_handle_t held = DDS_HANDLE_NIL;
    // Has to come before the writer unregisters below; without another holder the handle could be
    // given up along with the instance.
    ASSERT_EQ(dds_register_instance(holder, &held, &two), DDS_RETCODE_OK);
    write(2);
    ASSERT_EQ(dds_unregister_instance(writer, &two), DDS_RETCODE_OK);
    // The data sample was still untaken when the writer unregistered, so one sample comes back and
    // already shows the instance as no longer alive. Taking it leaves the reader nothing to keep
    // of the instance.
    seen = take(8);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].isAlive);
    const dds_instance_handle_t before = seen[0].handle;
    write(2);
    seen = take(8);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].isNew);
    // An instance that the reader had kept would count this return, as instance 1 did with 1
    // above. Count 0 under the same handle shows a record made anew, so a handle alone does not
    // identify a life.
    EXPECT_EQ(seen[0].disposed, 0u);
    EXPECT_EQ(seen[0].rank, 0u);
    EXPECT_EQ(seen[0].handle, before);
    dds_delete(topic);
}

// A reader's own removal holds the key members as the core's key-only sample of the instance
// does, and nothing else.
TEST_F(DdsLayer, AKeyCopyHoldsWhatTheCoresKeyOnlySampleHolds)
{
    const dds_entity_t topic = dds_create_topic(participant.core()->handle(), &pelmo_test_EveryKey_desc,
                                                "EveryKeyCopyTopic", volatileQos.raw(), nullptr);
    ASSERT_GT(topic, 0);
    const dds_entity_t writer = dds_create_writer(participant.core()->handle(), topic, volatileQos.raw(), nullptr);
    ASSERT_GT(writer, 0);
    const dds::detail::InstanceKey key(pelmo_test_EveryKey_desc);
    const auto textOf = [](const char* s) { return std::string(s != nullptr ? s : ""); };
    // A null name is included because C samples may hold one, and the copy has to deal with it
    // just as the core does.
    for (const char* name : {"station-7", "", static_cast<const char*>(nullptr)}) {
        pelmo_test_EveryKey written{};
        written.name = const_cast<char*>(name);
        std::strncpy(written.code, "1234567", sizeof written.code - 1);
        written.small = -3;
        written.byte = 250;
        written.flag = true;
        written.wide = int64_t(1) << 40;
        written.shade = pelmo_test_Dark;
        // Not part of the key and deliberately not 0, so a copy of the whole struct would be
        // noticed by the check of val below.
        written.val = 99;
        dds_instance_handle_t handle = DDS_HANDLE_NIL;
        ASSERT_EQ(dds_register_instance(writer, &handle, &written), DDS_RETCODE_OK);
        pelmo_test_EveryKey ofCore{};
        // The core's own key-only sample is the reference that the copy is compared with, member
        // by member.
        ASSERT_EQ(dds_instance_get_key(writer, handle, &ofCore), DDS_RETCODE_OK);
        pelmo_test_EveryKey copied{};
        key.copy(&written, &copied);
        // Compared as text because a null pointer and an empty string mean the same here, and the
        // two sides may differ in which they hold.
        EXPECT_EQ(textOf(copied.name), textOf(ofCore.name));
        EXPECT_STREQ(copied.code, ofCore.code);
        EXPECT_EQ(copied.small, ofCore.small);
        EXPECT_EQ(copied.byte, ofCore.byte);
        EXPECT_EQ(copied.flag, ofCore.flag);
        EXPECT_EQ(copied.wide, ofCore.wide);
        EXPECT_EQ(copied.shade, ofCore.shade);
        EXPECT_EQ(copied.val, 0);
        EXPECT_EQ(ofCore.val, 0);
        // The core allocated the strings in ofCore, so its contents are released through the core
        // on each round.
        dds_sample_free(&ofCore, &pelmo_test_EveryKey_desc, DDS_FREE_CONTENTS);
    }
    dds_delete(topic);
}

TEST(DdsInstanceKey, KeylessTypesHaveOneKeyAndNestedKeysAreRefused)
{
    // PropertyType has no key members, so all its samples belong to one instance.
    const dds::detail::InstanceKey keyless(pelmo_test_PropertyType_desc);
    EXPECT_TRUE(keyless.isKeyless());
    // The constructor itself refuses a nested key, so the failure appears when the key is set up
    // and not later, while samples are being compared.
    EXPECT_THROW(dds::detail::InstanceKey{pelmo_test_NestedKey_desc}, dds::core::Exception);
}
