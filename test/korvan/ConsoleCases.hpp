#pragma once

// The terminal control, dialogue, language manager and authentication modules as the
// end-to-end tests drive them: every kept operation once or more with values, and printing
// implementations of both sides (see ModuleCase.hpp). Events are volatile and are not among
// the reports written before the client joins; the events test sends them.

#include "CommonSamples.hpp"
#include "ModuleCase.hpp"

#include "korvan/api/Auth.hpp"
#include "korvan/api/Dialogue.hpp"
#include "korvan/api/LanguageManager.hpp"
#include "korvan/api/TerminalCtrl.hpp"
#include "korvan/dds/vendor/AuthTraits.hpp"
#include "korvan/dds/vendor/DialogueTraits.hpp"
#include "korvan/dds/vendor/LanguageManagerTraits.hpp"
#include "korvan/dds/vendor/TerminalCtrlTraits.hpp"

#include <string>

namespace korvan::test::console {

using namespace korvan::test::aux;
using pelmo::actors::SimpleActorPtr;

// ---- terminal control ----

struct TerminalCtrl {
    static constexpr const char* name = "M_TerminalCtrl";
    using Service = M_TerminalCtrl::Service;
    using Client = M_TerminalCtrl::Client;

    static M_TerminalCtrl::TerminalRequiredStateType required()
    {
        using namespace M_TerminalCtrl;
        return TerminalRequiredStateType({62.5}, {LightMode::Reduced_Light}, "day",
                                         SightSystemView::Only_Target_Sight_Camera, {true}, {fullPosition()}, {},
                                         {false});
    }
    static M_TerminalCtrl::TerminalStateType state()
    {
        using namespace M_TerminalCtrl;
        return TerminalStateType(fullOperationStatus(), {-0.0}, {LightMode::Lamp_Test}, {true}, "thermal",
                                 SightSystemView::Only_Sight_System_Cameras, {}, {fullPosition()}, {true}, {},
                                 {false}, "de");
    }

    static void reports(M_TerminalCtrl::IClient& c)
    {
        c.ReportTerminalSettings(M_TerminalCtrl::TerminalSettingsType(true, false, true, {"de", "en"}));
        c.ReportTerminalState(state(), false);
    }
    static void withdraw(M_TerminalCtrl::IClient& c) { c.ReportTerminalState(M_TerminalCtrl::TerminalStateType(), true); }
    // Unsupported operations by the settings above are sent all the same; two probes are two calls.
    static void commands(M_TerminalCtrl::IService& s)
    {
        s.ConfigTerminalState(required(), false);
        s.ConfigMenuLanguage("fr");
        s.ConfigMenuLanguage("");
        s.CmdExitMenu();
        s.CmdIsTerminalAlive();
        s.CmdIsTerminalAlive();
        s.CmdSetBlackoutMode(true);
        s.CmdSetBlackoutMode(false);
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_TerminalCtrl::IService;
        return waitForReaders<v::ConfigTerminalState, v::ConfigMenuLanguage, v::CmdExitMenu, v::CmdIsTerminalAlive,
                              v::CmdSetBlackoutMode>(actor);
    }

    struct Provider : M_TerminalCtrl::IService {
        explicit Provider(Out& o) : out(o) {}
        void ConfigTerminalState(const M_TerminalCtrl::TerminalRequiredStateType& State, bool IsRemoved) override
        {
            out.add(say("ConfigTerminalState", State, IsRemoved));
            if (reports) {
                withdraw(*reports);
                reports = nullptr;
            }
        }
        void ConfigMenuLanguage(const std::string& MenuLanguage) override
        {
            out.add(say("ConfigMenuLanguage", shown(MenuLanguage)));
        }
        void CmdExitMenu() override { out.add(say("CmdExitMenu")); }
        void CmdIsTerminalAlive() override { out.add(say("CmdIsTerminalAlive")); }
        void CmdSetBlackoutMode(bool Enable) override { out.add(say("CmdSetBlackoutMode", Enable)); }
        Out& out;
        M_TerminalCtrl::IClient* reports = nullptr;
    };

    struct Recorder : M_TerminalCtrl::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportTerminalSettings(const M_TerminalCtrl::TerminalSettingsType& Settings) override
        {
            out.add(say("ReportTerminalSettings", Settings));
        }
        void ReportTerminalState(const M_TerminalCtrl::TerminalStateType& State, bool IsRemoved) override
        {
            out.add(say("ReportTerminalState", State, IsRemoved));
        }
        Out& out;
    };
};

