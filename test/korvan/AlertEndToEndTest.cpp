// The alert module between two processes on loopback: every operation with every member set,
// alarm logs, alarm annunciations and threat logs keyed by their identifiers and crew roles
// and removed one key at a time, the removals an ending alert service leaves behind, and
// enumeration values without an enumerator arriving as the enumerator of value 0.

#include "CommonSamples.hpp"
#include "InstanceStates.hpp"
#include "ModuleCase.hpp"

#include "korvan/api/Alert.hpp"
#include "korvan/dds/vendor/AlertTraits.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <dds/dds.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace korvan::test::aux;
using korvan::test::InstanceStates;
using korvan::test::lineAfter;
using korvan::test::sendUntil;
using pelmo::actors::SimpleActorPtr;
using pelmo::test::PeerProcess;

namespace {

// Supplies the alert module's part of a ModuleCase: fixed samples, the calls made in each
// direction, and two callback classes that turn received calls into text lines. Expected lines
// come from running the same calls on a local Recorder, so the samples must stay the same from
// process to process; a clock reading or a random value in them would break the comparison.
struct Alert {
    static constexpr const char* name = "M_Alert";
    using Service = M_Alert::Service;
    using Client = M_Alert::Client;

    // Tones differ in their frequency alone, so a tone that lands in the wrong list shows by that
    // number: 880.5 belongs to the first category, -0.0 to the third and 1e-07 to the list after
    // them.
    static M_Alert::AudioToneInfoType tone(double frequency)
    {
        return M_Alert::AudioToneInfoType(frequency, "pulsed 50%", 2.25, 0.125);
    }
    static M_Alert::AlarmConditionInfoType pressureLow()
    {
        // The five strings all differ, so two members swapped on the way change the resulting
        // text.
        return M_Alert::AlarmConditionInfoType("hydraulics", "pump 2", "pressure", "below limit", "Hydraulic pressure low");
    }
    static M_Alert::AlarmConditionInfoType overheat()
    {
        return M_Alert::AlarmConditionInfoType("gun", "barrel", "temperature", "above limit", "Barrel overheated");
    }
    static M_Alert::ThreatConditionInfoType missile()
    {
        return M_Alert::ThreatConditionInfoType("missile", "approaching", "Laser warning, sector 3");
    }
    static M_Alert::AlertSettingsType settings()
    {
        using namespace M_Alert;
        // The categories carry one tone and two roles, then two empty lists, then one tone and one
        // role, so lists that slip from one category to the next are noticed. 4294967295 is the
        // largest 32-bit unsigned value and would not survive a signed or narrower member.
        // Negative zero equals zero under ==, so a numeric comparison would miss a lost sign.
        return AlertSettingsType(
            AlarmCategoryInfoType("WRN", true, 4294967295u, true, false, 30u, {tone(880.5)}, {"commander", "gunner"}),
            AlarmCategoryInfoType("ADV", false, 0u, false, true, 1u, {}, {}),
            AlarmCategoryInfoType("CAU", true, 5u, false, true, 60u, {tone(-0.0)}, {"driver"}), {tone(1e-07)});
    }
    static M_Alert::AlertStatusType status()
    {
        using namespace M_Alert;
        // A default-constructed element closes both lists, which checks that an empty entry is
        // kept and not dropped. The closing numbers 1, 2, 3 and 4294967295 are distinct, so
        // exchanged counters are noticed.
        return AlertStatusType(
            {AlarmConditionStatusType(pressureLow(), AlarmCategoryKind::Caution, "Caution", "PressureLow", true, false),
             AlarmConditionStatusType(overheat(), AlarmCategoryKind::Critical_Warning, "", "Overheat", false, true),
             AlarmConditionStatusType()},
            {missile(), ThreatConditionInfoType()}, 1u, 2u, 3u, 4294967295u);
    }
    static M_Alert::AlarmLogType log(M_Alert::AlarmConditionInfoType condition)
    {
        using namespace M_Alert;
        // Nanoseconds of 999999999 and the negative pair (-1, -2) are the edge values for times
        // here; the condition is a by-value parameter and is moved on into the log.
        return AlarmLogType(AlarmStatusKind::Active, true, true, true, std::move(condition), AlarmCategoryKind::Advisory,
                            M_Common::TimeType(1700000000, 999999999), {M_Common::TimeType(-1, -2)});
    }
    static M_Alert::ThreatLogType threat()
    {
        return M_Alert::ThreatLogType(missile(), {"track 17"}, {korvan::test::fullPosition()},
                                      M_Common::TimeType(1700000003, 5));
    }

