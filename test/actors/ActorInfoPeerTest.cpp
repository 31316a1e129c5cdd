#include "ActorInfoRecord.hpp"
#include "LogText.hpp"
#include "PeerProcess.hpp"
#include "RegistryNode.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"
#include "pelmo/utils/system.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

namespace {

using pelmo::actors::ActorConfiguration;
using pelmo::test::actorRecord;
using pelmo::test::PeerProcess;
using pelmo::test::RegistryNode;
using pelmo::test::waitUntil;

const std::string kTwiceWarning = "service twice ignored - local process not accountable for it:";

[[noreturn]] void stayUntilKilled()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

}  // namespace

// The id of an actor a peer announces: its own process id in it, so that the records of
// peers of earlier tests or runs, which may linger until their lease ends, never match.
static std::string peerActorId(const std::string& prefix, int pid)
{
    return prefix + "-" + std::to_string(pid);
}

// Announces one M_Camera service (args: id prefix, service name) and reports a duplicate
// warning of its own registry with the line "warned".
PELMO_PEER_ROLE(announcer)
{
    pelmo::test::LogCapture log;
    RegistryNode node(pelmo::test::testDomain());
    pelmo_intern::ActorInfo record =
        actorRecord(peerActorId(args.at(0), pelmo::utils::system::getProcessId()), "M_Camera", true, args.at(1));
    record.session().process().processId(pelmo::utils::system::getProcessId());
    node.writer.write(record);
    std::cout << "ready" << std::endl;
    for (;;) {
        if (log.contains(kTwiceWarning)) {
            std::cout << "warned" << std::endl;
            stayUntilKilled();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Writes three versions of one client (client names v1, v2, v3), then a marker actor.
PELMO_PEER_ROLE(versions)
{
    RegistryNode node(pelmo::test::testDomain());
    const int pid = pelmo::utils::system::getProcessId();
    for (const char* version : {"v1", "v2", "v3"}) {
        node.writer.write(actorRecord(peerActorId("v", pid), "M_Camera", false, "front", version));
    }
    node.writer.write(actorRecord(peerActorId("marker", pid), "M_Camera", false, "front", "marker"));
    std::cout << "ready" << std::endl;
    stayUntilKilled();
}

namespace {

TEST(ActorInfoPeer, ServiceOfAKilledProcessLeavesTheRegistry)
{
    PeerProcess peer("announcer", {"p", "front"});
    ASSERT_TRUE(peer.waitForLine("ready"));
    const std::string id = peerActorId("p", peer.pid());
    // two sessions of this process, as a normal and a monitor session would be
    RegistryNode node(pelmo::test::testDomain());
    RegistryNode other(pelmo::test::testDomain());
    ASSERT_TRUE(waitUntil([&] { return node.has(id) && other.has(id); }));
    EXPECT_TRUE(node.db.hasService("M_Camera", pelmo::test::testDomain(), "front"));
    EXPECT_EQ(node.db.findActorInfo(id).front().processId, peer.pid());

    peer.kill();
    // the lease of the loopback configuration is short; the timeout leaves room for it
    EXPECT_TRUE(waitUntil([&] { return !node.has(id) && !other.has(id); }, std::chrono::seconds(60)));
}

TEST(ActorInfoPeer, SecondServiceWarnsElsewhereAndIsFatalWhereItWasAnnounced)
{
    const int domain = pelmo::test::testDomain();
    PeerProcess peer("announcer", {"dup", "dup"});
    ASSERT_TRUE(peer.waitForLine("ready"));
    const std::string id = peerActorId("dup", peer.pid());

    RegistryNode node(domain);
    node.localServices.add(ActorConfiguration("M_Camera", true, domain, "dup"));
    pelmo::test::LogCapture log;
    ASSERT_TRUE(waitUntil([&] { return node.has(id); }));

    const std::string fatal =
        "This process contains one of the conflicting services (M_Camera::Service, " + std::to_string(domain)
        + ", \"dup\").";
    const auto start = std::chrono::steady_clock::now();
    node.writer.write(actorRecord("m-1", "M_Camera", true, "dup"));
    node.writer.write(actorRecord("m-2", "M_Camera", false, "dup", "m-2"));

    ASSERT_TRUE(waitUntil([&] { return node.has("m-2") && log.contains(fatal); }, std::chrono::seconds(60)))
        << pelmo::test::logText(log);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
    EXPECT_TRUE(node.has("m-1"));
    EXPECT_TRUE(peer.waitForLine("warned")) << ::testing::PrintToString(peer.lines());

    // the registry still follows the topic: the peer's end removes its service
    peer.kill();
    EXPECT_TRUE(waitUntil([&] { return !node.has(id); }, std::chrono::seconds(60)));
    EXPECT_TRUE(node.has("m-1"));
}

TEST(ActorInfoPeer, LateOlderRecordsDoNotReplaceTheNewest)
{
    PeerProcess peer("versions");
    ASSERT_TRUE(peer.waitForLine("ready"));

    RegistryNode late(pelmo::test::testDomain());
    const std::string id = peerActorId("v", peer.pid());
    ASSERT_TRUE(waitUntil([&] { return late.has(peerActorId("marker", peer.pid())) && late.clientNameOf(id) == "v3"; }));
    // taken after everything handed over on joining
    late.writer.write(actorRecord("m-sync", "M_Camera", false, "front", "sync"));
    ASSERT_TRUE(waitUntil([&] { return late.has("m-sync"); }));
    EXPECT_EQ(late.clientNameOf(id), "v3");
}

}  // namespace
