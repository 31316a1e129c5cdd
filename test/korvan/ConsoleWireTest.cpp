// The wire contract of the terminal control, dialogue, language manager and authentication
// modules as a plain Cyclone participant discovers it.

#include "WireDiscovery.hpp"

#include "korvan/api/Auth.hpp"
#include "korvan/api/Dialogue.hpp"
#include "korvan/api/LanguageManager.hpp"
#include "korvan/api/TerminalCtrl.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

// A service and a client of each module on the service name "consolewire", each having
// written every operation of its side once, so that every topic has a writer and a reader.
PELMO_PEER_ROLE(consoleWireEndpoints)
{
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    const std::string name = "consolewire";

    M_TerminalCtrl::IService terminalCommands;
    M_TerminalCtrl::IClient terminalReports;
    auto terminalService = M_TerminalCtrl::Service::createCustom(session, name, terminalCommands);
    auto terminalClient = M_TerminalCtrl::Client::createCustom(session, name, terminalReports);
    terminalService->ReportTerminalSettings({});
    terminalService->ReportTerminalState({}, false);
    terminalClient->ConfigTerminalState({}, false);
    terminalClient->ConfigMenuLanguage("");
    terminalClient->CmdExitMenu();
    terminalClient->CmdIsTerminalAlive();
    terminalClient->CmdSetBlackoutMode(true);

    M_Dialogue::IService dialogueCommands;
    M_Dialogue::IClient dialogueReports;
    auto dialogueService = M_Dialogue::Service::createCustom(session, name, dialogueCommands);
    auto dialogueClient = M_Dialogue::Client::createCustom(session, name, dialogueReports);
    dialogueService->EventTextMessage("", {});
    dialogueService->ReportInputChoice("d", {}, false);
    dialogueClient->ConfigLogLevel(M_Dialogue::DialogueCategoryKind::Info);
    dialogueClient->CmdSelectInputChoice("d", {});
    dialogueClient->NotifyTextMessage("", {});

    M_LanguageManager::IService languageCommands;
    M_LanguageManager::IClient languageReports;
    auto languageService = M_LanguageManager::Service::createCustom(session, name, languageCommands);
    auto languageClient = M_LanguageManager::Client::createCustom(session, name, languageReports);
    languageService->ReportLanguageManagerSettings({});
    languageService->ReportLanguageManagerStatus({}, false);
    languageService->ReportTranslations("t", {}, false);
    languageClient->ConfigLanguage("s", "", false);

    M_Auth::IService authCommands;
    M_Auth::IClient authReports;
    auto authService = M_Auth::Service::createCustom(session, name, authCommands);
    auto authClient = M_Auth::Client::createCustom(session, name, authReports);
    authService->EventLogin("u", {});
    authService->ReportAuthStatus("u", {}, false);
    authClient->CmdLogoutUser("u");

    korvan::test::announceReadyAndStay();
}

TEST(ConsoleWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    pelmo::test::PeerProcess peer("consoleWireEndpoints");
    ASSERT_TRUE(peer.waitForLine("ready"));
    const auto kept = DDS_DURABILITY_TRANSIENT_LOCAL;
    const auto gone = DDS_DURABILITY_VOLATILE;
    const char* tc = "M_TerminalCtrl";
    const char* dl = "M_Dialogue";
    const char* lm = "M_LanguageManager";
    const char* au = "M_Auth";
    korvan::test::expectWire({
        {tc, "IService", "ConfigTerminalState", kept},
        {tc, "IService", "ConfigMenuLanguage", kept},
        {tc, "IService", "CmdExitMenu", gone},
        {tc, "IService", "CmdIsTerminalAlive", gone},
        {tc, "IService", "CmdSetBlackoutMode", gone},
        {tc, "IClient", "ReportTerminalSettings", kept},
        {tc, "IClient", "ReportTerminalState", kept},
        {dl, "IService", "ConfigLogLevel", kept},
        {dl, "IService", "CmdSelectInputChoice", gone},
        {dl, "IService", "NotifyTextMessage", gone},
        {dl, "IClient", "EventTextMessage", gone},
        {dl, "IClient", "ReportInputChoice", kept},
        {lm, "IService", "ConfigLanguage", kept},
        {lm, "IClient", "ReportLanguageManagerSettings", kept},
        {lm, "IClient", "ReportLanguageManagerStatus", kept},
        {lm, "IClient", "ReportTranslations", kept},
        {au, "IService", "CmdLogoutUser", gone},
        {au, "IClient", "EventLogin", gone},
        {au, "IClient", "ReportAuthStatus", kept},
    }, "consolewire");
}
