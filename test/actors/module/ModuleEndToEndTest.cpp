// The kit driven through the probe module across two processes on loopback.

#include "EndsFirst.hpp"
#include "PeerProcess.hpp"
#include "ProbeEndpoints.hpp"
#include "ProbeRecorder.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "LogCapture.hpp"

#include "pelmo/actors/CallbackInfo.hpp"
#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/utils/system.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using pelmo::actors::CallbackInfo;
using pelmo::actors::SessionFactory;
using pelmo::actors::SessionImpl;
using pelmo::actors::SimpleActorPtr;
using pelmo::test::PeerProcess;
using pelmo::test::ProbeRecorder;
using pelmo::test::waitUntil;
namespace probe = VendorData::M_Probe;

// The provider side of the peer: prints what reaches it and acts on the label of a mode
// command, so that the test steers it without a channel of its own.
class ProbeProvider : public M_Probe::IService {
public:
    void CmdSetMode(const M_Probe::ModeType& Mode) override
    {
        const CallbackInfo info = CallbackInfo::current();
        std::cout << "mode " << Mode.Level << " " << Mode.Label << " from " << info.sendingActor << " "
                  << info.operationName << std::endl;
        if (Mode.Label == "remove") {
            sender()->ReportChannel(1, M_Probe::ChannelType{}, true);
        } else if (Mode.Label == "burst") {
            // The first of the two makes the client's program throw.
            const auto reports = sender();
            reports->ReportChannel(13, M_Probe::ChannelType{13.0, true}, false);
            reports->ReportChannel(14, M_Probe::ChannelType{14.0, true}, false);
        }
    }

    void RequestEcho(const std::string& Text) override { sender()->ResponseEcho("echo " + Text); }

    // Set once the actor exists, while its dispatcher may already run the callbacks above.
    void setSender(std::shared_ptr<M_Probe::SenderIClient> reports)
    {
        std::atomic_store(&m_reports, std::move(reports));
    }

private:
    std::shared_ptr<M_Probe::SenderIClient> sender() const { return std::atomic_load(&m_reports); }

    std::shared_ptr<M_Probe::SenderIClient> m_reports;
};

}  // namespace

