#include "LogCapture.hpp"
#include "PeerProcess.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace {

using pelmo::actors::MonitorSession;
using pelmo::actors::Session;
using pelmo::actors::SessionImpl;
using pelmo::test::PeerProcess;
using pelmo::test::waitUntil;

bool listsService(const std::vector<pelmo::actors::ActorInfo>& infos, const std::string& serviceName, int pid)
{
    for (const auto& info : infos) {
        if (info.config.serviceName == serviceName && info.processId == pid) {
            return true;
        }
    }
    return false;
}

// The test kills the peer when it is done with it.
[[noreturn]] void stayUntilKilled()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

}  // namespace

// A normal session with one M_Camera service (args: service name) and a monitor session
// with a read-only client of it; reports "ready" once its own service is in its registry.
PELMO_PEER_ROLE(provider)
{
    Session session(pelmo::test::testDomain());
    MonitorSession monitor(pelmo::test::testDomain());
    auto service = SessionImpl::getSessionImpl(session)->createActor(args.at(0), true, "M_Camera");
    auto readOnly = SessionImpl::getSessionImpl(monitor)->createActor(args.at(0), false, "M_Camera");
    if (!waitUntil([&] { return !session.findServices("M_Camera").empty(); })) {
        return 1;
    }
    std::cout << "ready" << std::endl;
    stayUntilKilled();
}

// Offers one M_Camera service (args: service name) until a client of that name appears,
// then shuts the service down and writes "withdrawn".
PELMO_PEER_ROLE(shortLived)
{
    Session session(pelmo::test::testDomain());
    auto service = SessionImpl::getSessionImpl(session)->createActor(args.at(0), true, "M_Camera");
    if (!waitUntil([&] { return !session.findClients(args.at(0), "M_Camera").empty(); }, std::chrono::seconds(60))) {
        return 1;
    }
    service->shutdown();
    service.reset();
    std::cout << "withdrawn" << std::endl;
    stayUntilKilled();
}

// Offers one M_Camera service (args: service name) and reports "ready" once it is announced.
PELMO_PEER_ROLE(offer)
{
    Session session(pelmo::test::testDomain());
    auto service = SessionImpl::getSessionImpl(session)->createActor(args.at(0), true, "M_Camera");
    if (!waitUntil([&] { return !session.findServices("M_Camera").empty(); })) {
        return 1;
    }
    std::cout << "ready" << std::endl;
    stayUntilKilled();
}

namespace {

TEST(PeerSession, SessionsInTwoProcessesSeeEachOthersServicesButNoMonitorActors)
{
    PeerProcess peer("provider", {"front"});
    ASSERT_TRUE(peer.waitForLine("ready"));
    Session session(pelmo::test::testDomain());
    MonitorSession monitor(pelmo::test::testDomain());

    EXPECT_TRUE(waitUntil([&] { return listsService(session.findServices("M_Camera"), "front", peer.pid()); }));
    EXPECT_TRUE(waitUntil([&] { return listsService(monitor.findServices("M_Camera"), "front", peer.pid()); }));
    // the peer's monitor client is never announced; a client of ours made now is seen by us
    auto client = SessionImpl::getSessionImpl(session)->createActor("front", false, "M_Camera");
    ASSERT_TRUE(waitUntil([&] { return !session.findClients("front", "M_Camera").empty(); }));
    for (const auto& info : session.findClients("front", "M_Camera")) {
        EXPECT_NE(info.processId, peer.pid());
    }
    client->waitUntilConnected();
}

TEST(PeerSession, AServiceShutDownInAnotherProcessLeavesTheRegistry)
{
    PeerProcess peer("shortLived", {"brief"});
    Session session(pelmo::test::testDomain());
    ASSERT_TRUE(waitUntil([&] { return listsService(session.findServices("M_Camera"), "brief", peer.pid()); }));
    auto client = SessionImpl::getSessionImpl(session)->createActor("brief", false, "M_Camera");
    ASSERT_TRUE(peer.waitForLine("withdrawn"));
    EXPECT_TRUE(waitUntil([&] { return !listsService(session.findServices("M_Camera"), "brief", peer.pid()); }));
}

TEST(PeerSession, AServiceThatEndedHereDoesNotMakeALaterConflictOfOthersOurs)
{
    Session session(pelmo::test::testDomain());
    auto impl = SessionImpl::getSessionImpl(session);
    auto ended = impl->createActor("claim", true, "M_Camera");
    // announced again, as installing an observer and a sender does
    pelmo_intern::ActorInfo again;
    again.actorId(ended->actorId());
    again.serviceName("claim");
    again.isService(true);
    again.moduleName("M_Camera");
    again.domain(static_cast<uint8_t>(pelmo::test::testDomain()));
    impl->publishActorInfo(again);
    impl->publishActorInfo(again);
    ended->shutdown();
    ended.reset();

    pelmo::test::LogCapture log(pelmo::utils::log::Level::Warn);
    PeerProcess first("offer", {"claim"});
    ASSERT_TRUE(first.waitForLine("ready"));
    ASSERT_TRUE(waitUntil([&] { return listsService(session.findServices("M_Camera"), "claim", first.pid()); }));
    PeerProcess second("offer", {"claim"});
    ASSERT_TRUE(second.waitForLine("ready"));

    EXPECT_TRUE(log.waitFor("service twice ignored - local process not accountable for it:", std::chrono::seconds(60)));
    EXPECT_FALSE(log.contains("This process contains one of the conflicting services"));
}

}  // namespace
