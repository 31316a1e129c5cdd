/*
 * Supplies fixed sample values and recording endpoints for three modules, each as a struct with
 * the same static functions, so that one shared test template can drive them all. Commands go from
 * a client to a Provider, which writes each as a line to its Out and, once its `reports` pointer
 * is set, may send a withdrawal or an answer back. Reports, events and responses end in a
 * Recorder, which writes them to an Out in the same form. Provider and Recorder hold their Out by
 * reference, so it has to outlive them. The reports have to go out before the commands, because
 * the first command already triggers the withdrawal of something reported.
 */
#pragma once

// The error memory, logging and watchdog modules as the end-to-end tests drive them: every
// operation once with values, and printing implementations of both sides (see ModuleCase.hpp).
// The logging service answers a request as a real one would: with the records it holds for
// the requesting actor, whom it knows only from the callback information.

#include "ModuleCase.hpp"

#include "korvan/api/ErrorMemory.hpp"
#include "korvan/api/Logging.hpp"
#include "korvan/api/Watchdog.hpp"
#include "korvan/dds/vendor/ErrorMemoryTraits.hpp"
#include "korvan/dds/vendor/LoggingTraits.hpp"
#include "korvan/dds/vendor/WatchdogTraits.hpp"

#include <cstdint>
#include <limits>
#include <string>

namespace korvan::test::diagnostics {

using namespace korvan::test::aux;
using pelmo::actors::SimpleActorPtr;

// ---- error memory ----

struct ErrorMemory {
    static constexpr const char* name = "M_ErrorMemory";
    using Service = M_ErrorMemory::Service;
    using Client = M_ErrorMemory::Client;

    // Fills every field and has a tab inside the last text, so an altered control character
    // changes the recorded line.
    static M_ErrorMemory::ErrorEntryType pumpHot()
    {
        using namespace M_ErrorMemory;
        return ErrorEntryType(M_Common::TimeType(1700000000, 999999999), "E-17", ErrorClassKind::OK, "pump",
                              ErrorIdentificationMethodKind::FL, "hot", "pump running hot, line 2\ttabbed");
    }
    // Complements pumpHot with a negative first time value and two empty texts.
    static M_ErrorMemory::ErrorEntryType fanStopped()
    {
        using namespace M_ErrorMemory;
        return ErrorEntryType(M_Common::TimeType(-1, 1), "E-3", ErrorClassKind::Fatal_Error, "fan",
                              ErrorIdentificationMethodKind::CBIT, "", "");
    }

    // Three instances under three keys; the empty string counts as a key like the others. The key
    // "e1" has to stay the same here and in the two withdrawal functions, or the removal would
    // name an instance that was not reported.
    static void reports(M_ErrorMemory::IClient& c)
    {
        c.ReportEntry("e1", pumpHot(), false);
        c.ReportEntry("e2", fanStopped(), false);
        c.ReportEntry("", M_ErrorMemory::ErrorEntryType(), false);
    }
    // What the clients receive of a removal, and what the service sends: the entry passed with
    // a removal does not travel, the key alone selects the instance.
    static void withdraw(M_ErrorMemory::IClient& c) { c.ReportEntry("e1", M_ErrorMemory::ErrorEntryType(), true); }
    // The filled entry makes the rule visible: if the value did travel, the Recorder would write
    // the pump's texts where withdraw() gives a default entry.
    static void sendWithdrawal(M_ErrorMemory::IClient& c) { c.ReportEntry("e1", pumpHot(), true); }
    // CmdCreateEntry is the one command here that makes the Provider withdraw "e1"; the two
    // deletions are only recorded.
    static void commands(M_ErrorMemory::IService& s)
    {
        s.CmdCreateEntry(pumpHot());
        s.CmdDeleteEntry("e2");
        s.CmdDeleteAll();
    }
    // Names the same operations as commands(), so a caller can hold those back until the readers
    // are found. A command added there belongs in this list too.
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_ErrorMemory::IService;
        return waitForReaders<v::CmdCreateEntry, v::CmdDeleteEntry, v::CmdDeleteAll>(actor);
    }