    // Two alarm ids, two crew roles and two threat ids, the empty one among them, are six
    // instances besides the status and the threat annunciation of the service.
    static void reports(M_Alert::IClient& c)
    {
        using namespace M_Alert;
        // Settings are the one report without a removal flag, which is why neither withdraw() nor
        // the removals of the ending service name them.
        c.ReportAlertSettings(settings());
        c.ReportAlertStatus(status(), false);
        c.ReportAlarmLog("A1", log(pressureLow()), false);
        c.ReportAlarmLog("A2", log(overheat()), false);
        // The instance key is the crew role, while the alarm id travels inside the payload:
        // "commander" announces A1 and "gunner" announces A2.
        c.ReportAlarmAnnunciation(
            "commander",
            AlarmAnnunciationType("A1", pressureLow(), AlarmCategoryKind::Warning, {tone(440)}, M_Common::TimeType(7, 8)),
            false);
        c.ReportAlarmAnnunciation("gunner",
                                  AlarmAnnunciationType("A2", overheat(), AlarmCategoryKind::Critical_Warning, {},
                                                        M_Common::TimeType(9, 10)),
                                  false);
        c.ReportThreatLog("T1", threat(), false);
        // A live report with an empty key and a default payload. It differs from the removal of
        // the same key in its last argument alone, so the flag has to arrive correctly for the two
        // to be told apart.
        c.ReportThreatLog("", ThreatLogType(), false);
        c.ReportThreatAnnunciation(
            ThreatAnnunciationType("T1", missile(), {tone(2000)}, M_Common::TimeType(1700000003, 6)), false);
    }
    // One key of each keyed report, and the two reports of the service as a whole.
    static void withdraw(M_Alert::IClient& c)
    {
        using namespace M_Alert;
        // After these calls A2, "commander" and the empty threat id are left, one neighbour for
        // each withdrawn key. The instance checks of the first test rest on exactly this choice,
        // so a key changed here must change there too.
        c.ReportAlarmLog("A1", AlarmLogType(), true);
        c.ReportAlarmAnnunciation("gunner", AlarmAnnunciationType(), true);
        c.ReportThreatLog("T1", ThreatLogType(), true);
        c.ReportAlertStatus(AlertStatusType(), true);
        c.ReportThreatAnnunciation(ThreatAnnunciationType(), true);
    }
    // Identifier lists travel as given: empty, repeated and unknown identifiers included.
    static void commands(M_Alert::IService& s)
    {
        using namespace M_Alert;
        // This command also makes a Provider withdraw its reports, see Provider::CmdRaiseAlarm.
        s.CmdRaiseAlarm(pressureLow());
        s.CmdResolveAlarm(overheat());
        s.CmdAcknowledgeAlarm({"A1", "A2"});
        s.CmdOverrideAlarmCondition(overheat());
        s.CmdUnoverrideAlarmCondition(AlarmConditionInfoType());
        s.CmdClearAlarm({});
        // Four entries must arrive as four: a receiver that removed duplicates, dropped the empty
        // id or looked ids up would print a shorter list.
        s.CmdClearAlarm({"A1", "", "A1", "never raised"});
        s.CmdRaiseThreatAlert("T2", threat());
        s.CmdRaiseThreatAlert("", ThreatLogType());
        s.CmdCancelThreatAlert({"T1", "T2"});
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_Alert::IService;
        // Names the eight command types that commands() sends in its ten calls. A command added
        // there needs its type here as well, or it could be sent before its reader is known.
        return waitForReaders<v::CmdRaiseAlarm, v::CmdResolveAlarm, v::CmdAcknowledgeAlarm,
                              v::CmdOverrideAlarmCondition, v::CmdUnoverrideAlarmCondition, v::CmdClearAlarm,
                              v::CmdRaiseThreatAlert, v::CmdCancelThreatAlert>(actor);
    }