// ---- dialogue ----

struct Dialogue {
    static constexpr const char* name = "M_Dialogue";
    using Service = M_Dialogue::Service;
    using Client = M_Dialogue::Client;

    // One open choice per category, each under its own dialogue id; the empty id is a key too.
    static void reports(M_Dialogue::IClient& c)
    {
        using namespace M_Dialogue;
        c.ReportInputChoice("d0", InputChoiceType("Continue?", {"yes", "no"}, DialogueCategoryKind::Off, "c1"), false);
        c.ReportInputChoice("d1", InputChoiceType("", {}, DialogueCategoryKind::Trace, ""), false);
        c.ReportInputChoice("d2", InputChoiceType("Pick", {"a", "", "a"}, DialogueCategoryKind::Info, "c2"), false);
        c.ReportInputChoice("d3", InputChoiceType("Low ammunition", {"ok"}, DialogueCategoryKind::Warning, "c3"),
                            false);
        c.ReportInputChoice("d4", InputChoiceType("Gun jammed", {"retry", "abort"}, DialogueCategoryKind::Error, ""),
                            false);
        c.ReportInputChoice("", InputChoiceType("Fire?", {"fire", "hold"}, DialogueCategoryKind::Question, "c4"),
                            false);
    }
    static void withdraw(M_Dialogue::IClient& c) { c.ReportInputChoice("d4", M_Dialogue::InputChoiceType(), true); }
    // Selections are tied to nothing: an unknown id, none, several and unoffered entries arrive.
    static void commands(M_Dialogue::IService& s)
    {
        using namespace M_Dialogue;
        s.ConfigLogLevel(DialogueCategoryKind::Question);
        s.ConfigLogLevel(DialogueCategoryKind::Off);
        s.CmdSelectInputChoice("d4", {"retry"});
        s.CmdSelectInputChoice("nowhere", {});
        s.CmdSelectInputChoice("d2", {"a", "b", "never offered"});
        s.NotifyTextMessage("plain", {});
        s.NotifyTextMessage("", {DialogueCategoryKind::Warning});
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_Dialogue::IService;
        return waitForReaders<v::ConfigLogLevel, v::CmdSelectInputChoice, v::NotifyTextMessage>(actor);
    }

    struct Provider : M_Dialogue::IService {
        explicit Provider(Out& o) : out(o) {}
        void ConfigLogLevel(M_Dialogue::DialogueCategoryKind::Type Level) override
        {
            out.add(say("ConfigLogLevel", Level));
            if (reports) {
                withdraw(*reports);
                reports = nullptr;
            }
        }
        void CmdSelectInputChoice(const M_Common::ObjectIdType& DialogueId,
                                  const M_Common::StringListType& SelectedInput) override
        {
            out.add(say("CmdSelectInputChoice", shown(DialogueId), SelectedInput));
        }
        void NotifyTextMessage(const std::string& Text, const M_Dialogue::DialogueCategoryOptionalType& MessageType) override
        {
            out.add(say("NotifyTextMessage", shown(Text), MessageType));
        }
        Out& out;
        M_Dialogue::IClient* reports = nullptr;
    };

    struct Recorder : M_Dialogue::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void EventTextMessage(const std::string& Text, const M_Dialogue::DialogueCategoryOptionalType& MessageType) override
        {
            out.add(say("EventTextMessage", shown(Text), MessageType));
        }
        void ReportInputChoice(const M_Common::ObjectIdType& KeyDialogueId, const M_Dialogue::InputChoiceType& InputChoice,
                               bool IsRemoved) override
        {
            out.add(say("ReportInputChoice", shown(KeyDialogueId), InputChoice, IsRemoved));
        }
        Out& out;
    };
};

// ---- language manager ----

struct LanguageManager {
    static constexpr const char* name = "M_LanguageManager";
    using Service = M_LanguageManager::Service;
    using Client = M_LanguageManager::Client;

