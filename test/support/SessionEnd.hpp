#pragma once

// What a session ended on another thread must leave behind, as a test checks it.

#include "LogCapture.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SessionManager.hpp"

#include <dds/dds.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>

namespace pelmo::test {

// The participants of the domain as a plain Cyclone participant sees them, by instance handle
// (a session's id is its participant's instance handle).
class ParticipantWatch {
public:
    ParticipantWatch()
        : m_participant(dds_create_participant(static_cast<dds_domainid_t>(testDomain()), nullptr, nullptr)),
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
inline void expectEndedAndDomainUsable(ParticipantWatch& watch, const std::string& sessionId, std::future<void> released,
                                const pelmo::test::LogCapture& log, const std::string& warnedOperation,
                                const std::function<void()>& dropLeftovers = [] {})
{
    ASSERT_EQ(released.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the callback never returned";
    EXPECT_TRUE(pelmo::test::waitUntil([&] { return pelmo::actors::SessionManager::instance().findSession(sessionId) == nullptr; }));
    EXPECT_TRUE(log.contains(warnedOperation + ": released inside a callback of ")) << warnedOperation;
    dropLeftovers();
    EXPECT_TRUE(pelmo::test::waitUntil([&] { return !watch.isAlive(sessionId); })) << "the participant stays";

    auto again = std::make_shared<pelmo::actors::Session>(testDomain());
    const pelmo::actors::SessionImplPtr impl = pelmo::actors::SessionImpl::getSessionImpl(*again);
    const auto service = impl->createActor("again", true, "M_Rig");
    EXPECT_TRUE(pelmo::test::waitUntil([&] {
        for (const auto& info : again->findServices("M_Rig")) {
            if (info.actorId == service->actorId()) {
                return true;
            }
        }
        return false;
    })) << "the new session of the domain sees nothing";
}

}  // namespace pelmo::test