    // Service side of the case: each command becomes one line in `out`, which is held by reference
    // and must outlive the provider.
    struct Provider : M_Alert::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdRaiseAlarm(const M_Alert::AlarmConditionInfoType& Condition) override
        {
            out.add(say("CmdRaiseAlarm", Condition));
            // The withdrawal runs inside the callback, after the command's own line was added.
            // Clearing the pointer makes it happen once: a further CmdRaiseAlarm adds its line but
            // withdraws nothing.
            if (reports) {
                withdraw(*reports);
                reports = nullptr;
            }
        }
        void CmdResolveAlarm(const M_Alert::AlarmConditionInfoType& Condition) override
        {
            out.add(say("CmdResolveAlarm", Condition));
        }
        void CmdAcknowledgeAlarm(const M_Alert::AlertIdListType& AlarmIdList) override
        {
            out.add(say("CmdAcknowledgeAlarm", AlarmIdList));
        }
        void CmdOverrideAlarmCondition(const M_Alert::AlarmConditionInfoType& Condition) override
        {
            out.add(say("CmdOverrideAlarmCondition", Condition));
        }
        void CmdUnoverrideAlarmCondition(const M_Alert::AlarmConditionInfoType& Condition) override
        {
            out.add(say("CmdUnoverrideAlarmCondition", Condition));
        }
        void CmdClearAlarm(const M_Alert::AlertIdListType& AlarmIdList) override
        {
            out.add(say("CmdClearAlarm", AlarmIdList));
        }
        void CmdRaiseThreatAlert(const M_Alert::AlertIdType& ThreatId, const M_Alert::ThreatLogType& Threat) override
        {
            // Bare string arguments go through shown(), unlike whole structures. Expected lines
            // built by hand with say() must do the same or they will not match.
            out.add(say("CmdRaiseThreatAlert", shown(ThreatId), Threat));
        }
        void CmdCancelThreatAlert(const M_Alert::AlertIdListType& ThreatIdList) override
        {
            out.add(say("CmdCancelThreatAlert", ThreatIdList));
        }
        Out& out;
        // Not owned, and null until someone sets it; while it is null, CmdRaiseAlarm merely
        // records.
        M_Alert::IClient* reports = nullptr;
    };

    // Client side of the case, used in three ways by the kind of its Out: to compute expected
    // lines, to record deliveries in this process, and to print them from a peer. An argument left
    // out of a say() call here would vanish from the computed and the received text alike, and so
    // go unchecked.
    struct Recorder : M_Alert::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportAlertSettings(const M_Alert::AlertSettingsType& Settings) override
        {
            out.add(say("ReportAlertSettings", Settings));
        }
        void ReportAlertStatus(const M_Alert::AlertStatusType& Status, bool IsRemoved) override
        {
            out.add(say("ReportAlertStatus", Status, IsRemoved));
        }
        void ReportAlarmLog(const M_Alert::AlertIdType& KeyAlarmId, const M_Alert::AlarmLogType& Alarm,
                            bool IsRemoved) override
        {
            out.add(say("ReportAlarmLog", shown(KeyAlarmId), Alarm, IsRemoved));
        }
        void ReportAlarmAnnunciation(const std::string& KeyCrewRole, const M_Alert::AlarmAnnunciationType& Annunciation,
                                     bool IsRemoved) override
        {
            out.add(say("ReportAlarmAnnunciation", shown(KeyCrewRole), Annunciation, IsRemoved));
        }
        void ReportThreatLog(const M_Alert::AlertIdType& KeyThreatId, const M_Alert::ThreatLogType& Threat,
                             bool IsRemoved) override
        {
            out.add(say("ReportThreatLog", shown(KeyThreatId), Threat, IsRemoved));
        }
        void ReportThreatAnnunciation(const M_Alert::ThreatAnnunciationType& Annunciation, bool IsRemoved) override
        {
            out.add(say("ReportThreatAnnunciation", Annunciation, IsRemoved));
        }
        Out& out;
    };
};

// Built on first use and kept until the process ends. The serving peer and the checking test are
// different processes, so each has a case of its own.
ModuleCase<Alert>& alertCase()
{
    static ModuleCase<Alert> c;
    return c;
}

