// Sessions kept in objects of static storage end with the process, after every
// function-local static of the kit: the process still ends cleanly.

#include "PeerProcess.hpp"
#include "TestEnv.hpp"

#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/actors/SessionImpl.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace {

// Made before any singleton of the kit, so destroyed after all of them at exit.
std::shared_ptr<pelmo::actors::Session> g_session;
std::shared_ptr<pelmo::actors::MonitorSession> g_monitorSession;
std::shared_ptr<pelmo::actors::SimpleActor> g_actor;

}  // namespace

PELMO_PEER_ROLE(globalSession)
{
    g_session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    std::cout << "holding" << std::endl;
    // A normal exit, which destroys the static objects (a peer role's return would not).
    std::exit(0);
}

PELMO_PEER_ROLE(globalMonitorSessionAndActor)
{
    using pelmo::actors::SessionFactory;
    g_monitorSession = SessionFactory::instance().getMonitorSession(pelmo::test::testDomain());
    g_session = SessionFactory::instance().getSession(pelmo::test::testDomain());
    g_actor = pelmo::actors::SessionImpl::getSessionImpl(*g_session)->createActor("exitGlobal", true, "M_Camera");
    std::cout << "holding" << std::endl;
    // A normal exit, which destroys the static objects (a peer role's return would not).
    std::exit(0);
}

TEST(ProcessExit, SessionsAndActorsHeldByGlobalsEndCleanly)
{
    for (const std::string role : {"globalSession", "globalMonitorSessionAndActor"}) {
        pelmo::test::PeerProcess peer(role);
        EXPECT_TRUE(peer.waitForLine("holding")) << role;
        EXPECT_EQ(peer.waitForExit(), 0) << role;
    }
}
