/*
 * Exercises a topic's creation, the refusal of a bad name, and the ownership between a topic and
 * its reader and writer. A reader is built from the topic and then handed back to it, so topic and
 * test each hold a share of it. Log checks go through the fixture's capture, and samples arrive
 * once the fixture's dispatcher has been started.
 */
#include "AccessFixture.hpp"

#include "pelmo/access/Topic.hpp"

#include <stdexcept>

using namespace access_test;
using pelmo::utils::log::Level;

namespace {

using TopicTest = AccessFixture;

// Only the topic name varies between tests. The module and type parts are passed separately and
// are not derived from it.
std::shared_ptr<pelmo::access::Topic<ReportState>> makeTopic(pelmo::access::Participant& participant,
                                                               const std::string& name)
{
    return std::make_shared<pelmo::access::Topic<ReportState>>(participant.domainParticipant(), name,
                                                                "M_Test::IClient", "ReportState",
                                                                dds::topic::qos::TopicQos());
}

TEST_F(TopicTest, ANewTopicHasNeitherReaderNorWriterAndClosingChangesNothing)
{
    auto topic = makeTopic(m_participant, "plain_topic");
    EXPECT_TRUE(m_log.has(Level::Info, {"Created topic: ", "plain_topic"}));
    EXPECT_EQ(topic->topicName(), "plain_topic");
    EXPECT_EQ(topic->topicNameModule(), "M_Test::IClient");
    EXPECT_EQ(topic->topicNameTopic(), "ReportState");
    EXPECT_STREQ(topic->typeName(), "VendorData::M_Test::IClient::ReportState");
    EXPECT_FALSE(topic->hasReader());
    EXPECT_FALSE(topic->hasWriter());

    // With nothing attached the three calls must be harmless, yet both close calls still write
    // their debug line with the type name.
    topic->unloadReader();
    topic->closeReader();
    topic->closeWriter();
    EXPECT_FALSE(topic->hasReader());
    EXPECT_FALSE(topic->hasWriter());
    EXPECT_TRUE(m_log.has(Level::Debug, {"closeReader (", "VendorData::M_Test::IClient::ReportState", ")"}));
    EXPECT_TRUE(m_log.has(Level::Debug, {"closeWriter (", "VendorData::M_Test::IClient::ReportState", ")"}));
}

TEST_F(TopicTest, ARejectedTopicLogsFatalAndThrowsTheBindingsText)
{
    try {
        // The constructor is expected to throw. If it does not, FAIL records the failure and
        // returns from the test at once.
        makeTopic(m_participant, "no spaces allowed");
        FAIL() << "the topic was created";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        EXPECT_FALSE(text.empty());
        // The fatal entry must carry the same text as the exception, so log and caller report one
        // cause.
        EXPECT_TRUE(m_log.has(Level::Fatal, {"construction Topic ", "no spaces allowed", " failed: ", text}));
    }
    EXPECT_FALSE(m_log.has(Level::Info, {"Created topic: ", "no spaces allowed"}));
}

TEST_F(TopicTest, ClosingTheReaderOnlyDropsTheTopicsHold)
{
    auto topic = makeTopic(m_participant, "held_topic");
    Received received;
    auto reader = std::make_shared<pelmo::access::Reader<ReportState>>(
        m_dispatcher, topic, dds::sub::qos::DataReaderQos(), dds::sub::qos::SubscriberQos(),
        received.data<ReportState>(), nullptr);
    topic->setReader(reader);
    ASSERT_TRUE(topic->hasReader());
    // This releases the topic's share only; the local pointer keeps the reader alive for the sends
    // below.
    topic->closeReader();
    EXPECT_FALSE(topic->hasReader());

    // Still alive and delivering through the holder that kept it.
    startDispatcher();
    auto writer = std::make_shared<pelmo::access::Writer<ReportState>>(topic, dds::pub::qos::DataWriterQos(),
                                                                       dds::pub::qos::PublisherQos());
    // Under the default volatile durability a sample written before reader and writer have matched
    // may never arrive, so the test waits for the connection first.
    ASSERT_TRUE(pelmo::test::waitUntil([&] { return writer->connectState().isConnected(); }));
    writer->send(ReportState{1, 2}, false);
    EXPECT_TRUE(received.waitForSize(1));

    // Reader and writer may outlive their topic object.
    topic.reset();
    writer->send(ReportState{1, 3}, false);
    // The count is cumulative: reaching 2 shows that the sample sent after the reset arrived too.
    EXPECT_TRUE(received.waitForSize(2));
}

}  // namespace
