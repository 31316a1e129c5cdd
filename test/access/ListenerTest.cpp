/*
 * Checks how the reader and writer listeners turn DDS status events into a connection state and
 * warning or debug lines. The fixture tests let real readers and writers meet, so they wait for a
 * match or a log line before judging the rest. The remaining tests fill status structs by hand and
 * pass them straight to a listener together with a null reader or writer, so no discovery or
 * timing is involved. There the log object is built ahead of the event it has to record.
 */
#include "AccessFixture.hpp"

#include "pelmo/access/ListenerRead.hpp"
#include "pelmo/access/ListenerWrite.hpp"
#include "pelmo/dds/core/policy/CorePolicy.hpp"

using namespace access_test;
using pelmo::utils::log::Level;
using pelmo::test::waitUntil;

namespace {

using ListenerTest = AccessFixture;

std::shared_ptr<pelmo::access::Writer<ReportState>> writerOf(pelmo::access::TopicPoolWrite& pool)
{
    return pool.writer<ReportState>();
}

TEST_F(ListenerTest, ConnectionStateFollowsTheMatchCountAcrossTwoWriters)
{
    auto& reads = readPool();
    reads.createTopicRead<ReportState>({}, {});
    auto reader = readerOf<ReportState>(reads);
    ASSERT_NE(reader, nullptr);
    // No writer has been made yet, so the state has to start out unconnected.
    EXPECT_FALSE(reader->connectState().isConnected());

    // Two separate pools, so that the writers of one can be closed while the other's stays
    // matched.
    auto& first = writePool();
    auto& second = writePool();
    auto firstWriter = writerOf(first);
    auto secondWriter = writerOf(second);
    // Discovery runs in the background, so the count is polled. A failure ends the test here,
    // because the steps below count down from two.
    ASSERT_TRUE(waitUntil([&] { return reader->ddsReader().subscription_matched_status().current_count() == 2; }));
    EXPECT_TRUE(reader->connectState().isConnected());
    EXPECT_TRUE(firstWriter->connectState().isConnected());
    EXPECT_TRUE(secondWriter->connectState().isConnected());
    EXPECT_TRUE(m_log.has(Level::Debug, {"Subscription matched: ", "VendorData::M_Test::IClient::ReportState", "1"}));
    EXPECT_TRUE(m_log.has(Level::Debug, {"Publication matched: ", "status.current_count()", "==", "1"}));

    // The remaining writer keeps the reader connected.
    firstWriter.reset();
    // The test gives up its own share of the writer before the pool closes it.
    first.closeWriters();
    // The count falls from 2 to 1. A state that dropped on every lost match, rather than at zero,
    // would fail the next check.
    ASSERT_TRUE(waitUntil([&] { return reader->ddsReader().subscription_matched_status().current_count() == 1; }));
    EXPECT_TRUE(reader->connectState().isConnected());

    secondWriter.reset();
    second.closeWriters();
    // The last match goes, 1 to 0, and now the state must fall.
    EXPECT_TRUE(waitUntil([&] { return !reader->connectState().isConnected(); }));
}

TEST_F(ListenerTest, APartitionOnlyMismatchLogsNothingAndNeverConnects)
{
    auto& reads = readPool("P1");
    reads.createTopicRead<ReportState>({}, {});
    auto reader = readerOf<ReportState>(reads);
    auto stranger = writerOf(writePool("P2"));
    // A matching writer created afterwards: once it is matched, the stranger has been seen.
    auto partner = writerOf(writePool("P1"));
    ASSERT_TRUE(waitUntil([&] { return partner->connectState().isConnected(); }));

    EXPECT_FALSE(stranger->connectState().isConnected());
    // Exactly one: the partner in P1 counts, the stranger in P2 does not.
    EXPECT_EQ(reader->ddsReader().subscription_matched_status().current_count(), 1);
    // That a line is absent proves something only after the wait above, when both writers have
    // been discovered.
    EXPECT_EQ(m_log.count(Level::Warn, {"Incompatible QoS"}), 0u);
}

TEST_F(ListenerTest, AForeignWriterThatOffersLessIsReportedByTheReaderAndNeverMatches)
{
    auto& reads = readPool("P1");
    reads.createTopicRead<ReportState>({}, {});
    auto topic = reads.topicPool().topic<ReportState>();
    auto reader = topic->reader();

    // Built on the fixture's participant without a pool, but in the reader's partition P1, so that
    // reliability is left as the one mismatch.
    dds::pub::Publisher publisher(m_participant.domainParticipant(),
                                  dds::pub::qos::PublisherQos() << dds::core::policy::Partition("P1"));
    // Best effort where the kit's reader requires reliable delivery; all else as the kit's.
    dds::pub::qos::DataWriterQos bestEffort;
    bestEffort << dds::core::policy::DataRepresentation({dds::core::policy::DataRepresentationId::XCDR2})
               << dds::core::policy::Durability::TransientLocal() << dds::core::policy::Reliability::BestEffort();
    dds::pub::DataWriter<ReportState> foreign(publisher, topic->ddsTopic(), bestEffort);

    // The warning comes from a listener callback after discovery, hence a wait instead of a single
    // look. Once it is there the pairing has been judged, and the unconnected state below is a
    // result rather than a test that looked too early.
    EXPECT_TRUE(m_log.waitFor(Level::Warn, {"Reader: Incompatible QoS requested: (", "11", "): ",
                                            "DDS_RELIABILITY_QOS_POLICY_ID", ", ",
                                            "VendorData::M_Test::IClient::ReportState", ", count="}));
    EXPECT_FALSE(reader->connectState().isConnected());
    foreign.close();
}

// The status events that only log, driven straight into the listeners.
struct QosCase {
    // Placed in last_policy_id of both the requested and the offered status.
    uint32_t policyId;
    // When false, neither listener may write an incompatibility warning, and policyName is not
    // looked at.
    bool logged;
    const char* policyName;
};

// Needs no participant, since the listeners are called directly; each case gets a log object of
// its own.
class IncompatibleQosLines : public ::testing::TestWithParam<QosCase> {
protected:
    LogLines m_log;
};

TEST_P(IncompatibleQosLines, AreLoggedWithThePolicyAndASignedChangeExceptForThePartition)
{
    const QosCase c = GetParam();
    // One state shared by both listeners, so a single check at the end covers the two.
    auto state = std::make_shared<pelmo::access::ConnectState>("n", "m", "t");
    pelmo::access::ListenerRead<ReportState> readListener(state);
    pelmo::access::ListenerWrite<ReportState> writeListener(state);
    dds::sub::DataReader<ReportState> nilReader(dds::core::null);
    dds::pub::DataWriter<ReportState> nilWriter(dds::core::null);

    // Zeroed first, then given a total distinct from its change, 3 against 1, so the log checks
    // can tell the two numbers apart.
    dds_requested_incompatible_qos_status_t requested{};
    requested.total_count = 3;
    requested.total_count_change = 1;
    requested.last_policy_id = c.policyId;
    readListener.on_requested_incompatible_qos(nilReader, dds::core::status::RequestedIncompatibleQosStatus(requested));
    dds_offered_incompatible_qos_status_t offered{};
    offered.total_count = 3;
    offered.total_count_change = 1;
    offered.last_policy_id = c.policyId;
    writeListener.on_offered_incompatible_qos(nilWriter, dds::core::status::OfferedIncompatibleQosStatus(offered));

    // The silent case ends here; a single count covers the requested and the offered callback.
    if (!c.logged) {
        EXPECT_EQ(m_log.count(Level::Warn, {"Incompatible QoS"}), 0u);
        return;
    }
    const std::string id = std::to_string(c.policyId);
    // The total 3 has to come before the signed change +1, as the pieces are given in the order of
    // the line.
    EXPECT_TRUE(m_log.has(Level::Warn, {"Reader: Incompatible QoS requested: (", id, c.policyName,
                                        "VendorData::M_Test::IClient::ReportState", "count=", "3", "(", "+1", ")"}));
    EXPECT_TRUE(m_log.has(Level::Warn, {"Writer: Incompatible QoS offered: (", id, c.policyName, "count=", "3", "+1"}));
    // Incompatibility is reported but must leave the connection state alone.
    EXPECT_FALSE(state->isConnected());
}

// Policy 10 is the partition, where a mismatch is an ordinary way to keep endpoints apart; the
// other two must be named.
INSTANTIATE_TEST_SUITE_P(Policies, IncompatibleQosLines,
                         ::testing::Values(QosCase{10, false, ""},
                                           QosCase{11, true, "DDS_RELIABILITY_QOS_POLICY_ID"},
                                           QosCase{2, true, "DDS_DURABILITY_QOS_POLICY_ID"}));

TEST(ListenerEvents, ARejectedSampleIsLoggedOnlyWithARealReason)
{
    LogLines log;
    auto state = std::make_shared<pelmo::access::ConnectState>("n", "m", "t");
    pelmo::access::ListenerRead<ReportState> listener(state);
    dds::sub::DataReader<ReportState> nilReader(dds::core::null);

    // A status can arrive with no rejection behind it, and that one must stay silent.
    dds_sample_rejected_status_t notRejected{};
    notRejected.last_reason = DDS_NOT_REJECTED;
    listener.on_sample_rejected(nilReader, dds::core::status::SampleRejectedStatus(notRejected));
    EXPECT_EQ(log.count(Level::Warn, {"on_sample_rejected"}), 0u);

    dds_sample_rejected_status_t bySamples{};
    bySamples.last_reason = DDS_REJECTED_BY_SAMPLES_LIMIT;
    listener.on_sample_rejected(nilReader, dds::core::status::SampleRejectedStatus(bySamples));
    // The reason is logged as a bit mask, so the expected text comes from the same conversion; the
    // length check confirms one character for each of 32 bits.
    const std::string bits = dds::core::status::SampleRejectedState::rejected_by_samples_limit().to_string();
    EXPECT_EQ(bits.size(), 32u);
    EXPECT_TRUE(log.has(Level::Warn, {"on_sample_rejected ", bits}));
}

TEST(ListenerEvents, TheMatchedCallbacksAreTheOnlyOnesThatMoveTheState)
{
    LogLines log;
    auto state = std::make_shared<pelmo::access::ConnectState>("n", "m", "t");
    pelmo::access::ListenerWrite<ReportState> listener(state);
    dds::pub::DataWriter<ReportState> nilWriter(dds::core::null);

    dds_publication_matched_status_t matched{};
    // Any count above zero means connected; 2 also shows that the state does not depend on a count
    // of exactly one.
    matched.current_count = 2;
    listener.on_publication_matched(nilWriter, dds::core::status::PublicationMatchedStatus(matched));
    EXPECT_TRUE(state->isConnected());
    // These two callbacks run while the state is connected, so a wrong reset would show in the
    // check after them.
    listener.on_liveliness_lost(nilWriter, dds::core::status::LivelinessLostStatus());
    listener.on_offered_deadline_missed(nilWriter, dds::core::status::OfferedDeadlineMissedStatus());
    EXPECT_TRUE(state->isConnected());
    EXPECT_TRUE(log.has(Level::Warn, {"liveliness lost"}));
    EXPECT_TRUE(log.has(Level::Warn, {"on_offered_deadline_missed"}));

    // The same struct is used again with the count at zero, which must undo the connection.
    matched.current_count = 0;
    listener.on_publication_matched(nilWriter, dds::core::status::PublicationMatchedStatus(matched));
    EXPECT_FALSE(state->isConnected());
}

}  // namespace