// The lines that `calls` makes on a printing client, as delivered by `actor`.
std::vector<std::string> deliveredReports(void (*calls)(M_Alert::IClient&), const std::string& actor)
{
    // Nothing is sent here: the calls go straight to a local recorder, and delivered() then puts
    // each line into the form it has when it comes from `actor`. Because `calls` is a plain
    // function pointer, a lambda passed for it cannot capture.
    Out out(Out::Kind::Local);
    Alert::Recorder recorder(out);
    calls(recorder);
    std::vector<std::string> lines;
    for (const auto& line : out.lines.all()) {
        lines.push_back(delivered(line, actor));
    }
    return lines;
}

using States = std::map<std::string, dds_instance_state_t>;

}  // namespace

// Serves the alert module under the service name args[0] until it is killed.
PELMO_PEER_ROLE(alertService)
{
    alertCase().serve(testSession(), args.at(0));
    return 0;
}

// An alert service on the service name args[0] that reports everything and ends its endpoint,
// and then the process, on the first CmdClearAlarm.
PELMO_PEER_ROLE(alertServiceEndingOnClear)
{
    // Overrides one command and leaves the others to the base class. The flag is atomic because it
    // is set in a callback while the role's own thread polls it, and setting it again is harmless,
    // which matters since the test repeats the command.
    struct Ending : M_Alert::IService {
        void CmdClearAlarm(const M_Alert::AlertIdListType&) override { cleared = true; }
        std::atomic<bool> cleared{false};
    } ending;
    auto session = testSession();
    auto service = M_Alert::Service::createCustom(session, args.at(0), ending);
    Alert::reports(*service.operator->());
    // Printed after the reports were made. The test cuts the actor id out of this line and needs
    // it to compute the lines it expects.
    std::cout << "ready " << actorOf(session, args.at(0), true, "M_Alert")->actorId() << std::endl;
    // Without a command within 60 seconds the role returns 1 and never prints "ended", so the test
    // fails instead of waiting on.
    if (!pelmo::test::waitUntil([&] { return ending.cleared.load(); }, std::chrono::seconds(60))) {
        return 1;
    }
    // The endpoint ends before "ended" is printed, so a test that sees the line knows that the
    // endpoint's end is behind it.
    service.invalidate();
    std::cout << "ended" << std::endl;
    return 0;
}

