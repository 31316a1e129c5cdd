// The error memory, logging and watchdog modules between processes on loopback: every
// operation arrives with its values and keyed reports are withdrawn by their keys; a watch is
// one instance per pair of keys; the keyed reports of two services under one name are apart,
// and the one that ends takes only its own; a log request is answered to the client that
// asked; numbers without an enumerator arrive as the enumerator of value 0.

#include "DiagnosticsCase.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <dds/dds.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace korvan::test::diagnostics;
using korvan::test::lineAfter;
using korvan::test::sendUntil;
using pelmo::test::PeerProcess;

namespace {

const std::vector<std::shared_ptr<AuxCase>>& diagnosticsCases()
{
    static const std::vector<std::shared_ptr<AuxCase>> cases = {std::make_shared<ModuleCase<ErrorMemory>>(),
                                                                std::make_shared<ModuleCase<Logging>>(),
                                                                std::make_shared<ModuleCase<Watchdog>>()};
    return cases;
}

}  // namespace

// Serves the module args[0] under the service name args[1] until it is killed.
PELMO_PEER_ROLE(diagnosticsService)
{
    caseOf(diagnosticsCases(), args.at(0))->serve(testSession(), args.at(1));
    return 0;
}

namespace {

class DiagnosticsEndToEnd : public ::testing::TestWithParam<std::shared_ptr<AuxCase>> {};

// A peer serving D under `serviceName`, and a client of it in this program that only sends.
template <typename D>
struct Served {
    explicit Served(const std::string& serviceName)
        : peer("diagnosticsService", {D::name, serviceName}),
          service(lineAfter(peer, "ready ")),
          client(D::Client::createWriteOnly(testSession(), serviceName)),
          actor(actorOf(testSession(), serviceName, false, D::name))
    {
    }
    PeerProcess peer;
    std::string service;
    typename D::Client client;
    SimpleActorPtr actor;
};

}  // namespace

TEST_P(DiagnosticsEndToEnd, EveryOperationArrivesWithItsValuesAndKeyedReportsAreWithdrawn)
{
    const std::string serviceName = "diag" + GetParam()->module();
    PeerProcess peer("diagnosticsService", {GetParam()->module(), serviceName});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    GetParam()->check(testSession(), serviceName, peer, service);
}

INSTANTIATE_TEST_SUITE_P(Modules, DiagnosticsEndToEnd, ::testing::ValuesIn(diagnosticsCases()),
                         [](const ::testing::TestParamInfo<std::shared_ptr<AuxCase>>& info) {
                             return info.param->module();
                         });

// A watch is one instance per sender and pair of keys: a removal names both keys, so the
// pairs that share one of them with it stay, a watchdog that starts later receives exactly
// those still configured, and the client's end removes them.
TEST(WatchdogEndToEnd, WatchIsRemovedByBothKeysAndThePairsSharingOneKeyStay)
{
    const std::string name = "diagPairs";
    Served<Watchdog> served(name);
    ASSERT_FALSE(served.service.empty());
    ASSERT_TRUE(served.actor);
    auto& first = served.peer;
    auto& client = served.client;
    const std::string actor = served.actor->actorId();
    const auto arrived = [&](const std::string& watched, const std::string& associated,
                             const M_Common::StringListType& operations, bool isRemoved) {
        return delivered(say("ConfigWatch", watched, associated, operations, isRemoved), actor);
    };

    struct Pair {
        std::string client;
        std::string service;
        M_Common::StringListType operations;
    };
    const std::vector<Pair> pairs = {{"gun", "fire", {"CmdArm"}}, {"gun", "mount", {"CmdFire"}},
                                     {"camera", "fire", {"CmdZoom"}}};
    for (const auto& p : pairs) {
        client->ConfigWatch(p.client, p.service, p.operations, false);
    }
    for (const auto& p : pairs) {
        EXPECT_TRUE(first.waitForLine(arrived(p.client, p.service, p.operations, false)))
            << ::testing::PrintToString(first.lines());
    }

    // The list passed with a removal does not travel.
    client->ConfigWatch("gun", "fire", {"CmdArm"}, true);
    EXPECT_TRUE(first.waitForLine(arrived("gun", "fire", {}, true))) << ::testing::PrintToString(first.lines());
    for (const auto& p : {pairs[1], pairs[2]}) {
        const auto lines = first.lines();
        EXPECT_EQ(std::find(lines.begin(), lines.end(), arrived(p.client, p.service, {}, true)), lines.end())
            << p.client << " " << p.service;
    }

    // Until every reader has acknowledged the removal, the writer keeps the removed pair's
    // samples and would hand them to a new reader too.
    {
        const auto writer = served.actor->topicPoolWrite().writer<VendorData::M_Watchdog::IService::ConfigWatch>();
        ASSERT_TRUE(writer);
        ASSERT_EQ(dds_wait_for_acks(writer->writerCore()->handle(), DDS_SECS(20)), DDS_RETCODE_OK);
    }
    PeerProcess later("diagnosticsService", {Watchdog::name, name});
    for (const auto& p : {pairs[1], pairs[2]}) {
        EXPECT_TRUE(later.waitForLine(arrived(p.client, p.service, p.operations, false)))
            << ::testing::PrintToString(later.lines());
    }
    const auto lines = later.lines();
    EXPECT_EQ(std::find(lines.begin(), lines.end(), arrived("gun", "fire", {"CmdArm"}, false)), lines.end());

    // A client that ends withdraws what it still has configured, from every watchdog.
    served.actor.reset();
    client.invalidate();
    for (auto* watchdog : {&first, &later}) {
        for (const auto& p : {pairs[1], pairs[2]}) {
            EXPECT_TRUE(watchdog->waitForLine(arrived(p.client, p.service, {}, true)))
                << ::testing::PrintToString(watchdog->lines());
        }
    }
}

