// A session's cleanup as the dispatcher runs it after each of its waits. The order of the
// tests matters: the first runs before anything in this program made a sink take debug
// lines, which no later one can undo.

#include "LogCapture.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/utils/log/LineBuilder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using pelmo::actors::Session;
using pelmo::actors::SessionImpl;
using pelmo::actors::SessionImplPtr;
using pelmo::actors::SimpleActorPtr;
using pelmo::test::waitUntil;
using Level = pelmo::utils::log::Level;

class CleanupTest : public ::testing::Test {
protected:
    std::shared_ptr<Session> session = std::make_shared<Session>(pelmo::test::testDomain());
    SessionImplPtr impl = SessionImpl::getSessionImpl(*session);
};

// Without debug lines a cleanup that no actor asked for skips its walk: each actor's
// request must still bring the cleanup that releases it, however often the dispatcher
// cleans up in between.
TEST_F(CleanupTest, WithoutDebugLinesEveryActorShutDownIsReleased)
{
    ASSERT_FALSE(pelmo::utils::log::isEnabled(Level::Debug)) << "a sink takes debug lines: run this test first";
    SimpleActorPtr kept = impl->createActor("kept", true, "M_Camera");
    for (int round = 0; round < 3; ++round) {
        SimpleActorPtr first = impl->createActor("ends", false, "M_Camera");
        SimpleActorPtr second = impl->createActor("ends", false, "M_Camera");
        impl->cleanup();
        first->shutdown();
        impl->cleanup();
        second->shutdown();
        EXPECT_TRUE(waitUntil([&] { return first.use_count() == 1 && second.use_count() == 1; })) << round;
    }
    EXPECT_EQ(impl->findActor("kept", true, "M_Camera"), kept);
    EXPECT_EQ(kept.use_count(), 2);
}

// With debug lines every cleanup walks the actors and tells what it keeps, asked for or not.
TEST_F(CleanupTest, WithDebugLinesEveryCleanupTellsEachActorKept)
{
    SimpleActorPtr service = impl->createActor("told", true, "M_Camera");
    SimpleActorPtr client = impl->createActor("told", false, "M_Camera");
    pelmo::test::LogCapture log(Level::Debug);
    impl->cleanup();
    EXPECT_TRUE(log.hasLine("SessionImpl cleanup actors "));
    EXPECT_TRUE(log.hasLine("keep actor  " + service->actorId() + " "));
    EXPECT_TRUE(log.hasLine("keep actor  " + client->actorId() + " "));

    log.clear();
    client->shutdown();
    EXPECT_TRUE(waitUntil([&] { return client.use_count() == 1; }));
    EXPECT_TRUE(log.hasLine("discard actor  " + client->actorId() + " "));
    EXPECT_TRUE(log.hasLine("keep actor  " + service->actorId() + " "));
}

}  // namespace
