// The wire contract of the alert module as a plain Cyclone participant discovers it.

#include "EndpointPeer.hpp"
#include "WireDiscovery.hpp"

#include "korvan/api/Alert.hpp"
#include "korvan/dds/vendor/AlertTraits.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

// Both sides count what they read, so the peer knows every operation went through.
struct CountingService : M_Alert::IService {
    // Every override drops its arguments and raises the one shared counter, so the total tells how
    // many commands arrived but not which ones.
    void CmdRaiseAlarm(const M_Alert::AlarmConditionInfoType&) override { ++count; }
    void CmdResolveAlarm(const M_Alert::AlarmConditionInfoType&) override { ++count; }
    void CmdAcknowledgeAlarm(const M_Alert::AlertIdListType&) override { ++count; }
    void CmdOverrideAlarmCondition(const M_Alert::AlarmConditionInfoType&) override { ++count; }
    void CmdUnoverrideAlarmCondition(const M_Alert::AlarmConditionInfoType&) override { ++count; }
    void CmdClearAlarm(const M_Alert::AlertIdListType&) override { ++count; }
    void CmdRaiseThreatAlert(const M_Alert::AlertIdType&, const M_Alert::ThreatLogType&) override { ++count; }
    void CmdCancelThreatAlert(const M_Alert::AlertIdListType&) override { ++count; }
    // Atomic, so a delivery thread can raise the count while the role's wait polls it.
    std::atomic<int> count{0};
};

// The report side of the same scheme: a report counts whatever its flag says, so a removal would
// count like an update.
struct CountingClient : M_Alert::IClient {
    void ReportAlertSettings(const M_Alert::AlertSettingsType&) override { ++count; }
    void ReportAlertStatus(const M_Alert::AlertStatusType&, bool) override { ++count; }
    void ReportAlarmLog(const M_Alert::AlertIdType&, const M_Alert::AlarmLogType&, bool) override { ++count; }
    void ReportAlarmAnnunciation(const std::string&, const M_Alert::AlarmAnnunciationType&, bool) override { ++count; }
    void ReportThreatLog(const M_Alert::AlertIdType&, const M_Alert::ThreatLogType&, bool) override { ++count; }
    void ReportThreatAnnunciation(const M_Alert::ThreatAnnunciationType&, bool) override { ++count; }
    std::atomic<int> count{0};
};

}  // namespace

// A service and a client on the service name "alertwire"; each writes every operation of its
// side once, after its writer met the other's reader, and both read all of them.
PELMO_PEER_ROLE(alertWireEndpoints)
{
    using namespace M_Alert;
    namespace commands = VendorData::M_Alert::IService;
    // Service and client share this one session, so the single peer process holds both ends of
    // every alert topic.
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    // Both counters are declared ahead of the endpoints that are given them, so on an early return
    // the endpoints are destroyed first.
    CountingService received;
    CountingClient reported;
    auto service = Service::createCustom(session, "alertwire", received);
    auto client = Client::createCustom(session, "alertwire", reported);
    // No wait for a reader is needed here: the test below expects the report topics to be
    // transient local, which lets a reader matched later still get what was written before.
    service->ReportAlertSettings(AlertSettingsType());
    service->ReportAlertStatus(AlertStatusType(), false);
    service->ReportAlarmLog("A1", AlarmLogType(), false);
    service->ReportAlarmAnnunciation("commander", AlarmAnnunciationType(), false);
    service->ReportThreatLog("T1", ThreatLogType(), false);
    service->ReportThreatAnnunciation(ThreatAnnunciationType(), false);

    // The false selects the client's actor, the one whose writers send the commands.
    const auto actor = korvan::test::actorOf(session, "alertwire", false, "M_Alert");
    // Commands are volatile, so one written before its writer is matched is lost to that reader
    // and the count would stay below 8. Each command has its own topic and matches separately,
    // hence one wait apiece; the chain stops at the first that fails.
    if (!actor || !(korvan::test::waitForReader<commands::CmdRaiseAlarm>(actor) &&
                    korvan::test::waitForReader<commands::CmdResolveAlarm>(actor) &&
                    korvan::test::waitForReader<commands::CmdAcknowledgeAlarm>(actor) &&
                    korvan::test::waitForReader<commands::CmdOverrideAlarmCondition>(actor) &&
                    korvan::test::waitForReader<commands::CmdUnoverrideAlarmCondition>(actor) &&
                    korvan::test::waitForReader<commands::CmdClearAlarm>(actor) &&
                    korvan::test::waitForReader<commands::CmdRaiseThreatAlert>(actor) &&
                    korvan::test::waitForReader<commands::CmdCancelThreatAlert>(actor))) {
        return 1;
    }
    // Default values are enough, since the counters never look at the payload.
    client->CmdRaiseAlarm(AlarmConditionInfoType());
    client->CmdResolveAlarm(AlarmConditionInfoType());
    client->CmdAcknowledgeAlarm({"A1"});
    client->CmdOverrideAlarmCondition(AlarmConditionInfoType());
    client->CmdUnoverrideAlarmCondition(AlarmConditionInfoType());
    client->CmdClearAlarm({"A1"});
    client->CmdRaiseThreatAlert("T1", ThreatLogType());
    client->CmdCancelThreatAlert({"T1"});
    // Eight commands and six reports must have arrived in the same poll. If one command is
    // missing, received stays at 7, the wait runs out after 30 seconds and the role fails. A new
    // operation changes these totals as well as the table in the test.
    if (!pelmo::test::waitUntil([&] { return received.count == 8 && reported.count == 6; },
                                std::chrono::seconds(30))) {
        return 1;
    }
    // The endpoints are locals of this role, so it must stay here for them to remain discoverable
    // while the test inspects them.
    korvan::test::announceReadyAndStay();
}

TEST(AlertWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    pelmo::test::PeerProcess peer("alertWireEndpoints");
    // By this point the peer has seen all fourteen operations delivered, so its readers and
    // writers exist before discovery starts.
    ASSERT_TRUE(peer.waitForLine("ready"));
    // The trailing underscore is needed because volatile is a keyword.
    constexpr auto volatile_ = DDS_DURABILITY_VOLATILE;
    constexpr auto transientLocal = DDS_DURABILITY_TRANSIENT_LOCAL;
    // Each row gives module, interface, operation and expected durability: commands are volatile,
    // reports transient local.
    korvan::test::expectWire({
        {"M_Alert", "IService", "CmdRaiseAlarm", volatile_},
        {"M_Alert", "IService", "CmdResolveAlarm", volatile_},
        {"M_Alert", "IService", "CmdAcknowledgeAlarm", volatile_},
        {"M_Alert", "IService", "CmdOverrideAlarmCondition", volatile_},
        {"M_Alert", "IService", "CmdUnoverrideAlarmCondition", volatile_},
        {"M_Alert", "IService", "CmdClearAlarm", volatile_},
        {"M_Alert", "IService", "CmdRaiseThreatAlert", volatile_},
        {"M_Alert", "IService", "CmdCancelThreatAlert", volatile_},
        {"M_Alert", "IClient", "ReportAlertSettings", transientLocal},
        {"M_Alert", "IClient", "ReportAlertStatus", transientLocal},
        {"M_Alert", "IClient", "ReportAlarmLog", transientLocal},
        {"M_Alert", "IClient", "ReportAlarmAnnunciation", transientLocal},
        {"M_Alert", "IClient", "ReportThreatLog", transientLocal},
        {"M_Alert", "IClient", "ReportThreatAnnunciation", transientLocal},
    }, "alertwire");
}