namespace {

// The lines that `calls` makes on a local printing client of D.
template <typename D, typename Calls>
std::vector<std::string> recordedBy(Calls calls)
{
    Out local(Out::Kind::Local);
    typename D::Recorder recorder(local);
    calls(recorder);
    return local.lines.all();
}

// Two services of D under one name report the same keys: the sending actor is part of every
// key, so they hold two instances of each, and the one that goes away takes only its own
// with it.
template <typename D>
void expectTheEndedServiceTakesOnlyItsOwnReports(const std::string& serviceName)
{
    SCOPED_TRACE(D::name);
    PeerProcess one("diagnosticsService", {D::name, serviceName});
    PeerProcess two("diagnosticsService", {D::name, serviceName});
    const std::string oneActor = lineAfter(one, "ready ");
    const std::string twoActor = lineAfter(two, "ready ");
    ASSERT_FALSE(oneActor.empty());
    ASSERT_FALSE(twoActor.empty());
    Out received(Out::Kind::Delivered);
    typename D::Recorder recorder(received);
    auto client = D::Client::createCustom(testSession(), serviceName, recorder);

    for (const auto& line : recordedBy<D>(&D::reports)) {
        for (const auto& actor : {oneActor, twoActor}) {
            EXPECT_TRUE(received.lines.waitFor(delivered(line, actor)))
                << delivered(line, actor) << "\n" << ::testing::PrintToString(received.lines.all());
        }
    }

    one.kill();
    const auto removals = recordedBy<D>(&D::withdraw);
    for (const auto& line : removals) {
        EXPECT_TRUE(received.lines.waitFor(delivered(line, oneActor)))
            << delivered(line, oneActor) << "\n" << ::testing::PrintToString(received.lines.all());
    }
    for (const auto& line : removals) {
        EXPECT_EQ(received.lines.countStarting(line), 1u) << line;
        EXPECT_FALSE(received.lines.has(delivered(line, twoActor))) << line;
    }
}

}  // namespace

TEST(DiagnosticsEndToEndInstances, TheServiceThatEndsTakesOnlyItsOwnKeyedReports)
{
    expectTheEndedServiceTakesOnlyItsOwnReports<ErrorMemory>("diagTwoErrorMemory");
    expectTheEndedServiceTakesOnlyItsOwnReports<Logging>("diagTwoLogging");
    expectTheEndedServiceTakesOnlyItsOwnReports<Watchdog>("diagTwoWatchdog");
}

