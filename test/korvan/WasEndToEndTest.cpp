// The wide-area scan control module between two processes on loopback: a peer runs the
// service (or, for the factory interface, its deprecated form), the test program the client.

#include "BoundRefusal.hpp"
#include "WasPeer.hpp"

#include "korvan/api/WideAreaScanCtrl.hpp"

#include "pelmo/actors/CallbackInfo.hpp"
#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/utils/callback/Wrapper.hpp"
#include "pelmo/utils/system.hpp"

#include <ErrorText.hpp>
#include <LogCapture.hpp>
#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

using namespace M_WideAreaScanCtrl;
namespace vendor = VendorData::M_WideAreaScanCtrl;
using korvan::test::Lines;
using korvan::test::text;
using pelmo::actors::CallbackInfo;
using pelmo::actors::SessionFactory;
using pelmo::test::PeerProcess;
using pelmo::test::waitUntil;

namespace {

// The peer reports these settings and the test builds its expected text from the same function, so
// the two processes cannot disagree about the values. The members not set here keep their defaults
// and appear in that text too.
WasSettingsType peerSettings()
{
    WasSettingsType s;
    s.SupportedRoiZoomFactors = {M_Common::ZoomFactor::Zoom_1x, M_Common::ZoomFactor::Zoom_2x};
    s.SupportedHorizontalFors = {30.0, 60.0};
    s.MinRoiAzimuth = {-170.0};
    s.SupportedSensorModes = {M_Common::OpticalSensorMode::Daylight};
    s.IsEnableWideAreaScanSupported = true;
    return s;
}

// Like the settings, this value is used by the peer for reporting and by the test for the expected
// text.
const WasVideoProcessingType peerVideo(true, true, M_Common::OpticalSensorMode::Daylight, 60.0, 20.0, 5.0, -2.0);

// The suffix comes from the callback being run, so this is meant to be called inside one. With
// actor 5-1 it gives " from 5-1 op ReportWasStatus", and the expected lines below are put together
// in the same form.
std::string sender()
{
    const CallbackInfo info = CallbackInfo::current();
    return " from " + info.sendingActor + " op " + info.operationName;
}

// The provider in the peer: prints every command with its values and answers with reports.
class Provider : public IService {
public:
    void CmdEnableWideAreaScan(const WasParamsType& WasParams) override
    {
        // std::endl flushes the line at once; the test in the other process waits for it and would
        // otherwise see it late, when the buffer fills.
        std::cout << "CmdEnableWideAreaScan " << WasParams << sender() << std::endl;
        // The answer turns the second status flag to 1, which sets it apart from the status
        // reported at startup, where that flag is 0.
        reports()->ReportWasStatus(WasStatusType(true, true), false);
    }
    void CmdSetRegionOfInterest(const WasRegionOfInterestParamsType& RoiParams) override
    {
        // Asked before printing: the deprecated getSource warns on standard output too.
        const std::string client = source();
        std::cout << "CmdSetRegionOfInterest " << RoiParams << sender() << " client " << client << std::endl;
        WasRegionOfInterestType roi;
        // The azimuth is an optional value held in a list, so front() may be read just when the
        // list is not empty. A command with {12.5} is answered with azimuth 12.5, one with an
        // empty list with 0. The test uses this echo to recognise the answer to its own command.
        roi.Azimuth = RoiParams.RoiAzimuth.empty() ? 0.0 : RoiParams.RoiAzimuth.front();
        roi.ZoomFactor = RoiParams.RoiZoomFactor;
        reports()->ReportWasRegionOfInterest(roi);
    }
    void CmdDisableWideAreaScan() override
    {
        std::cout << "CmdDisableWideAreaScan" << sender() << std::endl;
        // The last argument withdraws the status. The first flag is set to true on purpose, so
        // that the test can see that the client receives defaults and not these values.
        reports()->ReportWasStatus(WasStatusType(true, false), true);
    }

