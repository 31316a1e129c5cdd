#include "ActorInfoRecord.hpp"
#include "LogText.hpp"
#include "RegistryNode.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include <dds/dds.h>
#include <pelmo/idls/vendor/ActorInfo.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using pelmo::test::actorRecord;
using pelmo::test::RegistryNode;
using pelmo::test::waitUntil;

// A reader that knows nothing of the kit: the C API on the plain topic name in the default
// partition, late-joining like the kit's own readers.
class RawActorInfoReader {
public:
    explicit RawActorInfoReader(int domain)
    {
        m_participant = dds_create_participant(static_cast<dds_domainid_t>(domain), nullptr, nullptr);
        dds_qos_t* qos = dds_create_qos();
        dds_qset_reliability(qos, DDS_RELIABILITY_RELIABLE, DDS_INFINITY);
        dds_qset_durability(qos, DDS_DURABILITY_TRANSIENT_LOCAL);
        dds_qset_history(qos, DDS_HISTORY_KEEP_ALL, 1);
        m_topic = dds_create_topic(m_participant, &pelmo_intern_ActorInfo_desc, "pelmo_intern_ActorInfo", qos, nullptr);
        m_reader = dds_create_reader(m_participant, m_topic, qos, nullptr);
        dds_delete_qos(qos);
    }
    ~RawActorInfoReader() { dds_delete(m_participant); }

    bool valid() const { return m_participant > 0 && m_topic > 0 && m_reader > 0; }

    // The actor id of the next valid sample, or "" when none is there.
    std::string takeActorId()
    {
        void* samples[1] = {nullptr};
        dds_sample_info_t info[1];
        std::string id;
        if (dds_take(m_reader, samples, info, 1, 1) == 1 && info[0].valid_data) {
            id = static_cast<pelmo_intern_ActorInfo*>(samples[0])->actorId;
        }
        if (samples[0] != nullptr) {
            dds_return_loan(m_reader, samples, 1);
        }
        return id;
    }

private:
    dds_entity_t m_participant = 0;
    dds_entity_t m_topic = 0;
    dds_entity_t m_reader = 0;
};

TEST(ActorInfoTopic, AnnouncementsReachEveryRegistryOfTheDomainTheirOwnIncluded)
{
    const int domain = pelmo::test::testDomain();
    RegistryNode a(domain);
    RegistryNode b(domain);

    // the announced domain is not the caretaker's: the entry carries the caretaker's
    pelmo_intern::ActorInfo record = actorRecord("a-1", "M_Camera", true, "front-left", "", 1, 3);
    a.writer.write(record);
    ASSERT_TRUE(waitUntil([&] { return a.has("a-1") && b.has("a-1"); }));
    EXPECT_TRUE(b.db.hasService("M_Camera", domain, "front-left"));
    EXPECT_EQ(b.db.findActorInfo("a-1").front().config.domain, domain);

    record.isWriting(true);
    record.openWriters({"ReportStatus"});
    a.writer.write(record);
    ASSERT_TRUE(waitUntil([&] { return b.has("a-1") && b.db.findActorInfo("a-1").front().isWriting; }));

    a.writer.dispose(record);
    ASSERT_TRUE(waitUntil([&] { return !a.has("a-1") && !b.has("a-1"); }));
}

TEST(ActorInfoTopic, TravelsOnItsSimpleNameInTheDefaultPartition)
{
    const int domain = pelmo::test::testDomain();
    RegistryNode a(domain);
    a.writer.write(actorRecord("a-7", "M_Camera", true, "some service"));

    RawActorInfoReader raw(domain);
    ASSERT_TRUE(raw.valid());
    std::string id;
    ASSERT_TRUE(waitUntil([&] {
        id = raw.takeActorId();
        return !id.empty();
    }));
    EXPECT_EQ(id, "a-7");
}

TEST(ActorInfoTopic, DisposingARecordNeverWrittenOnlyLogsAnError)
{
    RegistryNode a(pelmo::test::testDomain());
    pelmo::test::LogCapture log;
    EXPECT_NO_THROW(a.writer.dispose(actorRecord("never-written", "M_Camera", true, "front")));
    EXPECT_TRUE(log.contains("Tried to remove object")) << pelmo::test::logText(log);
}