    struct Provider : M_ErrorMemory::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdCreateEntry(const M_ErrorMemory::ErrorEntryType& Value) override
        {
            out.add(say("CmdCreateEntry", Value));
            // Sends one withdrawal for each CmdCreateEntry, with no guard against repeats;
            // commands() sends that command once.
            if (reports) {
                sendWithdrawal(*reports);
            }
        }
        void CmdDeleteEntry(const std::string& KeyId) override { out.add(say("CmdDeleteEntry", KeyId)); }
        void CmdDeleteAll() override { out.add(say("CmdDeleteAll")); }
        Out& out;
        // Not owned. While it is null, commands are recorded and nothing is sent back; whoever
        // sets it has to keep the client interface alive as long as commands can arrive.
        M_ErrorMemory::IClient* reports = nullptr;
    };

    struct Recorder : M_ErrorMemory::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportEntry(const std::string& KeyId, const M_ErrorMemory::ErrorEntryType& Value, bool IsRemoved) override
        {
            out.add(say("ReportEntry", KeyId, Value, IsRemoved));
        }
        Out& out;
    };
};

// ---- logging ----

struct Logging {
    static constexpr const char* name = "M_Logging";
    using Service = M_Logging::Service;
    using Client = M_Logging::Client;

    // Debug differs from the Trace level that commands() sets, so the reported value cannot be
    // mistaken for the commanded one.
    static M_Logging::LogSettingsType settings() { return M_Logging::LogSettingsType(M_Logging::LogLevelKind::Debug); }
    // Every optional set, each at the top of its width: the record's Id is 64 bits wide.
    static M_Logging::LogMessageType fullRecord(const std::string& message)
    {
        using namespace M_Logging;
        // An Id cut to 32 bits on its way would show: 18446744073709551615 would arrive as
        // 4294967295.
        return LogMessageType(LogLevelKind::Critical, message, M_Common::TimeType(1700000000, 5), {"serve"},
                              {"Logging.cpp"}, {"station"}, {"watch"}, {std::numeric_limits<std::uint32_t>::max()},
                              {std::numeric_limits<std::uint64_t>::max()}, {4242u});
    }
    // The records the service holds for `requester`, known from the callback information.
    static M_Logging::LogMessageListType recordsFor(const std::string& requester)
    {
        // The second record leaves its optional fields unset except the Id, which is set to 0.
        // That tells a zero value from an absent one. For a requester "a1" the first record's
        // message is "for a1".
        return {fullRecord("for " + requester),
                M_Logging::LogMessageType(M_Logging::LogLevelKind::Trace, "", M_Common::TimeType(), {}, {}, {}, {},
                                          {}, {0u}, {})};
    }
    static M_Logging::LogMessageRequestType bothSet()
    {
        return M_Logging::LogMessageRequestType({std::numeric_limits<std::uint32_t>::max()},
                                                {M_Common::TimeType(1700000000, 1)});
    }

    static void reports(M_Logging::IClient& c) { c.ReportLogSettings(settings(), false); }
    // Serves both as what the Provider sends and as what clients receive, since the value passed
    // is already the default. The settings have no key, so there is just one instance to remove.
    static void withdraw(M_Logging::IClient& c) { c.ReportLogSettings(M_Logging::LogSettingsType(), true); }
    // With `reports` set, the two requests yield two events and two responses. All four carry the
    // same records when one actor sends both requests; the responses differ by the request they
    // echo.
    static void commands(M_Logging::IService& s)
    {
        s.CmdSetLogSettings(M_Logging::LogSettingsType(M_Logging::LogLevelKind::Trace));
        s.RequestLogMessages(bothSet());
        s.RequestLogMessages(M_Logging::LogMessageRequestType());
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_Logging::IService;
        return waitForReaders<v::CmdSetLogSettings, v::RequestLogMessages>(actor);
    }

    struct Provider : M_Logging::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdSetLogSettings(const M_Logging::LogSettingsType& Settings) override
        {
            out.add(say("CmdSetLogSettings", Settings));
            // The new level is not reported back; the command only causes the settings to be
            // withdrawn.
            if (reports) {
                withdraw(*reports);
            }
        }
        // Passes the records on as an event, then answers with them.
        void RequestLogMessages(const M_Logging::LogMessageRequestType& RequestSpecification) override
        {
            out.add(say("RequestLogMessages", RequestSpecification));
            if (reports) {
                // Read inside the callback, because current() describes the call being handled.
                // Keeping the list in a variable gives the event and the response the same
                // records.
                const auto records = recordsFor(pelmo::actors::CallbackInfo::current().sendingActor);
                reports->EventLogMessages(records);
                // Echoes the request so that a client can match the answer to what it asked; the
                // event carries the records alone.
                reports->ResponseLogMessages(RequestSpecification, records);
            }
        }
        Out& out;
        M_Logging::IClient* reports = nullptr;
    };

    struct Recorder : M_Logging::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void EventLogMessages(const M_Logging::LogMessageListType& Messages) override
        {
            out.add(say("EventLogMessages", Messages));
        }
        void ReportLogSettings(const M_Logging::LogSettingsType& Settings, bool IsRemoved) override
        {
            out.add(say("ReportLogSettings", Settings, IsRemoved));
        }
        void ResponseLogMessages(const M_Logging::LogMessageRequestType& RequestSpecification,
                                 const M_Logging::LogMessageListType& Messages) override
        {
            out.add(say("ResponseLogMessages", RequestSpecification, Messages));
        }
        Out& out;
    };
};

