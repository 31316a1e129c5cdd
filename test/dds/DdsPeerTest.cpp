/*
 * Checks in two processes what one DDS participant sees of another: samples written before a
 * reader existed, the end of a killed writer's instances, and writes that throw. Each test starts
 * a peer by its role name and follows it through the lines it prints, so topic names and printed
 * texts must agree on both sides. Both processes build their entities from the same struct, which
 * keeps domain and QoS equal.
 */
#include "KitQos.hpp"
#include "LayerTestTypes.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <pelmo/dds/core/Exception.hpp>
#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/idls/vendor/ActorInfo.hpp>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <thread>

namespace {

using pelmo_intern::ActorInfo;
using pelmo_test::Keyed;
using dds::sub::status::InstanceState;

// What both processes create: one participant on the program's domain with a publisher and
// a subscriber in the default partition.
struct Endpoints {
    // Declared first because the publisher and subscriber are constructed from it; members are
    // destroyed in reverse, so it also goes last.
    dds::domain::DomainParticipant participant{static_cast<uint32_t>(pelmo::test::testDomain())};
    dds::pub::Publisher publisher{participant};
    dds::sub::Subscriber subscriber{participant};
    dds::core::Qos volatileQos = pelmo::test::kitEntityQos(false);
    dds::core::Qos lateJoinQos = pelmo::test::kitEntityQos(true);
};

}  // namespace

// Announces two actors on the transient-local actor-information topic, then stays until killed.
PELMO_PEER_ROLE(actorWriter)
{
    Endpoints e;
    dds::topic::Topic<ActorInfo> topic(e.participant, "pelmo_intern_ActorInfo", e.lateJoinQos);
    dds::pub::DataWriter<ActorInfo> writer(e.publisher, topic, e.lateJoinQos);
    writer.write(pelmo_test::sampleActorInfo("peer-1"));
    writer.write(pelmo_test::sampleActorInfo("peer-2"));
    // Printed before any match is awaited: the test makes its reader only after this line, so the
    // samples must come from what the writer kept. The flush matters too, as a killed process
    // never empties its buffer.
    std::cout << "written" << std::endl;
    if (pelmo::test::waitUntil([&] { return writer.publication_matched_status().current_count() > 0; })) {
        std::cout << "matched" << std::endl;
    }
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

// Prints every sample it takes until the one with id 4, then ends.
PELMO_PEER_ROLE(keyedReader)
{
    Endpoints e;
    dds::topic::Topic<Keyed> topic(e.participant, "PeerBounds", e.volatileQos);
    dds::sub::DataReader<Keyed> reader(e.subscriber, topic, e.volatileQos);
    if (pelmo::test::waitUntil([&] { return reader.subscription_matched_status().current_count() > 0; })) {
        std::cout << "matched" << std::endl;
    }
    bool done = false;
    pelmo::test::waitUntil([&] {
        for (const auto& s : reader.take()) {
            std::cout << "got " << s.data().id << " " << s.data().label << " " << s.data().properties.size() << std::endl;
            // Stays true once set, and the rest of the batch is still printed, so a sample taken
            // along with id 4 shows up as well.
            done = done || s.data().id == 4;
        }
        return done;
    });
    // A wait that ran out without id 4 ends the process with 1.
    return done ? 0 : 1;
}

namespace {

// GoogleTest builds a new fixture for each test, so each has its own participant.
class DdsPeer : public ::testing::Test, protected Endpoints {
};

TEST_F(DdsPeer, LateJoinerInAnotherProcessGetsTheAnnouncementsAndTheirEnd)
{
    pelmo::test::PeerProcess peer("actorWriter");
    ASSERT_TRUE(peer.waitForLine("written"));

    dds::topic::Topic<ActorInfo> topic(participant, "pelmo_intern_ActorInfo", lateJoinQos);
    dds::sub::DataReader<ActorInfo> reader(subscriber, topic, lateJoinQos);
    // Keyed by actor id and filled over several takes: a repeated sample overwrites its entry, so
    // size 2 means two different actors.
    std::map<std::string, ActorInfo> received;
    ASSERT_TRUE(pelmo::test::waitUntil([&] {
        for (const auto& s : reader.take()) {
            EXPECT_TRUE(s.info().valid());
            received[s.data().actorId()] = s.data();
        }
        return received.size() == 2;
    }));
    EXPECT_EQ(received["peer-1"], pelmo_test::sampleActorInfo("peer-1"));
    EXPECT_EQ(received["peer-2"], pelmo_test::sampleActorInfo("peer-2"));
    EXPECT_TRUE(peer.waitForLine("matched"));
    EXPECT_EQ(reader.subscription_matched_status().current_count(), 1);

    // a writer that goes away without disposing leaves its instances without writers
    peer.kill();
    std::map<std::string, InstanceState> ended;
    EXPECT_TRUE(pelmo::test::waitUntil([&] {
        for (const auto& s : reader.take()) {
            EXPECT_FALSE(s.info().valid());
            // Keeps the first state seen for each actor; later ones are ignored.
            ended.emplace(s.data().actorId(), s.info().state().instance_state());
        }
        return ended.size() == 2;
    }));
    // Cyclone's writers dispose what they unregister by default, and a lost writer counts as
    // unregistering, so the instances end disposed rather than without writers
    for (const auto& [id, state] : ended) {
        // The mask covers both disposed and without writers, so either end passes.
        EXPECT_NE(state.mask() & InstanceState::not_alive_mask().mask(), 0u) << id;
    }
    // The loop above would pass on an empty map.
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_EQ(reader.subscription_matched_status().current_count(), 0);
}

TEST_F(DdsPeer, FailedWriteSendsNothingToAnotherProcess)
{
    pelmo::test::PeerProcess peer("keyedReader");
    dds::topic::Topic<Keyed> topic(participant, "PeerBounds", volatileQos);
    dds::pub::DataWriter<Keyed> writer(publisher, topic, volatileQos);
    ASSERT_TRUE(peer.waitForLine("matched"));
    // The peer's line proves only the reader's side of the match; the writer needs its own before
    // it writes.
    ASSERT_TRUE(pelmo::test::waitUntil([&] { return writer.publication_matched_status().current_count() == 1; }));

    // Each failing write strains one member: nine characters here, two elements next, against four
    // and one in the write that succeeds.
    EXPECT_THROW(writer.write(Keyed{1, "123456789", {}, {}, {}}), dds::core::Exception);
    EXPECT_THROW(writer.write(Keyed{2, "", {1, 2}, {}, {}}), dds::core::Exception);
    writer.write(Keyed{4, "fits", {3}, {{"p", {1.0}}, {"q", {}}}, {"a"}});
    EXPECT_EQ(peer.waitForExit(), 0);
    // The final 2 counts the properties p and q. Had the first write leaked, a line "got 1
    // 123456789 0" would break the equality.
    EXPECT_EQ(peer.lines(), (std::vector<std::string>{"matched", "got 4 fits 2"}));
}

}  // namespace