    // Translations of one text into two languages, of another into one, of the empty text into
    // none: each text is its own instance. The selected language need not be supported.
    static void reports(M_LanguageManager::IClient& c)
    {
        using M_LanguageManager::TextType;
        c.ReportLanguageManagerSettings(M_LanguageManager::LanguageManagerSettingsType("en", {"en", "de", "fr"}));
        c.ReportLanguageManagerStatus(M_LanguageManager::LanguageManagerStatusType("pl"), false);
        c.ReportTranslations("Fire", {TextType("de", "Feuer"), TextType("fr", "Feu")}, false);
        c.ReportTranslations("Hold", {TextType("de", "Halt"), TextType("de", "Warten")}, false);
        c.ReportTranslations("", {}, false);
    }
    static void withdraw(M_LanguageManager::IClient& c)
    {
        c.ReportLanguageManagerStatus(M_LanguageManager::LanguageManagerStatusType(), true);
        c.ReportTranslations("Hold", {}, true);
    }
    // A removal arrives with the key and an empty language, whatever language it names.
    static void commands(M_LanguageManager::IService& s)
    {
        s.ConfigLanguage("turret", "de", false);
        s.ConfigLanguage("", "", false);
        s.ConfigLanguage("hull", "fr", false);
        s.ConfigLanguage("hull", "", true);
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        return waitForReaders<VendorData::M_LanguageManager::IService::ConfigLanguage>(actor);
    }

    struct Provider : M_LanguageManager::IService {
        explicit Provider(Out& o) : out(o) {}
        void ConfigLanguage(const std::string& KeySubsystem, const M_LanguageManager::LanguageType& Language,
                            bool IsRemoved) override
        {
            out.add(say("ConfigLanguage", shown(KeySubsystem), shown(Language), IsRemoved));
            if (reports) {
                withdraw(*reports);
                reports = nullptr;
            }
        }
        Out& out;
        M_LanguageManager::IClient* reports = nullptr;
    };

    struct Recorder : M_LanguageManager::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportLanguageManagerSettings(const M_LanguageManager::LanguageManagerSettingsType& Settings) override
        {
            out.add(say("ReportLanguageManagerSettings", Settings));
        }
        void ReportLanguageManagerStatus(const M_LanguageManager::LanguageManagerStatusType& Status,
                                         bool IsRemoved) override
        {
            out.add(say("ReportLanguageManagerStatus", Status, IsRemoved));
        }
        void ReportTranslations(const std::string& KeyDefaultLanguageText,
                                const M_LanguageManager::TextListType& Translations, bool IsRemoved) override
        {
            out.add(say("ReportTranslations", shown(KeyDefaultLanguageText), Translations, IsRemoved));
        }
        Out& out;
    };
};

// ---- authentication ----

struct Auth {
    static constexpr const char* name = "M_Auth";
    using Service = M_Auth::Service;
    using Client = M_Auth::Client;

    static M_Auth::AuthStatusType authenticated()
    {
        using namespace M_Auth;
        return AuthStatusType(AuthStateKind::Authenticated, {UserIdentityType("Alice Smith", {1u, 0u, 4294967295u})});
    }

    // A status without an identity and an identity without roles travel unchanged.
    static void reports(M_Auth::IClient& c)
    {
        using namespace M_Auth;
        c.ReportAuthStatus("alice", authenticated(), false);
        c.ReportAuthStatus("bob", AuthStatusType(), false);
        c.ReportAuthStatus("", AuthStatusType(AuthStateKind::Unauthenticated, {UserIdentityType("", {})}), false);
    }
    static void withdraw(M_Auth::IClient& c) { c.ReportAuthStatus("alice", M_Auth::AuthStatusType(), true); }
    static void commands(M_Auth::IService& s)
    {
        s.CmdLogoutUser("alice");
        s.CmdLogoutUser("bob");
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        return waitForReaders<VendorData::M_Auth::IService::CmdLogoutUser>(actor);
    }

    struct Provider : M_Auth::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdLogoutUser(const std::string& KeyUserId) override
        {
            out.add(say("CmdLogoutUser", shown(KeyUserId)));
            if (reports) {
                withdraw(*reports);
                reports = nullptr;
            }
        }
        Out& out;
        M_Auth::IClient* reports = nullptr;
    };

    struct Recorder : M_Auth::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void EventLogin(const std::string& KeyUserId, const M_Auth::LoginEventType& LoginEvent) override
        {
            out.add(say("EventLogin", shown(KeyUserId), LoginEvent));
        }
        void ReportAuthStatus(const std::string& KeyUserId, const M_Auth::AuthStatusType& Status, bool IsRemoved) override
        {
            out.add(say("ReportAuthStatus", shown(KeyUserId), Status, IsRemoved));
        }
        Out& out;
    };
};

}  // namespace korvan::test::console
