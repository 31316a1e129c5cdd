// The last endpoint of a session, and with it the session, let go inside a generated
// observer's callback on that session's own dispatcher thread: the process goes on, no
// further callback reaches the program, and the session still ends completely.

#include "SessionEnd.hpp"

#include "korvan/api/HidCoordInput.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <type_traits>

namespace {

using pelmo::actors::Session;
using pelmo::test::ParticipantWatch;
using pelmo::test::waitUntil;

static_assert(std::is_nothrow_destructible_v<M_HidCoordInput::Service>);
static_assert(std::is_nothrow_destructible_v<M_HidCoordInput::Client>);

int domain()
{
    return pelmo::test::testDomain();
}

// A service whose program lets go of its endpoint, the last holder of its session, inside
// the generated observer's callback.
class LettingGoService : public M_HidCoordInput::IService {
public:
    std::function<void()> letGo;
    std::promise<void> released;
    std::atomic<int> calls{0};

    void CmdIsCoordInputAlive() override
    {
        if (++calls == 1) {
            letGo();
            released.set_value();
        }
    }
};

TEST(ReleaseInOwnCallback, TheLastEndpointOfASessionInsideAGeneratedObserverCallback)
{
    auto clientSession = std::make_shared<Session>(domain());
    M_HidCoordInput::IClient reports;
    auto client = M_HidCoordInput::Client::createCustom(clientSession, "letgo", reports);
    for (const bool byDelete : {false, true}) {
        SCOPED_TRACE(byDelete ? "delete" : "shared_ptr reset");
        pelmo::test::LogCapture log(pelmo::utils::log::Level::Warn);
        ParticipantWatch watch;
        LettingGoService program;
        std::string sessionId;
        std::shared_ptr<M_HidCoordInput::Service> shared;
        M_HidCoordInput::Service* raw = nullptr;
        {
            auto session = std::make_shared<Session>(domain());
            sessionId = session->sessionId();
            if (byDelete) {
                raw = M_HidCoordInput::Service::_internalSwigCreate(session, "letgo", program);
                program.letGo = [&] { delete raw; };
            } else {
                shared = std::make_shared<M_HidCoordInput::Service>(
                    M_HidCoordInput::Service::createCustom(session, "letgo", program));
                program.letGo = [&] { shared.reset(); };
            }
        }
        ASSERT_TRUE(waitUntil([&] { return watch.isAlive(sessionId); }));
        // Commands are not kept for late joiners: sent until one arrives.
        ASSERT_TRUE(waitUntil(
            [&] {
                if (program.calls == 0) {
                    client->CmdIsCoordInputAlive();
                }
                return program.calls > 0;
            },
            std::chrono::seconds(20), std::chrono::milliseconds(20)));
        pelmo::test::expectEndedAndDomainUsable(watch, sessionId, program.released.get_future(), log, "Service::~Service");
        EXPECT_TRUE(log.contains("Session::~Session: released inside a callback of "));
        EXPECT_EQ(program.calls.load(), 1) << "a callback reached the program after its endpoint ended";
    }
}

}  // namespace
