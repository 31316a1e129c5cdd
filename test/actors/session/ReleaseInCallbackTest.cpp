// The last holder of a session let go inside a callback on the session's own dispatcher
// thread: the process goes on, and the session still ends completely on another thread.

#include "LogCapture.hpp"
#include "SessionRig.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "korvan/api/HidCoordInput.hpp"
#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SessionManager.hpp"

#include <dds/dds.h>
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
using pelmo::actors::SessionImpl;
using pelmo::actors::SessionImplPtr;
using pelmo::actors::SessionManager;
using pelmo::test::waitUntil;

static_assert(std::is_nothrow_destructible_v<Session>);
static_assert(std::is_nothrow_destructible_v<pelmo::actors::MonitorSession>);
static_assert(std::is_nothrow_destructible_v<M_HidCoordInput::Service>);
static_assert(std::is_nothrow_destructible_v<M_HidCoordInput::Client>);

int domain()
{
    return pelmo::test::testDomain();
}

// The participants of the domain as a plain Cyclone participant sees them, by instance handle
// (a session's id is its participant's instance handle).
class ParticipantWatch {
public:
    ParticipantWatch()
        : m_participant(dds_create_participant(static_cast<dds_domainid_t>(domain()), nullptr, nullptr)),
          m_reader(dds_create_reader(m_participant, DDS_BUILTIN_TOPIC_DCPSPARTICIPANT, nullptr, nullptr))
    {
    }
    ~ParticipantWatch() { dds_delete(m_participant); }
    ParticipantWatch(const ParticipantWatch&) = delete;
    ParticipantWatch& operator=(const ParticipantWatch&) = delete;

    bool isAlive(const std::string& sessionId)
    {
        void* samples[64] = {};
        dds_sample_info_t infos[64];
        const int32_t count = dds_read(m_reader, samples, infos, 64, 64);
        bool alive = false;
        for (int32_t i = 0; i < count; ++i) {
            alive = alive || (std::to_string(infos[i].instance_handle) == sessionId &&
                              infos[i].instance_state == DDS_IST_ALIVE);
        }
        if (count > 0) {
            dds_return_loan(m_reader, samples, count);
        }
        return alive;
    }

private:
    dds_entity_t m_participant;
    dds_entity_t m_reader;
};

// What every release inside an own callback must leave: the callback returned, the registry
// forgot the session, the case was named in a warning, the participant left the domain once
// `dropLeftovers` let go of what the test itself still holds, and a new session of the domain
// receives.
void expectEndedAndDomainUsable(ParticipantWatch& watch, const std::string& sessionId, std::future<void> released,
                                const pelmo::test::LogCapture& log, const std::string& warnedOperation,
                                const std::function<void()>& dropLeftovers = [] {})
{
    ASSERT_EQ(released.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the callback never returned";
    EXPECT_TRUE(waitUntil([&] { return SessionManager::instance().findSession(sessionId) == nullptr; }));
    EXPECT_TRUE(log.contains(warnedOperation + ": released inside a callback of ")) << warnedOperation;
    dropLeftovers();
    EXPECT_TRUE(waitUntil([&] { return !watch.isAlive(sessionId); })) << "the participant stays";

    auto again = std::make_shared<Session>(domain());
    const SessionImplPtr impl = SessionImpl::getSessionImpl(*again);
    const auto service = impl->createActor("again", true, "M_Rig");
    EXPECT_TRUE(waitUntil([&] {
        for (const auto& info : again->findServices("M_Rig")) {
            if (info.actorId == service->actorId()) {
                return true;
            }
        }
        return false;
    })) << "the new session of the domain sees nothing";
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
        auto rig = std::make_unique<pelmo::test::CallbackRig>(*impl, "rawrelease",
                                                              [&](const pelmo_intern::ActorInfo&) {
                                                                  if (++calls > 1) {
                                                                      return;
                                                                  }
                                                                  if (byDelete) {
                                                                      delete raw;
                                                                  } else {
                                                                      shared.reset();
                                                                  }
                                                                  released.set_value();
                                                              });
        // Only the handle may hold the session, or its end would wait for this test.
        impl.reset();
        rig->fire("go");
        // The rig's actors outlive their session and hold its participant until they go.
        expectEndedAndDomainUsable(watch, sessionId, released.get_future(), log, "Session::~Session",
                                   [&] { rig.reset(); });
    }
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
        expectEndedAndDomainUsable(watch, sessionId, program.released.get_future(), log, "Service::~Service");
        EXPECT_TRUE(log.contains("Session::~Session: released inside a callback of "));
        EXPECT_EQ(program.calls.load(), 1) << "a callback reached the program after its endpoint ended";
    }
}

}  // namespace
