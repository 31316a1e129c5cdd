// The last holder of a session let go inside a raw reader callback on the session's own
// dispatcher thread: the process goes on, and the session still ends completely on another
// thread. The generated handles' case is the interface library's (korvan-release-in-callback).

#include "LogCapture.hpp"
#include "SessionEnd.hpp"
#include "SessionRig.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace {

using pelmo::actors::Session;
using pelmo::actors::SessionImpl;
using pelmo::actors::SessionImplPtr;
using pelmo::test::ParticipantWatch;
using pelmo::test::waitUntil;

static_assert(std::is_nothrow_destructible_v<Session>);
static_assert(std::is_nothrow_destructible_v<pelmo::actors::MonitorSession>);

int domain()
{
    return pelmo::test::testDomain();
}

TEST(ReleaseInOwnCallback, TheLastSessionHolderInsideARawReaderCallback)
{
    for (const bool byDelete : {false, true}) {
        SCOPED_TRACE(byDelete ? "delete" : "shared_ptr reset");
        pelmo::test::LogCapture log(pelmo::utils::log::Level::Warn);
        ParticipantWatch watch;
        std::shared_ptr<Session> shared;
        Session* raw = nullptr;
        if (byDelete) {
            raw = new Session(domain());
        } else {
            shared = std::make_shared<Session>(domain());
        }
        SessionImplPtr impl = SessionImpl::getSessionImpl(byDelete ? *raw : *shared);
        const std::string sessionId = impl->sessionId();
        ASSERT_TRUE(waitUntil([&] { return watch.isAlive(sessionId); }));

        std::promise<void> released;
        std::atomic<int> calls{0};
        auto letGo = [&](const pelmo_intern::ActorInfo&) {
            if (++calls > 1) {
                return;
            }
            if (byDelete) {
                delete raw;
            } else {
                shared.reset();
            }
            released.set_value();
        };
        auto rig = std::make_unique<pelmo::test::CallbackRig>(*impl, "rawrelease", letGo);
        // Only the handle may hold the session, or its end would wait for this test.
        impl.reset();
        std::future<void> ended = released.get_future();
        rig->fire("go");
        // The rig's actors outlive their session and hold its participant until they go.
        pelmo::test::expectEndedAndDomainUsable(watch, sessionId, std::move(ended), log, "Session::~Session",
                                                [&] { rig.reset(); });
    }
}

}  // namespace