// A response names no addressee and travels on a keyless topic: the service learns who asked
// from the callback information and answers on its own sender; the requesting client receives
// the answer with the criteria it asked for, and the records as an event besides.
TEST(LoggingEndToEnd, RequestIsAnsweredToTheClientThatAsked)
{
    const std::string name = "diagAsk";
    PeerProcess peer("diagnosticsService", {Logging::name, name});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    auto session = testSession();
    Out received(Out::Kind::Delivered);
    Logging::Recorder recorder(received);
    auto client = M_Logging::Client::createCustom(session, name, recorder);
    const auto actor = actorOf(session, name, false, Logging::name);
    ASSERT_TRUE(actor);
    const auto records = Logging::recordsFor(actor->actorId());

    const auto spec = Logging::bothSet();
    const std::string response = delivered(say("ResponseLogMessages", spec, records), service);
    const std::string event = delivered(say("EventLogMessages", records), service);
    ASSERT_TRUE(sendUntil([&] { return received.lines.has(response) && received.lines.has(event); },
                          [&] { client->RequestLogMessages(spec); }))
        << ::testing::PrintToString(received.lines.all());
    EXPECT_TRUE(peer.waitForLine(delivered(say("RequestLogMessages", spec), actor->actorId())))
        << ::testing::PrintToString(peer.lines());

    // The writers have met: one request, one answer, each repeating its own criteria.
    const M_Logging::LogMessageRequestType onlyId({0u}, {});
    client->RequestLogMessages(onlyId);
    EXPECT_TRUE(received.lines.waitFor(delivered(say("ResponseLogMessages", onlyId, records), service)))
        << ::testing::PrintToString(received.lines.all());
}

namespace {

template <typename D>
using ServiceSide = typename decltype(std::declval<typename D::Client&>().operator->())::element_type;

template <typename D>
struct Arrival {
    const char* what;
    std::function<void(ServiceSide<D>&)> send;
    // What the service must have received.
    std::function<void(ServiceSide<D>&)> received;
};

// Sends each step from a client of D to a peer serving D, and checks what the peer received.
template <typename D>
void expectArrivals(const std::string& serviceName, const std::vector<Arrival<D>>& steps)
{
    Served<D> served(serviceName);
    ASSERT_FALSE(served.service.empty());
    ASSERT_TRUE(served.actor && D::commandReaders(served.actor));
    const std::string actor = served.actor->actorId();
    for (const auto& step : steps) {
        step.send(*served.client.operator->());
        Out local(Out::Kind::Local);
        typename D::Provider printer(local);
        step.received(printer);
        for (const auto& line : local.lines.all()) {
            EXPECT_TRUE(served.peer.waitForLine(delivered(line, actor)))
                << step.what << ": " << delivered(line, actor) << "\n"
                << ::testing::PrintToString(served.peer.lines());
        }
    }
}

}  // namespace

// The sender keeps the number; the decoding of the sample turns it into the enumerator of
// value 0, negative numbers on the wire included.
TEST(DiagnosticsEndToEndEnumerations, NumbersWithoutAnEnumeratorArriveAsTheEnumeratorOfValueZero)
{
    using namespace M_ErrorMemory;
    const auto unknownClass = static_cast<ErrorClassKind::Type>(5);
    const auto negativeMethod = static_cast<ErrorIdentificationMethodKind::Type>(std::numeric_limits<unsigned>::max());
    ErrorEntryType odd = ErrorMemory::pumpHot();
    odd.ErrorClass = unknownClass;
    odd.ErrorMethod = negativeMethod;
    ErrorEntryType asZero = odd;
    asZero.ErrorClass = ErrorClassKind::Undefined;
    asZero.ErrorMethod = ErrorIdentificationMethodKind::PBIT;
    expectArrivals<ErrorMemory>(
        "diagEnumsErrorMemory",
        {{"entry", [&](IService& s) { s.CmdCreateEntry(odd); }, [&](IService& s) { s.CmdCreateEntry(asZero); }},
         {"last enumerators", [](IService& s) { s.CmdCreateEntry(ErrorMemory::pumpHot()); },
          [](IService& s) { s.CmdCreateEntry(ErrorMemory::pumpHot()); }}});

    using M_Logging::LogLevelKind::Type;
    using M_Logging::LogSettingsType;
    expectArrivals<Logging>(
        "diagEnumsLogging",
        {{"level 7", [](M_Logging::IService& s) { s.CmdSetLogSettings(LogSettingsType(static_cast<Type>(7))); },
          [](M_Logging::IService& s) { s.CmdSetLogSettings(LogSettingsType()); }},
         {"level trace", [](M_Logging::IService& s) { s.CmdSetLogSettings(LogSettingsType(M_Logging::LogLevelKind::Trace)); },
          [](M_Logging::IService& s) { s.CmdSetLogSettings(LogSettingsType(M_Logging::LogLevelKind::Trace)); }}});
}
