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
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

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
    // Takes the program's only holder of its endpoint, once the endpoint exists and so after
    // its reader: only this mutex orders the two.
    void setLetGo(std::function<void()> letGo)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_letGo = std::move(letGo);
    }

    void CmdIsCoordInputAlive() override
    {
        if (++calls == 1) {
            std::function<void()> letGo;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                letGo = std::move(m_letGo);
            }
            letGo();
            released.set_value();
        }
    }

    std::promise<void> released;
    std::atomic<int> calls{0};

private:
    std::mutex m_mutex;
    std::function<void()> m_letGo;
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
        {
            auto session = std::make_shared<Session>(domain());
            sessionId = session->sessionId();
            if (byDelete) {
                M_HidCoordInput::Service* raw = M_HidCoordInput::Service::_internalSwigCreate(session, "letgo", program);
                program.setLetGo([raw] { delete raw; });
            } else {
                auto shared = std::make_shared<M_HidCoordInput::Service>(
                    M_HidCoordInput::Service::createCustom(session, "letgo", program));
                program.setLetGo([shared]() mutable { shared.reset(); });
            }
        }
        ASSERT_TRUE(waitUntil([&] { return watch.isAlive(sessionId); }));
        std::future<void> released = program.released.get_future();
        // Commands are not kept for late joiners: sent until one arrives.
        ASSERT_TRUE(waitUntil(
            [&] {
                if (program.calls == 0) {
                    client->CmdIsCoordInputAlive();
                }
                return program.calls > 0;
            },
            std::chrono::seconds(20), std::chrono::milliseconds(20)));
        pelmo::test::expectEndedAndDomainUsable(watch, sessionId, std::move(released), log, "Service::~Service");
        EXPECT_TRUE(log.contains("Session::~Session: released inside a callback of "));
        EXPECT_EQ(program.calls.load(), 1) << "a callback reached the program after its endpoint ended";
    }
}

}  // namespace