// A client of the alert service on the service name args[0] that prints every report it
// receives, until it is killed.
PELMO_PEER_ROLE(alertRecorder)
{
    Out out(Out::Kind::PeerOutput);
    Alert::Recorder recorder(out);
    auto client = M_Alert::Client::createCustom(testSession(), args.at(0), recorder);
    std::cout << "ready" << std::endl;
    // Leaving this function would destroy the client, so the loop has no exit.
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

// Every report reaches a client that joins later, every command reaches the service, and the
// withdrawn keys arrive with default payloads; a plain reader then sees exactly the withdrawn
// alarm id, crew role and threat id disposed and their neighbours alive.
TEST(AlertEndToEnd, EveryOperationArrivesAndOneKeyIsRemovedAtATime)
{
    const char* serviceName = "alertAll";
    // These readers exist before the service starts. Each lambda copies the key into a string of
    // its own, so the recorded states do not depend on the sample's memory.
    InstanceStates<VendorData::M_Alert::IClient::ReportAlarmLog> alarmLogs(
        "M_Alert_IClient_ReportAlarmLog", serviceName, [](const auto& s) { return std::string(s.KeyAlarmId); });
    InstanceStates<VendorData::M_Alert::IClient::ReportAlarmAnnunciation> annunciations(
        "M_Alert_IClient_ReportAlarmAnnunciation", serviceName, [](const auto& s) { return std::string(s.KeyCrewRole); });
    InstanceStates<VendorData::M_Alert::IClient::ReportThreatLog> threatLogs(
        "M_Alert_IClient_ReportThreatLog", serviceName, [](const auto& s) { return std::string(s.KeyThreatId); });
    ASSERT_TRUE(alarmLogs.valid() && annunciations.valid() && threatLogs.valid());

    PeerProcess peer("alertService", {serviceName});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    // Every instance is known alive before any is withdrawn.
    const auto within = std::chrono::seconds(30);
    // Comparing whole maps rejects a surplus instance as well as a missing one. The waits must
    // stand before check(): once the provider has withdrawn its keys, A1, "gunner" and "T1" would
    // not be found alive again.
    ASSERT_TRUE(pelmo::test::waitUntil(
        [&] { return alarmLogs.states() == States{{"A1", DDS_IST_ALIVE}, {"A2", DDS_IST_ALIVE}}; }, within));
    ASSERT_TRUE(pelmo::test::waitUntil(
        [&] { return annunciations.states() == States{{"commander", DDS_IST_ALIVE}, {"gunner", DDS_IST_ALIVE}}; },
        within));
    ASSERT_TRUE(pelmo::test::waitUntil(
        [&] { return threatLogs.states() == States{{"", DDS_IST_ALIVE}, {"T1", DDS_IST_ALIVE}}; }, within));

    // The commands sent in here include CmdRaiseAlarm, which sets off the withdrawal whose result
    // is checked below.
    alertCase().check(testSession(), serviceName, peer, service);

    // Polled, because the disposal may reach this reader later than the client that check()
    // watches. On failure the message reads the states afresh, so it can show a newer state than
    // the last one compared.
    EXPECT_TRUE(pelmo::test::waitUntil(
        [&] { return alarmLogs.states() == States{{"A1", DDS_IST_NOT_ALIVE_DISPOSED}, {"A2", DDS_IST_ALIVE}}; }, within))
        << ::testing::PrintToString(alarmLogs.states());
    EXPECT_TRUE(pelmo::test::waitUntil(
        [&] {
            return annunciations.states() == States{{"commander", DDS_IST_ALIVE}, {"gunner", DDS_IST_NOT_ALIVE_DISPOSED}};
        },
        within))
        << ::testing::PrintToString(annunciations.states());
    // The empty key staying alive shows that it is a key like the others, not a wildcard or a
    // missing value.
    EXPECT_TRUE(pelmo::test::waitUntil(
        [&] { return threatLogs.states() == States{{"", DDS_IST_ALIVE}, {"T1", DDS_IST_NOT_ALIVE_DISPOSED}}; }, within))
        << ::testing::PrintToString(threatLogs.states());
}

// When an alert service endpoint ends, its clients are told of every instance it still held,
// key by key with default payloads; its settings are withdrawn from nobody.
TEST(AlertEndToEnd, AnEndingServiceRemovesEveryInstanceButItsSettings)
{
    const char* serviceName = "alertEnding";
    // Declared before the recorder and the client, so it is destroyed after both, which hold on to
    // it directly or through the recorder.
    Out received(Out::Kind::Delivered);
    Alert::Recorder recorder(received);
    auto client = M_Alert::Client::createCustom(testSession(), serviceName, recorder);
    const auto actor = actorOf(testSession(), serviceName, false, "M_Alert");
    ASSERT_TRUE(actor);

    PeerProcess peer("alertServiceEndingOnClear", {serviceName});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    // All nine reports must be in before the service is told to end; otherwise a removal might
    // concern an instance this client had not yet received.
    for (const auto& line : deliveredReports(&Alert::reports, service)) {
        ASSERT_TRUE(received.lines.waitFor(line)) << line << "\n" << ::testing::PrintToString(received.lines.all());
    }

    // The command is repeated until the peer says "ended", since a single one could be sent before
    // the two sides have found each other. Its list may be empty because the peer ignores the
    // content.
    ASSERT_TRUE(sendUntil([&] { return peer.waitForLine("ended", std::chrono::milliseconds(1)); },
                          [&] { client->CmdClearAlarm({}); }));
    // Zero means that the command arrived; the peer's own timeout would give 1.
    EXPECT_EQ(peer.waitForExit(), 0);
    // Eight removals answer the nine reports, the settings being the one left out. withdraw()
    // would not do here, as it names one key of each pair.
    const auto removals = deliveredReports(
        [](M_Alert::IClient& c) {
            using namespace M_Alert;
            c.ReportAlertStatus(AlertStatusType(), true);
            c.ReportAlarmLog("A1", AlarmLogType(), true);
            c.ReportAlarmLog("A2", AlarmLogType(), true);
            c.ReportAlarmAnnunciation("commander", AlarmAnnunciationType(), true);
            c.ReportAlarmAnnunciation("gunner", AlarmAnnunciationType(), true);
            c.ReportThreatLog("T1", ThreatLogType(), true);
            c.ReportThreatLog("", ThreatLogType(), true);
            c.ReportThreatAnnunciation(ThreatAnnunciationType(), true);
        },
        service);
    for (const auto& line : removals) {
        EXPECT_TRUE(received.lines.waitFor(line)) << line << "\n" << ::testing::PrintToString(received.lines.all());
    }
    // Checked after the removals have been awaited, so a second settings line sent along with them
    // would be counted: the one report gives 1, a withdrawal would make it 2.
    EXPECT_EQ(received.lines.countStarting("ReportAlertSettings "), 1u) << ::testing::PrintToString(received.lines.all());
}

// A value without an enumerator leaves as it is and arrives as the enumerator of value 0, in
// every place the module's two enumerations stand.
TEST(AlertEndToEnd, EnumerationValuesWithoutEnumeratorArriveAsTheFirstEnumerator)
{
    using namespace M_Alert;
    const char* serviceName = "alertEnums";
    PeerProcess peer("alertRecorder", {serviceName});
    ASSERT_TRUE(peer.waitForLine("ready"));
    auto session = testSession();
    // This service takes no callbacks, as the test only sends reports; its actor id is needed for
    // the expected lines.
    auto service = M_Alert::Service::createWriteOnly(session, serviceName);
    const auto actor = actorOf(session, serviceName, true, "M_Alert");
    ASSERT_TRUE(actor);

    // 4 is no category and 3 is no status; the casts bring them past the type check as a sender
    // with a wrong number would.
    const auto beyondAdvisory = static_cast<AlarmCategoryKind::Type>(4);
    const auto beyondActive = static_cast<AlarmStatusKind::Type>(3);
    // The three builders make both the sample that is sent and the one that is expected. Only the
    // enumeration values differ between the two, so a mismatch points to them.
    const auto category = [](AlarmCategoryKind::Type kind) {
        return AlertStatusType({AlarmConditionStatusType(Alert::overheat(), kind, "odd", "c", true, true)}, {}, 0u, 0u,
                               0u, 0u);
    };
    const auto alarm = [](AlarmStatusKind::Type status, AlarmCategoryKind::Type kind) {
        return AlarmLogType(status, false, true, false, Alert::pressureLow(), kind, M_Common::TimeType(1, 2), {});
    };
    const auto annunciation = [](AlarmCategoryKind::Type kind) {
        return AlarmAnnunciationType("A9", Alert::overheat(), kind, {}, M_Common::TimeType(3, 4));
    };
    service->ReportAlertStatus(category(beyondAdvisory), false);
    // Two bad values in one sample: status 3 must arrive as Unknown and category 0xffffffff as
    // Critical_Warning. The second lies at the far end of the 32-bit range, where 4 lies near the
    // valid values.
    service->ReportAlarmLog("A9", alarm(beyondActive, static_cast<AlarmCategoryKind::Type>(0xffffffffu)), false);
    service->ReportAlarmAnnunciation("commander", annunciation(beyondAdvisory), false);

    // Built with say() using the same names and argument order as Recorder, including the final
    // removal flag, because the peer prints its lines through that class.
    const std::vector<std::string> expected = {
        delivered(say("ReportAlertStatus", category(AlarmCategoryKind::Critical_Warning), false), actor->actorId()),
        delivered(say("ReportAlarmLog", shown("A9"), alarm(AlarmStatusKind::Unknown, AlarmCategoryKind::Critical_Warning),
                      false),
                  actor->actorId()),
        delivered(say("ReportAlarmAnnunciation", shown("commander"), annunciation(AlarmCategoryKind::Critical_Warning),
                      false),
                  actor->actorId())};
    for (const auto& line : expected) {
        EXPECT_TRUE(peer.waitForLine(line)) << line << "\n" << ::testing::PrintToString(peer.lines());
    }
}