// A probe service (args: service name) that reports channel 1 at once and then serves until
// it is killed; writes "ready <actor id>" once it reports.
PELMO_PEER_ROLE(probeService)
{
    auto session = SessionFactory::instance().getSession(pelmo::test::testDomain());
    ProbeProvider provider;
    SimpleActorPtr actor = M_Probe::createServiceActor(SessionImpl::getSessionImpl(*session), args.at(0), provider);
    const auto reports = actor->sender<M_Probe::SenderIClient>();
    if (!reports) {
        return 1;
    }
    provider.setSender(reports);
    // Made before any request arrives, so that the first response finds its reader matched.
    actor->topicPoolWrite().writer<probe::IClient::ResponseEcho>();
    reports->ReportChannel(1, M_Probe::ChannelType{2.5, true}, false);
    std::cout << "ready " << actor->actorId() << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

namespace {

class ModuleEndToEnd : public ::testing::Test {
protected:
    std::shared_ptr<pelmo::actors::Session> session = SessionFactory::instance().getSession(pelmo::test::testDomain());
    std::shared_ptr<SessionImpl> sessionImpl = SessionImpl::getSessionImpl(*session);

    // The session keeps the test's actors, which a failed check leaves unreleased: declared
    // after the recorders they deliver into, this ends the session before they go.
    pelmo::test::EndsFirst deliveriesEnd()
    {
        return pelmo::test::EndsFirst([this] {
            sessionImpl.reset();
            session.reset();
        });
    }

    // Starts a probe service and returns its actor id.
    static std::string startService(PeerProcess& peer)
    {
        const bool ready = waitUntil([&] {
            for (const auto& line : peer.lines()) {
                if (line.rfind("ready ", 0) == 0) {
                    return true;
                }
            }
            return false;
        });
        EXPECT_TRUE(ready);
        for (const auto& line : peer.lines()) {
            if (line.rfind("ready ", 0) == 0) {
                return line.substr(6);
            }
        }
        return {};
    }

    // The client's commands reach the service only once its writer is matched.
    static void sendWhenConnected(const SimpleActorPtr& client, const M_Probe::ModeType& mode)
    {
        ASSERT_TRUE(waitUntil([&] { return pelmo::test::isWriterConnected<probe::IService::CmdSetMode>(*client); }));
        client->sender<M_Probe::SenderIService>()->CmdSetMode(mode);
    }
};

TEST_F(ModuleEndToEnd, CommandReachesServiceWithSendingActor)
{
    PeerProcess peer("probeService", {"e2eCommand"});
    startService(peer);
    ProbeRecorder recorder;
    const auto ends = deliveriesEnd();
    SimpleActorPtr client = M_Probe::createClientActor(sessionImpl, "e2eCommand", recorder);

    sendWhenConnected(client, M_Probe::ModeType{7, "seven"});

    EXPECT_TRUE(peer.waitForLine("mode 7 seven from " + client->actorId() + " CmdSetMode"));
    M_Probe::releaseActor(std::move(client));
}

TEST_F(ModuleEndToEnd, LateClientReceivesLastReportFromServiceActor)
{
    PeerProcess peer("probeService", {"e2eLate"});
    const std::string serviceActor = startService(peer);

    // Joins after the report was written: the report topic keeps it for late joiners.
    ProbeRecorder recorder;
    const auto ends = deliveriesEnd();
    SimpleActorPtr client = M_Probe::createClientActor(sessionImpl, "e2eLate", recorder);

    ASSERT_TRUE(waitUntil([&] { return recorder.hasReport("e2eLate", 1, false); }));
    const auto report = recorder.reports().front();
    EXPECT_EQ(report.channel, (M_Probe::ChannelType{2.5, true}));
    EXPECT_EQ(report.info.sendingActor, serviceActor);
    EXPECT_EQ(report.info.operationName, "ReportChannel");
    EXPECT_TRUE(report.info.isFromService);
    EXPECT_TRUE(report.info.isToClient);
    M_Probe::releaseActor(std::move(client));
}

TEST_F(ModuleEndToEnd, RemovedReportReachesClientAsRemovalOfItsKey)
{
    PeerProcess peer("probeService", {"e2eRemove"});
    const std::string serviceActor = startService(peer);
    ProbeRecorder recorder;
    const auto ends = deliveriesEnd();
    SimpleActorPtr client = M_Probe::createClientActor(sessionImpl, "e2eRemove", recorder);
    ASSERT_TRUE(waitUntil([&] { return recorder.hasReport("e2eRemove", 1, false); }));

    sendWhenConnected(client, M_Probe::ModeType{1, "remove"});

    ASSERT_TRUE(waitUntil([&] { return recorder.hasReport("e2eRemove", 1, true); }));
    const auto removal = recorder.reports().back();
    // A removal carries the key only; the rest is default.
    EXPECT_EQ(removal.channel, M_Probe::ChannelType{});
    EXPECT_EQ(removal.info.sendingActor, serviceActor);
    M_Probe::releaseActor(std::move(client));
}

TEST_F(ModuleEndToEnd, RequestIsAnsweredByResponse)
{
    PeerProcess peer("probeService", {"e2eEcho"});
    startService(peer);
    ProbeRecorder recorder;
    const auto ends = deliveriesEnd();
    SimpleActorPtr client = M_Probe::createClientActor(sessionImpl, "e2eEcho", recorder);
    ASSERT_TRUE(waitUntil([&] { return pelmo::test::isWriterConnected<probe::IService::RequestEcho>(*client); }));
    ASSERT_TRUE(waitUntil([&] { return pelmo::test::isReaderConnected<probe::IClient::ResponseEcho>(*client); }));

    client->sender<M_Probe::SenderIService>()->RequestEcho("hello");

    ASSERT_TRUE(waitUntil([&] { return !recorder.responses().empty(); }));
    EXPECT_EQ(recorder.responses().front(), "echo hello");
    M_Probe::releaseActor(std::move(client));
}

TEST_F(ModuleEndToEnd, ThrowingProgramCallbackDoesNotStopLaterDeliveries)
{
    PeerProcess peer("probeService", {"e2eThrow"});
    const std::string serviceActor = startService(peer);
    ProbeRecorder recorder(13);
    const auto ends = deliveriesEnd();
    SimpleActorPtr client = M_Probe::createClientActor(sessionImpl, "e2eThrow", recorder);
    ASSERT_TRUE(waitUntil([&] { return recorder.hasReport("e2eThrow", 1, false); }));

    sendWhenConnected(client, M_Probe::ModeType{1, "burst"});

    ASSERT_TRUE(waitUntil([&] { return recorder.hasReport("e2eThrow", 14, false); }));
    EXPECT_TRUE(recorder.hasReport("e2eThrow", 13, false));
    // The record the failing call left behind is not what the next call sees.
    const auto last = recorder.reports().back();
    EXPECT_EQ(last.keyChannel, 14);
    EXPECT_EQ(last.info.sendingActor, serviceActor);
    EXPECT_EQ(last.info.operationName, "ReportChannel");

    // Later samples of other topics still arrive too.
    client->sender<M_Probe::SenderIService>()->RequestEcho("after");
    EXPECT_TRUE(waitUntil([&] { return !recorder.responses().empty(); }));
    M_Probe::releaseActor(std::move(client));
}

TEST_F(ModuleEndToEnd, MultiplexClientFollowsServicesThatAppearAndLeave)
{
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Debug);
    // Before the monitor session, which delivers into it until it has ended.
    ProbeRecorder recorder;
    auto monitor = SessionFactory::instance().getMonitorSession(pelmo::test::testDomain());
    auto multiplex = M_Probe::createClientMultiplex(SessionImpl::getSessionImpl(*monitor), recorder);
    EXPECT_TRUE(multiplex->isValid());

    PeerProcess alpha("probeService", {"e2eAlpha"});
    startService(alpha);
    ASSERT_TRUE(waitUntil([&] { return recorder.hasReport("e2eAlpha", 1, false); }));

    {
        PeerProcess beta("probeService", {"e2eBeta"});
        startService(beta);
        ASSERT_TRUE(waitUntil([&] { return recorder.hasReport("e2eBeta", 1, false); }));
        beta.kill();
        // Its writer gone, its instance is no longer alive.
        EXPECT_TRUE(waitUntil([&] { return recorder.hasReport("e2eBeta", 1, true); }));
        EXPECT_TRUE(log.waitFor("\"e2eBeta\")", std::chrono::seconds(20)));
        EXPECT_TRUE(log.waitFor("Remove actor DONE"));
    }
    // Only beta's actor went. (A previous test's alpha may still be announced for the length of
    // its lease, which the registry warns about; that names alpha too.)
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("Remove actor: ") != std::string::npos &&
                                       line.find("\"e2eBeta\"") != std::string::npos;
                            }),
              1);
    EXPECT_EQ(log.count("Remove actor: "), 1u);

    // A service that comes back is followed again.
    PeerProcess betaAgain("probeService", {"e2eBeta"});
    const std::string secondBeta = startService(betaAgain);
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& report : recorder.reports()) {
            if (report.info.sendingActor == secondBeta && !report.isRemoved) {
                return true;
            }
        }
        return false;
    }));

    M_Probe::releaseActor(std::move(multiplex));
    EXPECT_TRUE(log.contains("MultiplexActor shutdown completed!"));
}

}  // namespace
