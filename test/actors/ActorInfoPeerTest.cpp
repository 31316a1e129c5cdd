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

// Announces one M_Camera service (args: actor id, service name) and reports a duplicate
// warning of its own registry with the line "warned".
PELMO_PEER_ROLE(announcer)
{
    pelmo::test::LogCapture log;
    RegistryNode node(pelmo::test::testDomain());
    pelmo_intern::ActorInfo record = actorRecord(args.at(0), "M_Camera", true, args.at(1));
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
    for (const char* version : {"v1", "v2", "v3"}) {
        node.writer.write(actorRecord("p-1", "M_Camera", false, "front", version));
    }
    node.writer.write(actorRecord("p-2", "M_Camera", false, "front", "marker"));
    std::cout << "ready" << std::endl;
    stayUntilKilled();
}

namespace {

TEST(ActorInfoPeer, ServiceOfAKilledProcessLeavesTheRegistry)
{
    PeerProcess peer("announcer", {"p-1", "front"});
    ASSERT_TRUE(peer.waitForLine("ready"));
    RegistryNode node(pelmo::test::testDomain());
    ASSERT_TRUE(waitUntil([&] { return node.has("p-1"); }));
    EXPECT_TRUE(node.db.hasService("M_Camera", pelmo::test::testDomain(), "front"));
    EXPECT_EQ(node.db.findActorInfo("p-1").front().processId, peer.pid());

    peer.kill();
    // the lease of the loopback configuration is short; the timeout leaves room for it
    EXPECT_TRUE(waitUntil([&] { return !node.has("p-1"); }, std::chrono::seconds(60)));
}

TEST(ActorInfoPeer, SecondServiceWarnsElsewhereAndIsFatalWhereItWasAnnounced)
{
    const int domain = pelmo::test::testDomain();
    PeerProcess peer("announcer", {"p-1", "dup"});
    ASSERT_TRUE(peer.waitForLine("ready"));

    RegistryNode node(domain);
    node.localServices.add(ActorConfiguration("M_Camera", true, domain, "dup"));
    pelmo::test::LogCapture log;
    ASSERT_TRUE(waitUntil([&] { return node.has("p-1"); }));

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
    EXPECT_TRUE(peer.waitForLine("warned"));

    // the registry still follows the topic: the peer's end removes its service
    peer.kill();
    EXPECT_TRUE(waitUntil([&] { return !node.has("p-1"); }, std::chrono::seconds(60)));
    EXPECT_TRUE(node.has("m-1"));
}

TEST(ActorInfoPeer, LateOlderRecordsDoNotReplaceTheNewest)
{
    PeerProcess peer("versions");
    ASSERT_TRUE(peer.waitForLine("ready"));

    RegistryNode late(pelmo::test::testDomain());
    ASSERT_TRUE(waitUntil([&] { return late.has("p-2") && late.clientNameOf("p-1") == "v3"; }));
    // taken after everything handed over on joining
    late.writer.write(actorRecord("m-sync", "M_Camera", false, "front", "sync"));
    ASSERT_TRUE(waitUntil([&] { return late.has("m-sync"); }));
    EXPECT_EQ(late.clientNameOf("p-1"), "v3");
}

}  // namespace
