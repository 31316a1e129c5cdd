// A pool's removal is a dispose and an unregistration. When an end comes while the removal
// waits in its unregistration for a stopped peer, the disposal has gone out, and the removal
// fails as a later removal of that endpoint does.
//
// The writer's history here holds little more than one sample: Cyclone lets a send wait once
// what the matched readers have not acknowledged exceeds a high-water mark of 16 kB, looked at
// before the sample goes in. The sample written (about 10 kB) and the disposal of its instance
// (its key, about 10 kB) each find less than that before them, and the unregistration finds
// both, so it waits for the stopped peer.

#include "ErrorText.hpp"
#include "LogCapture.hpp"
#include "PeerProcess.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/dds/core/Exception.hpp"
#include "pelmo/idls/vendor/ActorInfo.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>

namespace {

using pelmo::actors::Session;
using pelmo::actors::SessionImpl;
using pelmo::test::failureOf;
using pelmo::test::PeerProcess;
using pelmo::test::waitUntil;

// A stopped peer stays matched far longer than the waits below.
const bool kLongLease = pelmo::test::withLongLease();

// A fixed high-water mark of 16 kB, in this process and in its peer.
const bool kSmallHistory = pelmo::test::withCycloneSettings(
    "<Internal><Watermarks><WhcLow>1kB</WhcLow><WhcHigh>16kB</WhcHigh><WhcHighInit>16kB</WhcHighInit>"
    "<WhcAdaptive>false</WhcAdaptive></Watermarks></Internal>");

int domain()
{
    return pelmo::test::testDomain();
}

}  // namespace

// A service (args: service name) that reads what its clients send and does nothing with it.
PELMO_PEER_ROLE(listener)
{
    Session session(domain());
    auto service = SessionImpl::getSessionImpl(session)->createActor(args.at(0), true, "M_Rig");
    service->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>([](const pelmo_intern::ActorInfo&) {}, {});
    std::cout << "ready" << std::endl;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

namespace {

enum class End { Shutdown, Release };

struct EndCase {
    const char* name;
    End end;
    // What the removal then throws, as a later one does: its type and the start of its text.
    const char* type;
    const char* text;
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class RemovalBesideTheEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(RemovalBesideTheEnd, FailsAsALaterRemovalWithItsDisposalSent)
{
    const EndCase& c = GetParam();
    ASSERT_TRUE(kLongLease && kSmallHistory);
    const std::string serviceName = std::string("removal") + c.name;
    PeerProcess peer("listener", {serviceName});
    ASSERT_TRUE(peer.waitForLine("ready"));
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Fatal);

    pelmo_intern::ActorInfo sample;
    sample.actorId(std::string(10000, 'k'));
    // Before the witness's session, which delivers into it until it has ended.
    std::atomic<int> disposals{0};
    Session witnessSession(domain());
    // A second client of the service: a service of that name here would conflict with the peer.
    auto witness = SessionImpl::getSessionImpl(witnessSession)->createActor(serviceName, false, "M_Rig");
    witness->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>(
        {}, [&](const pelmo_intern::ActorInfo& removed) { disposals += removed.actorId() == sample.actorId() ? 1 : 0; });

    auto session = std::make_unique<Session>(domain());
    auto client = SessionImpl::getSessionImpl(*session)->createActor(serviceName, false, "M_Rig");
    const auto writer = client->topicPoolWrite().writer<pelmo_intern::ActorInfo>();
    ASSERT_NE(writer, nullptr);
    // The witness's reader and the peer's, before the peer stops; and the peer has acknowledged
    // a first sample, so that the writer has nothing unacknowledged and no handshake with the
    // peer's reader is still under way.
    ASSERT_TRUE(waitUntil([&] { return writer->writerCore()->publicationMatchedStatus().current_count() >= 2; },
                          std::chrono::seconds(30)))
        << "the client's writer never matched both readers";
    pelmo_intern::ActorInfo first;
    first.actorId("first");
    client->topicPoolWrite().writeUnconnectedOk(first);
    ASSERT_TRUE(waitUntil([&] { return writer->writerCore()->isAcknowledged(); }, std::chrono::seconds(30)))
        << "the peer never acknowledged the first sample";
    ASSERT_TRUE(peer.stop());

    client->topicPoolWrite().writeUnconnectedOk(sample);
    std::atomic<bool> isReturned{false};
    std::string interrupted;
    std::thread removing([&] {
        interrupted = failureOf([&] { client->topicPoolWrite().dispose(sample); });
        isReturned = true;
    });
    const bool isDisposed = waitUntil([&] { return disposals > 0; }, std::chrono::seconds(20));
    EXPECT_TRUE(isDisposed) << "the removal's disposal never reached the witness";
    EXPECT_FALSE(isReturned) << "the removal did not wait in its unregistration: " << interrupted;

    if (c.end == End::Shutdown) {
        client->shutdown();
    } else {
        session.reset();
    }
    EXPECT_TRUE(waitUntil([&] { return isReturned.load(); }, std::chrono::seconds(20)))
        << "the removal did not end with the " << c.name;
    // What a failure left waiting ends with the peer going on.
    kill(peer.pid(), SIGCONT);
    removing.join();

    EXPECT_EQ(interrupted.rfind(std::string(c.type) + ": " + c.text, 0), 0u) << interrupted;
    EXPECT_EQ(interrupted, failureOf([&] { client->topicPoolWrite().dispose(sample); }))
        << "the interrupted removal failed otherwise than a later one";
    EXPECT_EQ(disposals, 1) << "the witness saw the instance disposed " << disposals << " times";
    EXPECT_EQ(log.entries().size(), 0u) << "a fatal line: " << log.lines().front();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RemovalBesideTheEnd,
    ::testing::Values(EndCase{"Shutdown", End::Shutdown, typeid(dds::core::Exception).name(),
                              "dds_dispose: Already Deleted"},
                      EndCase{"Release", End::Release, typeid(std::runtime_error).name(),
                              "TopicPool: the session of this endpoint has ended; topic "}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

}  // namespace
