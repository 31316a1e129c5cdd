// A multiplex actor asked of a session that shuts down: while the shutdown is shutting the
// session's multiplex actors down, and after it. It is refused, or shut down with the rest;
// none is left following the registry of a session that has ended its actors.

#include "EndsFirst.hpp"
#include "LogCapture.hpp"
#include "Latch.hpp"
#include "ProbeEndpoints.hpp"
#include "ProbeRecorder.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using pelmo::actors::MultiplexActorPtr;
using pelmo::actors::SessionImpl;
using pelmo::actors::SimpleActorPtr;

class MultiplexInShutdown : public ::testing::Test {
protected:
    // A multiplex actor of the monitor session that follows the probe module's services; its
    // creation function makes nothing.
    MultiplexActorPtr follower()
    {
        return monitorImpl->createActorMultiplex(
            false, M_Probe::moduleName, [](const pelmo::actors::SessionImplPtr&, const std::string&) -> SimpleActorPtr {
                throw std::runtime_error("no actor wanted");
            });
    }

    // Whether the follower asked for is refused; what is made otherwise goes to `made`.
    bool isFollowerRefused(MultiplexActorPtr& made)
    {
        try {
            made = follower();
            return false;
        } catch (const std::runtime_error&) {
            return true;
        }
    }

    // Refused, or shut down by the time the shutdown has returned.
    static void expectRefusedOrShutDown(const MultiplexActorPtr& made, bool isRefused)
    {
        EXPECT_TRUE(isRefused || !made->isValid())
            << "a multiplex actor asked for once the shutdown had begun is neither refused nor shut down";
    }

    pelmo::test::ProbeRecorder replies;
    std::shared_ptr<pelmo::actors::Session> session = std::make_shared<pelmo::actors::Session>(pelmo::test::testDomain());
    std::unique_ptr<pelmo::actors::MonitorSession> monitor =
        std::make_unique<pelmo::actors::MonitorSession>(pelmo::test::testDomain());
    std::shared_ptr<SessionImpl> monitorImpl = SessionImpl::getSessionImpl(*monitor);
};

TEST_F(MultiplexInShutdown, WhileTheSessionShutsItsMultiplexActorsDown)
{
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Debug);
    // A multiplex actor whose thread is held in a creation for the service below: the
    // shutdown, which joins that thread, waits there after it has taken its list of them.
    pelmo::test::Latch creation;
    // The creation is tried again until the monitor session ends: on every way out, that end
    // comes before the latch goes.
    const pelmo::test::EndsFirst ends([&] {
        creation.open();
        monitorImpl.reset();
        monitor.reset();
    });
    const MultiplexActorPtr held = monitorImpl->createActorMultiplex(
        true, M_Probe::moduleName, [&creation](const pelmo::actors::SessionImplPtr&, const std::string&) -> SimpleActorPtr {
            creation.hold();
            throw std::runtime_error("let go");
        });
    const SimpleActorPtr client = M_Probe::createClientActor(SessionImpl::getSessionImpl(*session), "mxHeld", replies);
    ASSERT_TRUE(creation.waitUntilHeld());

    std::atomic<bool> isShutDown{false};
    std::thread shuttingDown([&] {
        monitorImpl->requestShutdown();
        isShutDown = true;
    });
    const bool isWaitingForHeld = log.waitFor("MultiplexActor shutdown thread... ");
    MultiplexActorPtr made;
    const bool isRefused = isFollowerRefused(made);
    creation.letGo();
    if (!pelmo::test::waitUntil([&] { return isShutDown.load(); }, std::chrono::seconds(60))) {
        std::fprintf(stderr, "the session's shutdown has not returned after 60 s: it hangs\n");
        std::fflush(nullptr);
        std::_Exit(1);
    }
    shuttingDown.join();
    ASSERT_TRUE(isWaitingForHeld) << "the shutdown never reached the multiplex actors";
    EXPECT_FALSE(held->isValid());
    expectRefusedOrShutDown(made, isRefused);
}

TEST_F(MultiplexInShutdown, AfterTheSessionHasShutDown)
{
    monitorImpl->requestShutdown();
    MultiplexActorPtr made;
    const bool isRefused = isFollowerRefused(made);
    expectRefusedOrShutDown(made, isRefused);
}

}  // namespace