TEST(ActorInfoTopic, ActorsLeaveWhenTheirWriterGoes)
{
    const int domain = pelmo::test::testDomain();
    RegistryNode b(domain);
    auto a = std::make_unique<RegistryNode>(domain);
    a->writer.write(actorRecord("a-1", "M_Camera", true, "front"));
    a->writer.write(actorRecord("a-2", "M_Camera", false, "front", "a-2"));
    ASSERT_TRUE(waitUntil([&] { return b.has("a-1") && b.has("a-2"); }));

    a.reset();
    ASSERT_TRUE(waitUntil([&] { return !b.has("a-1") && !b.has("a-2"); }));
    // the client's name outlives it, for samples it sent before it went
    EXPECT_EQ(b.db.clientActorId2clientName("a-2"), "a-2");
}

TEST(ActorInfoTopic, LateJoinerEndsWithTheNewestRecord)
{
    const int domain = pelmo::test::testDomain();
    RegistryNode a(domain);
    for (const char* version : {"v1", "v2", "v3"}) {
        a.writer.write(actorRecord("a-1", "M_Camera", false, "front", version));
    }
    a.writer.write(actorRecord("a-2", "M_Camera", false, "front", "marker"));

    RegistryNode late(domain);
    ASSERT_TRUE(waitUntil([&] { return late.has("a-2") && late.clientNameOf("a-1") == "v3"; }));
    // a sample written now is taken after everything the late joiner was handed on joining
    a.writer.write(actorRecord("a-3", "M_Camera", false, "front", "sync"));
    ASSERT_TRUE(waitUntil([&] { return late.has("a-3"); }));
    EXPECT_EQ(late.clientNameOf("a-1"), "v3");
}

TEST(ActorInfoCaretaker, AfterCloseTheRegistryStaysAsItWas)
{
    const int domain = pelmo::test::testDomain();
    RegistryNode a(domain);
    RegistryNode closed(domain);
    RegistryNode witness(domain);

    a.writer.write(actorRecord("a-1", "M_Camera", true, "front"));
    ASSERT_TRUE(waitUntil([&] { return closed.has("a-1") && witness.has("a-1"); }));

    closed.caretaker.close();
    closed.caretaker.close();
    a.writer.write(actorRecord("a-2", "M_Camera", true, "rear"));
    a.writer.dispose(actorRecord("a-1", "M_Camera", true, "front"));
    ASSERT_TRUE(waitUntil([&] { return witness.has("a-2") && !witness.has("a-1"); }));
    EXPECT_TRUE(closed.has("a-1"));
    EXPECT_FALSE(closed.has("a-2"));
}

TEST(ActorInfoCaretaker, WithoutInitThereIsNoReaderAndCloseDoesNothing)
{
    const int domain = pelmo::test::testDomain();
    RegistryNode a(domain);
    pelmo::test::FakeLocalServices local;
    pelmo::actors::ActorInfoDb db(local);
    pelmo::actors::ActorInfoDbCaretaker idle(db);
    idle.close();

    RegistryNode witness(domain);
    a.writer.write(actorRecord("a-1", "M_Camera", true, "front"));
    ASSERT_TRUE(waitUntil([&] { return witness.has("a-1"); }));
    EXPECT_TRUE(db.findActorInfo("a-1").empty());
}

TEST(ActorInfoCaretaker, EverySampleOfATakeReachesTheRegistryAfterOneThrew)
{
    const int domain = pelmo::test::testDomain();
    RegistryNode a(domain);
    RegistryNode b(domain);
    pelmo::test::LogCapture log;

    // written back to back so that they tend to be taken together
    a.writer.write(actorRecord("a-1", "M_Camera", true, "bad*name"));
    a.writer.write(actorRecord("a-2", "M_Camera", true, "good"));
    a.writer.write(actorRecord("a-3", "M_Camera", false, "good", "a-3"));
    a.writer.dispose(actorRecord("a-3", "M_Camera", false, "good", "a-3"));
    a.writer.write(actorRecord("a-4", "M_Camera", true, "last"));

    ASSERT_TRUE(waitUntil([&] { return b.has("a-4"); }));
    EXPECT_TRUE(b.has("a-1"));
    EXPECT_TRUE(b.has("a-2"));
    EXPECT_FALSE(b.has("a-3"));
    EXPECT_EQ(b.db.clientActorId2clientName("a-3"), "a-3");
    EXPECT_TRUE(log.contains("ServiceName \"bad*name\" is invalid. Expected characters [a-zA-Z0-9_]")) << pelmo::test::logText(log);
}

}  // namespace