// ---- watchdog ----

struct Watchdog {
    static constexpr const char* name = "M_Watchdog";
    using Service = M_Watchdog::Service;
    using Client = M_Watchdog::Client;

    // The key is the pair of client id and service name: "gun" with "fire" and "gun" with "mount"
    // share the first part and are still two instances. The settings report takes no removal flag,
    // so only a watch status is withdrawn.
    static void reports(M_Watchdog::IClient& c)
    {
        c.ReportWatchdogSettings(M_Watchdog::WatchdogSettingsType({"CmdArm", "CmdFire", "ReportStatus"}));
        c.ReportWatchStatus("gun", "fire", M_Watchdog::WatchStatusType({"CmdArm", "CmdFire"}), false);
        c.ReportWatchStatus("gun", "mount", M_Watchdog::WatchStatusType({"CmdArm"}), false);
        c.ReportWatchStatus("", "", M_Watchdog::WatchStatusType(), false);
    }
    // What the clients receive of a removal, and what the service sends.
    static void withdraw(M_Watchdog::IClient& c)
    {
        c.ReportWatchStatus("gun", "fire", M_Watchdog::WatchStatusType(), true);
    }
    // The list holds one operation where withdraw() has none, so a value that travelled with the
    // removal would show in the recorded line.
    static void sendWithdrawal(M_Watchdog::IClient& c)
    {
        c.ReportWatchStatus("gun", "fire", M_Watchdog::WatchStatusType({"CmdArm"}), true);
    }
    static void commands(M_Watchdog::IService& s)
    {
        // The repeated "CmdArm" and the unknown operation name are to arrive as sent: the Provider
        // records the list without dropping or checking entries.
        s.ConfigWatch("gun", "fire", {"CmdArm", "CmdArm", "NoSuchOperation"}, false);
        // An empty list configures: it removes nothing.
        s.ConfigWatch("mount", "fire", {}, false);
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        return waitForReaders<VendorData::M_Watchdog::IService::ConfigWatch>(actor);
    }

    struct Provider : M_Watchdog::IService {
        explicit Provider(Out& o) : out(o) {}
        void ConfigWatch(const std::string& KeyWatchedClientId, const std::string& KeyAssociatedServiceName,
                         const M_Common::StringListType& WatchedOperations, bool IsRemoved) override
        {
            out.add(say("ConfigWatch", KeyWatchedClientId, KeyAssociatedServiceName, WatchedOperations, IsRemoved));
            // commands() sends ConfigWatch twice, so without the flag "gun" with "fire" would be
            // withdrawn twice. The first call sends the removal and the second is only recorded.
            // The flag is set only when something was sent, so a command that arrives while
            // `reports` is null does not use up the withdrawal.
            if (reports && !withdrawn) {
                sendWithdrawal(*reports);
                withdrawn = true;
            }
        }
        Out& out;
        M_Watchdog::IClient* reports = nullptr;
        // Not reset anywhere in this struct, so one Provider sends at most one withdrawal; a fresh
        // run needs a new Provider.
        bool withdrawn = false;
    };

    struct Recorder : M_Watchdog::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportWatchdogSettings(const M_Watchdog::WatchdogSettingsType& Settings) override
        {
            out.add(say("ReportWatchdogSettings", Settings));
        }
        void ReportWatchStatus(const std::string& KeyWatchedClientId, const std::string& KeyAssociatedServiceName,
                               const M_Watchdog::WatchStatusType& Status, bool IsRemoved) override
        {
            // Both key parts and the removal flag go into the line, so a removal can be told from
            // a report of the same instance with an empty list.
            out.add(say("ReportWatchStatus", KeyWatchedClientId, KeyAssociatedServiceName, Status, IsRemoved));
        }
        Out& out;
    };
};

}  // namespace korvan::test::diagnostics