    // These two virtual functions are what differs between the handle-based service and the
    // factory form; the command bodies above are shared by both.
    virtual IClient* reports() { return service->operator->().get(); }
    virtual std::string source() { return CallbackInfo::current().clientName; }
    Service* service = nullptr;
};

// Taking the bare interface lets both roles use this function, one with the sender behind its
// service handle, the other with the sender made by the factory. The region's numbers all differ,
// so values exchanged on the way would show.
void reportAll(IClient& reports)
{
    reports.ReportWasSettings(peerSettings());
    reports.ReportWasStatus(WasStatusType(true, false), false);
    reports.ReportWasVideoProcessing(peerVideo);
    reports.ReportWasRegionOfInterest(WasRegionOfInterestType({1.5}, 10.0, 20.0, 30.0, 40.0,
                                                              M_Common::ZoomFactor::Zoom_0_5x, {25u}));
}

}  // namespace

// A service (args: service name) that reports everything at once, prints "ready <actor id>"
// and serves until it is killed.
PELMO_PEER_ROLE(wasService)
{
    auto session = SessionFactory::instance().getSession(pelmo::test::testDomain());
    Provider provider;
    Service service = Service::createCustom(session, args.at(0), provider);
    provider.service = &service;
    // The reports go out before "ready" is printed, so a test that has seen that line knows that
    // its client joins after they were written.
    reportAll(*service.operator->());
    // The actor id lets the test state exactly who sent a report. readyActor reads it back from
    // this line, so the text "ready " and the order have to stay.
    std::cout << "ready " << korvan::test::actorOf(session, args.at(0), true)->actorId() << std::endl;
    // The loop keeps the provider and the service handle alive, as both are locals of this role.
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

namespace {

// Inside this class the member named sender hides the free function of that name. The bodies
// inherited from Provider still call the function, because they were bound to it where Provider is
// defined.
class FactoryProvider : public Provider {
public:
    IClient* reports() override { return sender; }
    std::string source() override { return IServiceObsFactory::getSource(); }
    IClient* sender = nullptr;
};

}  // namespace

// The same service through the deprecated factory interface.
PELMO_PEER_ROLE(wasFactoryService)
{
    FactoryProvider provider;
    // The sender is stored before the provider is registered below, because from then on a command
    // may arrive and call reports(), which returns this pointer.
    provider.sender = IClientFactory::create(args.at(0), pelmo::test::testDomain());
    IServiceObsFactory::addFiltered(args.at(0), &provider, "", pelmo::test::testDomain());
    reportAll(*provider.sender);
    // No actor id is printed here, so the test waits for "ready" itself; readyActor looks for
    // "ready " with a following space and would time out.
    std::cout << "ready" << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

namespace {

// The client program: records every report with its values and its sending actor.
class Recorder : public IClient {
public:
    // Each report becomes one line made of the operation, the values and the sender, which lets
    // the tests wait for a report by comparing whole lines.
    void ReportWasSettings(const WasSettingsType& Settings) override
    {
        lines.add("ReportWasSettings " + text(Settings) + sender());
    }
    void ReportWasStatus(const WasStatusType& Status, bool IsRemoved) override
    {
        lines.add("ReportWasStatus " + text(Status) + (IsRemoved ? " removed" : " kept") + sender());
    }
    void ReportWasVideoProcessing(const WasVideoProcessingType& Status) override
    {
        lines.add("ReportWasVideoProcessing " + text(Status) + sender());
    }
    void ReportWasRegionOfInterest(const WasRegionOfInterestType& Roi) override
    {
        lines.add("ReportWasRegionOfInterest " + text(Roi) + sender());
        // The line is stored first, so it can be found even if the hook throws. Calling an empty
        // std::function would throw, hence the check. The hook runs inside the client's own
        // callback, which is what InvalidateInsideOwnCallbackThrows needs.
        if (onRegionOfInterest) {
            onRegionOfInterest(Roi);
        }
    }

    Lines lines;
    std::function<void(const WasRegionOfInterestType&)> onRegionOfInterest;
};

// Looks through the peer's output for the line that starts with "ready " and cuts off those six
// characters: "ready 5-1" gives "5-1". If the line does not come within 30 seconds, the failure is
// recorded and an empty string is returned. EXPECT is used since the fatal ASSERT needs a function
// that returns void.
std::string readyActor(PeerProcess& peer)
{
    std::string actor;
    EXPECT_TRUE(waitUntil([&] {
        for (const auto& line : peer.lines()) {
            if (line.rfind("ready ", 0) == 0) {
                actor = line.substr(6);
                return true;
            }
        }
        return false;
    }, std::chrono::seconds(30)));
    return actor;
}

// The session is on the same test domain as the one the peer roles use; otherwise client and
// service would not find each other.
class WasEndToEnd : public ::testing::Test {
protected:
    std::shared_ptr<pelmo::actors::Session> session = SessionFactory::instance().getSession(pelmo::test::testDomain());
};

}  // namespace

// The client starts after the service: the reports were written before it joined.
TEST_F(WasEndToEnd, EveryOperationArrivesWithItsValues)
{
    // The tests in this fixture use different service names, so endpoints from one test do not
    // answer another.
    PeerProcess peer("wasService", {"e2eAll"});
    const std::string service = readyActor(peer);
    Recorder recorder;
    Client client = Client::createCustom(session, "e2eAll", recorder);
    client.waitUntilConnected();
    const std::string from = " from " + service;

    // The expected line names the operation twice: first as the method that was called, then as
    // the name given by the callback information. A report delivered to the wrong method would not
    // match.
    EXPECT_TRUE(recorder.lines.waitFor("ReportWasSettings " + text(peerSettings()) + from + " op ReportWasSettings"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportWasStatus [IsEnableScanAllowed: 1, IsWideAreaScanEnabled: 0] kept" + from +
                                       " op ReportWasStatus"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportWasVideoProcessing " + text(peerVideo) + from +
                                       " op ReportWasVideoProcessing"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportWasRegionOfInterest [DisplayOffset: [1.5], Azimuth: 10, Elevation: 20, "
                                       "Width: 30, Height: 40, ZoomFactor: Type::Zoom_0_5x, FrameCount: [25]]" +
                                       from + " op ReportWasRegionOfInterest"));

    // The commands have a topic each and are not kept for late readers. A command written before
    // the service's reader is matched would be lost, so the test waits for the three readers
    // separately before sending.
    const auto actor = korvan::test::actorOf(session, "e2eAll", false);
    ASSERT_TRUE(korvan::test::waitForReader<vendor::IService::CmdEnableWideAreaScan>(actor));
    ASSERT_TRUE(korvan::test::waitForReader<vendor::IService::CmdSetRegionOfInterest>(actor));
    ASSERT_TRUE(korvan::test::waitForReader<vendor::IService::CmdDisableWideAreaScan>(actor));
    const std::string by = " from " + actor->actorId();

    WasParamsType params;
    params.HorizontalFor = {45.0};
    params.SightSensorMode = M_Common::OpticalSensorMode::Daylight;
    client->CmdEnableWideAreaScan(params);
    // Both directions are checked: the peer's line shows that the values and the client's actor id
    // arrived, the report below shows that the peer's answer came back.
    EXPECT_TRUE(peer.waitForLine("CmdEnableWideAreaScan " + text(params) + by + " op CmdEnableWideAreaScan"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportWasStatus [IsEnableScanAllowed: 1, IsWideAreaScanEnabled: 1] kept" + from +
                                       " op ReportWasStatus"));

    // The service learns the client's name from the client's actor information, which travels on
    // a topic of its own and may arrive after the command: repeat until the name is known.
    const std::string named = "CmdSetRegionOfInterest [RoiAzimuth: [12.5], RoiElevation: [], RoiZoomFactor: "
                              "Type::Zoom_2x]" + by + " op CmdSetRegionOfInterest client " + actor->actorId();
    // The inner wait already takes up to 500 ms per attempt, so the outer pause can be as short as
    // 1 ms. The client was created without a name, and the expected line therefore ends with its
    // actor id in place of one.
    EXPECT_TRUE(waitUntil([&] {
        client->CmdSetRegionOfInterest(WasRegionOfInterestParamsType({12.5}, {}, M_Common::ZoomFactor::Zoom_2x));
        return peer.waitForLine(named, std::chrono::milliseconds(500));
    }, std::chrono::seconds(30), std::chrono::milliseconds(1))) << ::testing::PrintToString(peer.lines());
    // The answer holds the azimuth 12.5 and the zoom factor from the command; the other members
    // are defaults because the provider does not fill them. Repeated commands produce the same
    // answer and do no harm.
    EXPECT_TRUE(recorder.lines.waitFor("ReportWasRegionOfInterest [DisplayOffset: [], Azimuth: 12.5, Elevation: 0, "
                                       "Width: 0, Height: 0, ZoomFactor: Type::Zoom_2x, FrameCount: []]" + from +
                                       " op ReportWasRegionOfInterest"));

    // The service withdraws its status with values set: the client gets the default status.
    client->CmdDisableWideAreaScan();
    EXPECT_TRUE(peer.waitForLine("CmdDisableWideAreaScan" + by + " op CmdDisableWideAreaScan"));
    EXPECT_TRUE(recorder.lines.waitFor("ReportWasStatus [IsEnableScanAllowed: 0, IsWideAreaScanEnabled: 0] removed" +
                                       from + " op ReportWasStatus"));
}

// Both peers use the same service name, so the actor id is what tells their reports apart. The
// client has to receive a status from each of them.
TEST_F(WasEndToEnd, TwoServicesOfOneNameOwnTwoStatusInstances)
{
    PeerProcess first("wasService", {"e2eTwo"});
    PeerProcess second("wasService", {"e2eTwo"});
    const std::string a = readyActor(first);
    const std::string b = readyActor(second);
    Recorder recorder;
    Client client = Client::createCustom(session, "e2eTwo", recorder);
    const std::string status = "ReportWasStatus [IsEnableScanAllowed: 1, IsWideAreaScanEnabled: 0] kept from ";
    EXPECT_TRUE(recorder.lines.waitFor(status + a + " op ReportWasStatus"));
    EXPECT_TRUE(recorder.lines.waitFor(status + b + " op ReportWasStatus"));

    // The writer of the first goes away: only its instance is removed.
    first.kill();
    // The peer is killed and cannot withdraw its status itself, so the removal follows from the
    // loss of its writer. It arrives with default values, like a withdrawal made by the service.
    const std::string removed = "ReportWasStatus [IsEnableScanAllowed: 0, IsWideAreaScanEnabled: 0] removed from ";
    EXPECT_TRUE(recorder.lines.waitFor(removed + a + " op ReportWasStatus"));
    // The second peer is still running at this point, as its object lives to the end of the test,
    // so its status has to remain in place.
    EXPECT_FALSE(recorder.lines.has(removed + b + " op ReportWasStatus"));
}

// A sample over a bound of its topic type fails the call with the member and bound named, and
// nothing reaches the service.
TEST_F(WasEndToEnd, BoundViolationFailsTheCallAndSendsNothing)
{
    PeerProcess peer("wasService", {"e2eBound"});
    // The actor id is not needed here; the call is used to wait until the service is up.
    readyActor(peer);
    // This client sends commands and receives nothing, so it is created without a receiver.
    Client client = Client::createWriteOnly(session, "e2eBound");
    const auto actor = korvan::test::actorOf(session, "e2eBound", false);
    // Waiting for this reader gives the test its meaning: without it, the missing command could
    // also be explained by a service that was not yet matched.
    ASSERT_TRUE(korvan::test::waitForReader<vendor::IService::CmdEnableWideAreaScan>(actor));
    ASSERT_TRUE(korvan::test::waitForReader<vendor::IService::CmdDisableWideAreaScan>(actor));

    WasParamsType params;
    // The topic type allows one entry in this list and two are given, so the expected error names
    // the member with the size 2 and the bound 1.
    params.OriginAzimuth = {1.0, 2.0};
    EXPECT_EQ(korvan::test::lengthErrorOf([&] { client->CmdEnableWideAreaScan(params); }),
              korvan::test::overBound("VendorData::M_WideAreaScanCtrl::WasParamsType", "OriginAzimuth", 2, 1));
    // A valid command after the failed one shows that the client can still send and that the peer
    // prints what it receives. The peer's output is searched after that line has arrived.
    client->CmdDisableWideAreaScan();
    EXPECT_TRUE(peer.waitForLine("CmdDisableWideAreaScan from " + actor->actorId() + " op CmdDisableWideAreaScan"));
    for (const auto& line : peer.lines()) {
        EXPECT_EQ(line.find("CmdEnableWideAreaScan"), std::string::npos) << line;
    }
}

// A monitor client follows the reports of every service without being announced.
TEST_F(WasEndToEnd, MultiplexedMonitorReceivesReportsOfEveryService)
{
    PeerProcess peer("wasService", {"e2eMonitor"});
    const std::string service = readyActor(peer);
    Recorder recorder;
    // The monitor has a session of its own kind, and its client is created without a service name,
    // as it listens to more than one service.
    auto monitorSession = SessionFactory::instance().getMonitorSession(pelmo::test::testDomain());
    Client monitor = Client::createCustomReadOnlyMultiplex(monitorSession, recorder);
    EXPECT_TRUE(recorder.lines.waitFor("ReportWasStatus [IsEnableScanAllowed: 1, IsWideAreaScanEnabled: 0] kept from " +
                                       service + " op ReportWasStatus"));
    // rfind with position 0 tests whether the text starts with the given words; what follows them
    // is left open. A monitor may listen but not send commands.
    EXPECT_EQ(pelmo::test::errorOf([&] { monitor->CmdDisableWideAreaScan(); })
                  .rfind("Monitor-Service/-Client may not be used like a regular service/client: ", 0),
              0u);
    // Both calls need a regular session behind the handle, and this one has a monitor session,
    // which the two getters below confirm from the other side.
    EXPECT_THROW(monitor.setName("ui"), std::bad_cast);
    EXPECT_THROW(monitor.waitUntilConnected(), std::bad_cast);
    EXPECT_FALSE(monitor.getSession());
    EXPECT_TRUE(monitor.getMonitorSession());
}

// Ending the endpoint from inside one of its own callbacks could never finish.
TEST_F(WasEndToEnd, InvalidateInsideOwnCallbackThrows)
{
    PeerProcess peer("wasService", {"e2eInside"});
    readyActor(peer);
    Recorder recorder;
    // The handle is created empty first because the hook below refers to it, and the hook has to
    // be in place before the endpoint starts to receive.
    Client client;
    // The counter is raised in the callback while the test polls it, so it has to be atomic.
    std::atomic<int> refused{0};
    // Only the answer to the command below: by then the handle holds the endpoint.
    recorder.onRegionOfInterest = [&](const WasRegionOfInterestType& roi) {
        // The service's startup report has azimuth 10 and leaves here. The command below sends 99,
        // the provider echoes it, and that answer goes on to the attempt. The comparison is exact,
        // which is fine because 99 has an exact double form.
        if (roi.Azimuth != 99.0) {
            return;
        }
        try {
            client.invalidate();
        } catch (const std::logic_error&) {
            ++refused;
        }
    };
    client = Client::createCustom(session, "e2eInside", recorder);
    // The command is sent once and not repeated, so the reader has to be matched first or the
    // answer would not come.
    ASSERT_TRUE(korvan::test::waitForReader<vendor::IService::CmdSetRegionOfInterest>(
        korvan::test::actorOf(session, "e2eInside", false)));
    client->CmdSetRegionOfInterest(WasRegionOfInterestParamsType({99.0}, {}, M_Common::ZoomFactor::Zoom_1x));
    // One command gives one answer and so one refusal, which is why the count has to be exactly 1.
    ASSERT_TRUE(waitUntil([&] { return refused == 1; })) << ::testing::PrintToString(recorder.lines.all());
    // The refused call must leave the endpoint usable, not half ended.
    EXPECT_TRUE(client.isValid());
}

namespace {

// Counts its destruction, so that the test sees each callback object deleted once.
template <typename Wrapper>
class Counted : public Wrapper {
public:
    // The counter is held by reference and belongs to the test, so it has to outlive the callback
    // objects.
    Counted(typename Wrapper::Function function, std::atomic<int>& deleted) : Wrapper(std::move(function)), m_deleted(deleted) {}
    // The override compiles because the base has a virtual destructor, so deleting the object
    // through a base pointer also reaches this count.
    ~Counted() override { ++m_deleted; }

private:
    std::atomic<int>& m_deleted;
};

using StatusCallback = pelmo::utils::callback::Wrapper<IClient, const WasStatusType&, bool>;
using SettingsCallback = pelmo::utils::callback::Wrapper<IClient, const WasSettingsType&>;

}  // namespace

// A null entry and one of another operation's type are logged and skipped; the rest is called.
TEST_F(WasEndToEnd, CallbackMapSkipsEntriesOfTheWrongTypeAndDeletesEachOnce)
{
    PeerProcess peer("wasService", {"e2eMap"});
    const std::string service = readyActor(peer);
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Error);
    // The counter and the lines are declared outside the inner block below, as the callbacks refer
    // to them until the client is gone.
    std::atomic<int> deleted{0};
    Lines lines;
    pelmo::actors::CallbackMap callbacks;
    // The list mixes a null pointer, a callback with the signature of another operation and a
    // matching one. The matching entry comes last, so it is reached just if the two before it are
    // skipped and not treated as the end.
    callbacks["ReportWasStatus"] = {
        nullptr, new Counted<SettingsCallback>([](const WasSettingsType&) {}, deleted),
        new Counted<StatusCallback>([&](const WasStatusType& status, bool removed) {
            lines.add(text(status) + (removed ? " removed" : " kept") + " from " + CallbackInfo::current().sendingActor);
        }, deleted)};
    callbacks["ReportWasSettings"] = {new Counted<SettingsCallback>([&](const WasSettingsType&) { lines.add("settings"); },
                                                                     deleted)};
    {
        // The client lives in a block of its own so that its end, and the deletion of the
        // callbacks, can be checked while the counter still exists.
        Client client = Client::createCustom(session, "e2eMap", callbacks, getMethodsAllIClient());
        EXPECT_TRUE(lines.waitFor("[IsEnableScanAllowed: 1, IsWideAreaScanEnabled: 0] kept from " + service));
        EXPECT_TRUE(lines.waitFor("settings")) << ::testing::PrintToString(lines.all());
        // The peer reports its status once, and that one delivery skips two entries, the null one
        // and the one of the wrong type, hence 2.
        EXPECT_EQ(log.count("Callback skipped for: ReportWasStatus "), 2u);
        // The callbacks belong to the client: while it lives none is deleted, and after the block
        // the count is 3, two from the status list and one from the settings list. The null entry
        // adds nothing, and a double deletion would raise the number.
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 3);
}

// The deprecated factory interface on both sides, with getSource inside the callbacks.
TEST_F(WasEndToEnd, FactoryInterfaceEndToEnd)
{
    PeerProcess peer("wasFactoryService", {"e2eFactory"});
    ASSERT_TRUE(peer.waitForLine("ready"));
    const int domain = pelmo::test::testDomain();

    class SourceRecorder : public IClient {
    public:
        void ReportWasRegionOfInterest(const WasRegionOfInterestType& Roi) override
        {
            // std::to_string prints six decimals, so azimuth 10 is expected as 10.000000 below. In
            // a client's callback getSource gives the service name; in the provider it gives the
            // client's name.
            lines.add("roi " + std::to_string(Roi.Azimuth) + " source " + IClientObsFactory::getSource());
        }
        Lines lines;
    } recorder;
    // The recorder overrides neither of the two operations named in the list, and the region
    // report, which is not in it, is the one expected to arrive.
    IClientObsFactory::addFiltered("e2eFactory", &recorder, "ReportWasSettings,ReportWasStatus", domain);
    // The last argument is the client's name, which the peer prints as " client ui".
    IService* commands = IServiceFactory::create("e2eFactory", domain, "ui");
    ASSERT_NE(commands, nullptr);
    EXPECT_TRUE(recorder.lines.waitFor("roi 10.000000 source e2eFactory"));

    // Commands are volatile: repeat until the service's reader has met this writer.
    EXPECT_TRUE(waitUntil([&] {
        commands->CmdSetRegionOfInterest(WasRegionOfInterestParamsType({33.0}, {}, M_Common::ZoomFactor::Zoom_1x));
        for (const auto& line : peer.lines()) {
            // Both conditions are needed: a command may arrive before the service knows the
            // client's name, and such a line does not end the wait. The next attempt sends the
            // command again.
            if (line.find("CmdSetRegionOfInterest") == 0 && line.find(" client ui") != std::string::npos) {
                return true;
            }
        }
        return false;
    }, std::chrono::seconds(30), std::chrono::milliseconds(200))) << ::testing::PrintToString(peer.lines());
    EXPECT_TRUE(recorder.lines.waitFor("roi 33.000000 source e2eFactory"));

    // The recorder is a local object and is taken out before it goes out of scope, so no report
    // can reach it after that.
    IClientObsFactory::removeObs(&recorder);
    IServiceFactory::remove(commands);
    // The pointer was given back in the line above, so the factory no longer knows it and a second
    // removal has to be reported as an error. Only part of the message is compared.
    EXPECT_NE(pelmo::test::errorOf([&] { IServiceFactory::remove(commands); })
                  .find("M_WideAreaScanCtrl::IServiceFactory::remove() called with Sender* not received from"),
              std::string::npos);
}
