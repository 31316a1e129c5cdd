// The wire contract of the error memory, logging and watchdog modules as a plain Cyclone
// participant discovers it.

#include "WireDiscovery.hpp"

#include "korvan/api/ErrorMemory.hpp"
#include "korvan/api/Logging.hpp"
#include "korvan/api/Watchdog.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

// A service and a client of each module on the service name "diagwire", each having written
// every operation of its side once, so that every topic has a writer and a reader.
PELMO_PEER_ROLE(diagnosticsWireEndpoints)
{
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    const std::string name = "diagwire";

    // The receiving objects are declared before the endpoints that get them, so they are destroyed
    // after them. Their default bodies are enough, since only the endpoints matter here and not
    // what arrives.
    M_ErrorMemory::IService errorMemoryCommands;
    M_ErrorMemory::IClient errorMemoryReports;
    auto errorMemoryService = M_ErrorMemory::Service::createCustom(session, name, errorMemoryCommands);
    auto errorMemoryClient = M_ErrorMemory::Client::createCustom(session, name, errorMemoryReports);
    // A service writes the IClient operations and a client the IService ones. The arguments are
    // placeholders, but the removal flag stays false so that this is a report and not a
    // withdrawal. A new operation needs a call here and a row in the test's table.
    errorMemoryService->ReportEntry("e", {}, false);
    errorMemoryClient->CmdCreateEntry({});
    errorMemoryClient->CmdDeleteEntry("e");
    errorMemoryClient->CmdDeleteAll();

    M_Logging::IService loggingCommands;
    M_Logging::IClient loggingReports;
    auto loggingService = M_Logging::Service::createCustom(session, name, loggingCommands);
    auto loggingClient = M_Logging::Client::createCustom(session, name, loggingReports);
    loggingService->EventLogMessages({});
    loggingService->ReportLogSettings({}, false);
    loggingService->ResponseLogMessages({}, {});
    loggingClient->CmdSetLogSettings({});
    loggingClient->RequestLogMessages({});

    M_Watchdog::IService watchdogCommands;
    M_Watchdog::IClient watchdogReports;
    auto watchdogService = M_Watchdog::Service::createCustom(session, name, watchdogCommands);
    auto watchdogClient = M_Watchdog::Client::createCustom(session, name, watchdogReports);
    watchdogService->ReportWatchdogSettings({});
    watchdogService->ReportWatchStatus("c", "s", {}, false);
    watchdogClient->ConfigWatch("c", "s", {}, false);

    // This comes last: the test starts looking once it reads "ready", and the endpoints exist only
    // as long as this process does.
    korvan::test::announceReadyAndStay();
}

TEST(DiagnosticsWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    pelmo::test::PeerProcess peer("diagnosticsWireEndpoints");
    ASSERT_TRUE(peer.waitForLine("ready"));
    // A transient local writer keeps its samples for readers that join later; a volatile one
    // serves only the readers it already has. Reports and ConfigWatch describe a lasting state and
    // are kept. Commands, requests, responses and events are not, or a service starting later
    // would be handed an old CmdDeleteAll.
    const auto kept = DDS_DURABILITY_TRANSIENT_LOCAL;
    const auto gone = DDS_DURABILITY_VOLATILE;
    const char* em = "M_ErrorMemory";
    const char* lg = "M_Logging";
    const char* wd = "M_Watchdog";
    // The interface in each row is the side that receives the operation.
    korvan::test::expectWire({
        {em, "IService", "CmdCreateEntry", gone},
        {em, "IService", "CmdDeleteEntry", gone},
        {em, "IService", "CmdDeleteAll", gone},
        {em, "IClient", "ReportEntry", kept},
        {lg, "IService", "CmdSetLogSettings", gone},
        {lg, "IService", "RequestLogMessages", gone},
        {lg, "IClient", "EventLogMessages", gone},
        {lg, "IClient", "ReportLogSettings", kept},
        {lg, "IClient", "ResponseLogMessages", gone},
        {wd, "IService", "ConfigWatch", kept},
        {wd, "IClient", "ReportWatchdogSettings", kept},
        {wd, "IClient", "ReportWatchStatus", kept},
    }, "diagwire");
}
