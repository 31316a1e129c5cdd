// The last endpoint of a session, and with it the session, let go inside a generated
// observer's callback on that session's own dispatcher thread: the process goes on, no
// further callback reaches the program, and the session still ends completely. The same for
// a multiplexed monitor endpoint, whose read-only actors end on another thread.

#include "SessionEnd.hpp"

#include "korvan/api/AnalogueIo.hpp"
#include "korvan/api/HidCoordInput.hpp"

#include "pelmo/actors/MonitorSession.hpp"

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

using pelmo::actors::MonitorSession;
using pelmo::actors::Session;
using pelmo::test::ParticipantWatch;
using pelmo::test::waitUntil;

static_assert(std::is_nothrow_destructible_v<M_HidCoordInput::Service>);
static_assert(std::is_nothrow_destructible_v<M_HidCoordInput::Client>);

int domain()
{
    return pelmo::test::testDomain();
}

// A program's only holder of its endpoint, the last holder of the endpoint's session too,
// let go inside the program's first callback on that session's dispatcher thread.
class LetGoInFirstCallback {
public:
    // Takes the holder once the endpoint exists and so after its reader: only this mutex
    // orders the two.
    void setLetGo(std::function<void()> letGo)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_letGo = std::move(letGo);
    }

    // Lets go in the first callback and answers true there, false in every later one. A
    // first sample that was waiting for the endpoint may come before the holder: it waits.
    bool letGoInFirst()
    {
        if (m_isLetGo) {
            return false;
        }
        std::function<void()> letGo;
        waitUntil([&] {
            std::lock_guard<std::mutex> lock(m_mutex);
            letGo = std::move(m_letGo);
            return static_cast<bool>(letGo);
        });
        letGo();
        m_isLetGo = true;
        released.set_value();
        return true;
    }

    std::promise<void> released;

private:
    std::mutex m_mutex;
    std::function<void()> m_letGo;
    // Only the dispatcher thread calls the program.
    bool m_isLetGo = false;
};

// A service whose program lets go of its endpoint inside the generated observer's callback.
class LettingGoService : public M_HidCoordInput::IService, public LetGoInFirstCallback {
public:
    void CmdIsCoordInputAlive() override
    {
        ++calls;
        letGoInFirst();
    }

    std::atomic<int> calls{0};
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

// A monitor whose program lets go of its multiplexed endpoint inside the first report, and
// counts the reports that reach it afterwards.
class LettingGoMonitor : public M_AnalogueIo::IClient, public LetGoInFirstCallback {
public:
    void ReportSignal(const std::string&, const M_AnalogueIo::SignalCorridorOptionalType&,
                      const M_AnalogueIo::SignalOptionalType&, bool) override
    {
        if (!letGoInFirst()) {
            ++afterRelease;
        }
    }

    std::atomic<int> afterRelease{0};
};

TEST(ReleaseInOwnCallback, AMultiplexedMonitorInsideTheFirstOfManyWaitingReports)
{
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Warn);
    ParticipantWatch watch;
    auto serviceSession = std::make_shared<Session>(domain());
    auto service = M_AnalogueIo::Service::createWriteOnly(serviceSession, "letgoMany");
    // The last report of each signal is kept for late joiners: the read-only actor finds them
    // all waiting and takes them at once.
    for (int signal = 0; signal < 300; ++signal) {
        service->ReportSignal("signal" + std::to_string(signal), {}, {}, false);
    }
    LettingGoMonitor program;
    std::string sessionId;
    {
        auto monitorSession = std::make_shared<MonitorSession>(domain());
        sessionId = pelmo::actors::SessionImpl::getSessionImpl(*monitorSession)->sessionId();
        auto monitor = std::make_shared<M_AnalogueIo::Client>(
            M_AnalogueIo::Client::createCustomReadOnlyMultiplex(monitorSession, program));
        program.setLetGo([monitor]() mutable { monitor.reset(); });
    }
    pelmo::test::expectEndedAndDomainUsable(watch, sessionId, program.released.get_future(), log, "Client::~Client");
    EXPECT_EQ(program.afterRelease.load(), 0) << "reports reached the program after its endpoint ended";
}

}  // namespace
