/*
 * Describes each module as a struct with a common set of static functions, so that the same test
 * code can drive them all. What commands() sends reaches a Provider, which prints it and, once its
 * reports pointer is set, may answer through it; what reports(), withdraw() and those answers send
 * reaches a Recorder, which prints it too. commandReaders() belongs before commands(), since a
 * command sent before its reader is matched is lost. The first command of each commands() makes
 * the provider withdraw, so the reports to be checked should have arrived by then.
 */
#pragma once

// The device, built-in test and test control modules as the end-to-end tests drive them: each
// operation once with values, and printing implementations of both sides. The providers also
// answer as the real ones would: the device answers a value request, the tested unit reports
// a routine it was told to start or cancel, the controller answers a record request with as
// many records as were asked for and, in its running form, reports the test it was told to
// start or cancel.

#include "ModuleCase.hpp"

#include "korvan/api/BuiltInTest.hpp"
#include "korvan/api/BuiltInTestCtrl.hpp"
#include "korvan/api/Device.hpp"
#include "korvan/dds/vendor/BuiltInTestCtrlTraits.hpp"
#include "korvan/dds/vendor/BuiltInTestTraits.hpp"
#include "korvan/dds/vendor/DeviceTraits.hpp"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace korvan::test::device {

using namespace korvan::test::aux;
using pelmo::actors::SimpleActorPtr;

// ---- device ----

struct Device {
    static constexpr const char* name = "M_Device";
    using Service = M_Device::Service;
    using Client = M_Device::Client;

    // What the device answers for the value `id`.
    static M_Common::PropertyType valueOf(const std::string& id)
    {
        // The text follows from the id alone, so an answer can be predicted: "volume" gives "value
        // of volume" with 0.25.
        return M_Common::PropertyType(id, "value of " + id, {0.25}, {}, M_Common::PropertyAccessKind::Read_Write);
    }

    static M_Device::DeviceSettingsType settings()
    {
        using namespace M_Device;
        const SoftwareVersionType firmware("firmware", {"boot", "app"}, 3, 14, 159, "SW-1", "v3.14.159", "a1b2c3",
                                           "R2", {M_Common::TimeType(1700000000, 5)}, {}, "cafe");
        M_Common::OperationModeType on("power", {M_Common::OperationModeStateKind::On}, {}, {},
                                       {M_Common::ModeTransitionKind::Complete}, {});
        M_Common::OperationStatusType status({on}, {on}, {}, {});
        // The second hardware entry is default constructed, so the list carries a wholly empty
        // element next to a filled one.
        return DeviceSettingsType("sight", "day sight", {HardwareInfoType("B", "HW-7", "0042"), HardwareInfoType()},
                                  {firmware}, true, {status}, false, {30u}, {valueOf("gain")});
    }
    // The flag changes just the first field: the fan fault is there whether the device is enabled
    // or not. It fills the fourth list of the operation status, which settings() leaves empty.
    static M_Device::DeviceStatusType status(bool enabled)
    {
        M_Common::OperationFaultType fault("fan", {M_Common::OperationFaultStateKind::Warning}, {2}, {"slow"});
        return M_Device::DeviceStatusType(enabled, M_Common::OperationStatusType({}, {}, {}, {fault}));
    }

    static void reports(M_Device::IClient& c)
    {
        c.ReportDeviceSettings(settings());
        c.ReportDeviceStatus(status(true), false);
        c.ReportValue("gain", valueOf("gain"), false);
        // An empty key with a default value, and not a removal: it must arrive as a value of its
        // own. withdraw() removes "gain" and leaves this one in place.
        c.ReportValue("", M_Common::PropertyType(), false);
    }
    static void withdraw(M_Device::IClient& c)
    {
        // The value is a default one because a removal carries just the key. The settings are not
        // withdrawn, as their report has no removal flag.
        c.ReportValue("gain", M_Common::PropertyType(), true);
        c.ReportDeviceStatus(M_Device::DeviceStatusType(), true);
    }
    // The order matters for the first call: CmdIsDeviceAlive makes a provider with reports
    // withdraw "gain" and the status.
    static void commands(M_Device::IService& s)
    {
        s.CmdIsDeviceAlive();
        s.CmdEnableDevice(true);
        s.CmdShutdownDevice();
        s.CmdSetDeviceMode(M_Common::OperationModeType("mode", {M_Common::OperationModeStateKind::Maintenance}, {-4},
                                                       {"service"}, {}, {valueOf("level")}));
        s.CmdSetValue("gain", valueOf("gain"));
        // Fills the fourth argument with a negative step and leaves the third empty, the reverse
        // of valueOf(), so the other number field is carried as well.
        s.CmdSetValueIncrementally("gain", M_Common::PropertyType("gain", "", {}, {-3}, {}));
        // Asks for an id that reports() never sends, so a ResponseValue for "volume" can come only
        // from the provider's answer.
        s.RequestValue("volume");
    }
    // The list has to name each operation that commands() sends, seven here. One added there and
    // not here could be sent before its reader is matched, and be lost.
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_Device::IService;
        return waitForReaders<v::CmdIsDeviceAlive, v::CmdEnableDevice, v::CmdShutdownDevice, v::CmdSetDeviceMode,
                              v::CmdSetValue, v::CmdSetValueIncrementally, v::RequestValue>(actor);
    }

    // Prints a command before answering it, so the command's line is in the output before the
    // answer is sent. The Out is held by reference and must outlive the provider.
    struct Provider : M_Device::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdIsDeviceAlive() override
        {
            out.add(say("CmdIsDeviceAlive"));
            if (reports) {
                withdraw(*reports);
            }
        }
        void CmdEnableDevice(bool IsEnabled) override { out.add(say("CmdEnableDevice", IsEnabled)); }
        void CmdShutdownDevice() override { out.add(say("CmdShutdownDevice")); }
        void CmdSetDeviceMode(const M_Common::OperationModeType& Mode) override
        {
            out.add(say("CmdSetDeviceMode", Mode));
        }
        void CmdSetValue(const std::string& Id, const M_Common::PropertyType& Value) override
        {
            out.add(say("CmdSetValue", Id, Value));
        }
        void CmdSetValueIncrementally(const std::string& Id, const M_Common::PropertyType& Value) override
        {
            out.add(say("CmdSetValueIncrementally", Id, Value));
        }
        void RequestValue(const std::string& Id) override
        {
            out.add(say("RequestValue", Id));
            if (reports) {
                reports->ResponseValue(Id, valueOf(Id));
            }
        }
        Out& out;
        // Not owned, and null until the service made from this provider exists; while null,
        // commands are printed and not answered. Inside the provider this name hides the static
        // function reports() of the enclosing struct.
        M_Device::IClient* reports = nullptr;
    };

    // Prints the removal flag along with the value, so a removal shows as a default value with the
    // flag set.
    struct Recorder : M_Device::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportDeviceSettings(const M_Device::DeviceSettingsType& Settings) override
        {
            out.add(say("ReportDeviceSettings", Settings));
        }
        void ReportDeviceStatus(const M_Device::DeviceStatusType& Status, bool IsRemoved) override
        {
            out.add(say("ReportDeviceStatus", Status, IsRemoved));
        }
        void ReportValue(const std::string& KeyId, const M_Common::PropertyType& Value, bool IsRemoved) override
        {
            out.add(say("ReportValue", KeyId, Value, IsRemoved));
        }
        void ResponseValue(const std::string& Id, const M_Common::PropertyType& Value) override
        {
            out.add(say("ResponseValue", Id, Value));
        }
        Out& out;
    };
};

// ---- built-in test ----

struct BuiltInTest {
    static constexpr const char* name = "M_BuiltInTest";
    using Service = M_BuiltInTest::Service;
    using Client = M_BuiltInTest::Client;

    // The result the unit reports for a routine that was cancelled.
    static M_BuiltInTest::BitStatusType cancelled(const std::string& routine)
    {
        // The routine's name goes into the status here, and CmdCancelIBitRoutine also uses it as
        // the key of the report.
        return M_BuiltInTest::BitStatusType(routine, M_BuiltInTest::TestResult::Warning, {3u}, "cancelled", {});
    }

    static void reports(M_BuiltInTest::IClient& c)
    {
        using namespace M_BuiltInTest;
        // One routine lists two tests and a number, the other has both left empty. The empty one,
        // "selftest", is the routine that commands() starts and cancels.
        c.ReportBitSettings(BitSettingsType(true, true, true, false,
                                            {SupportedIBitRoutineType("power-on", {"ibit-mem", "ibit-bus"}, {1500u}),
                                             SupportedIBitRoutineType("selftest", {}, {})},
                                            {"pbit-power"}, {}, {Device::valueOf("temperature")}));
        // No_Go differs from the Go with which the removal arrives, so the printed value tells the
        // two samples apart.
        c.ReportIBitRoutineStatus("power-on", IBitRoutineState::No_Go, false);
        // {0u} is a number that is present and zero, while the {} of the next report is none at
        // all: the two must stay distinct on the way.
        c.ReportIBitStatus("ibit-mem", BitStatusType("power-on", TestResult::Fatal_Error, {0u}, "parity", {}), false);
        c.ReportPBitStatus("pbit-power", BitStatusType("", TestResult::OK, {}, "", {}), false);
        c.ReportCBitStatus("cbit-temp", BitStatusType("", TestResult::Reduced_Performance_Error, {17u}, "hot",
                                                      {Device::valueOf("temperature")}), false);
    }
    // The removed routine arrives as Go, the removed results as the default result.
    static void withdraw(M_BuiltInTest::IClient& c)
    {
        c.ReportIBitRoutineStatus("power-on", M_BuiltInTest::IBitRoutineState::Go, true);
        c.ReportIBitStatus("ibit-mem", M_BuiltInTest::BitStatusType(), true);
        c.ReportCBitStatus("cbit-temp", M_BuiltInTest::BitStatusType(), true);
    }
    // Both calls name one routine: the start gives Running, the cancel gives Cancelled and a
    // result under the same name.
    static void commands(M_BuiltInTest::IService& s)
    {
        s.CmdStartIBitRoutine("selftest");
        s.CmdCancelIBitRoutine("selftest");
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_BuiltInTest::IService;
        return waitForReaders<v::CmdStartIBitRoutine, v::CmdCancelIBitRoutine>(actor);
    }

    struct Provider : M_BuiltInTest::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdStartIBitRoutine(const std::string& RoutineName) override
        {
            out.add(say("CmdStartIBitRoutine", RoutineName));
            if (reports) {
                // The removals are for "power-on" and its results, the new status for the routine
                // started. With "selftest" these are different keys; starting "power-on" would
                // write one instance twice in a row, which could arrive as a single sample.
                withdraw(*reports);
                reports->ReportIBitRoutineStatus(RoutineName, M_BuiltInTest::IBitRoutineState::Running, false);
            }
        }
        void CmdCancelIBitRoutine(const std::string& RoutineName) override
        {
            out.add(say("CmdCancelIBitRoutine", RoutineName));
            if (reports) {
                reports->ReportIBitRoutineStatus(RoutineName, M_BuiltInTest::IBitRoutineState::Cancelled, false);
                reports->ReportIBitStatus(RoutineName, cancelled(RoutineName), false);
            }
        }
        Out& out;
        M_BuiltInTest::IClient* reports = nullptr;
    };

    struct Recorder : M_BuiltInTest::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportBitSettings(const M_BuiltInTest::BitSettingsType& Settings) override
        {
            out.add(say("ReportBitSettings", Settings));
        }
        void ReportIBitRoutineStatus(const std::string& KeyRoutineName, M_BuiltInTest::IBitRoutineState::Type RoutineState,
                                     bool IsRemoved) override
        {
            out.add(say("ReportIBitRoutineStatus", KeyRoutineName, RoutineState, IsRemoved));
        }
        void ReportIBitStatus(const std::string& KeyIBitName, const M_BuiltInTest::BitStatusType& Status,
                              bool IsRemoved) override
        {
            out.add(say("ReportIBitStatus", KeyIBitName, Status, IsRemoved));
        }
        void ReportPBitStatus(const std::string& KeyPBitName, const M_BuiltInTest::BitStatusType& Status,
                              bool IsRemoved) override
        {
            out.add(say("ReportPBitStatus", KeyPBitName, Status, IsRemoved));
        }
        void ReportCBitStatus(const std::string& KeyCBitName, const M_BuiltInTest::BitStatusType& Status,
                              bool IsRemoved) override
        {
            out.add(say("ReportCBitStatus", KeyCBitName, Status, IsRemoved));
        }
        Out& out;
    };
};

// ---- built-in test control ----

struct BuiltInTestCtrl {
    static constexpr const char* name = "M_BuiltInTestCtrl";
    using Service = M_BuiltInTestCtrl::Service;
    using Client = M_BuiltInTestCtrl::Client;

    // The stored records from `first` on, `count` of them.
    static M_BuiltInTestCtrl::BitRecordListType records(std::uint32_t first, std::size_t count)
    {
        M_BuiltInTestCtrl::BitRecordListType list;
        for (std::size_t i = 0; i < count; ++i) {
            // Wraps past the largest 32-bit index: two records from 4294967295 on are
            // "record-4294967295" and "record-0". The time below is a 32-bit unsigned sum too, so
            // these two get 1699999999 and 1700000000.
            const auto index = static_cast<std::uint32_t>(first + i);
            // Keeps the cast value between 0 and 4, going round with the index: records 7, 8 and 9
            // get 2, 3 and 4. A count of zero leaves the list empty.
            const auto result = static_cast<M_BuiltInTest::TestResult::Type>(index % 5);
            list.emplace_back("record-" + std::to_string(index),
                              M_BuiltInTest::BitStatusType("selftest", result, {index}, "", {}),
                              M_Common::TimeType(1700000000 + index, 500));
        }
        return list;
    }
    // The third field is the opposite of `running`, so exactly one of the two is set.
    static M_BuiltInTestCtrl::BitCtrlStatusType status(const std::string& action, bool running)
    {
        return M_BuiltInTestCtrl::BitCtrlStatusType(action, running, !running, 250u, {});
    }

    static void reports(M_BuiltInTestCtrl::IClient& c)
    {
        c.ReportBitCtrlSettings(M_BuiltInTestCtrl::BitCtrlSettingsType({"quick", "full"}, {"history"},
                                                                       {Device::valueOf("slots")}));
        // The idle status, with an empty action. It has no key, so there is one instance, which
        // withdraw() removes.
        c.ReportBitCtrlStatus(status("", false), false);
    }
    static void withdraw(M_BuiltInTestCtrl::IClient& c)
    {
        c.ReportBitCtrlStatus(M_BuiltInTestCtrl::BitCtrlStatusType(), true);
    }
    static void commands(M_BuiltInTestCtrl::IService& s)
    {
        s.ConfigAllowTest(true);
        s.CmdStartTest("full");
        s.CmdCancelTest();
        // Starts at the largest 32-bit index and asks for two records, so the answer crosses the
        // wrap to zero that records() makes.
        s.RequestHistoricalRecords(M_BuiltInTestCtrl::HistoricalBitRecordParamsType("history", 4294967295u, ""), 2);
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_BuiltInTestCtrl::IService;
        return waitForReaders<v::ConfigAllowTest, v::CmdStartTest, v::CmdCancelTest, v::RequestHistoricalRecords>(
            actor);
    }

    struct Provider : M_BuiltInTestCtrl::IService {
        explicit Provider(Out& o) : out(o) {}
        void ConfigAllowTest(bool IsAllowed) override
        {
            out.add(say("ConfigAllowTest", IsAllowed));
            // Triggered by the first of the commands. CmdStartTest and CmdCancelTest below just
            // print, so no new status follows this removal.
            if (reports) {
                withdraw(*reports);
            }
        }
        void CmdStartTest(const std::string& Action) override { out.add(say("CmdStartTest", Action)); }
        void CmdCancelTest() override { out.add(say("CmdCancelTest")); }
        // Answers with as many records as were asked for, so that a request over the page
        // bound shows what the sender does with such an answer.
        void RequestHistoricalRecords(const M_BuiltInTestCtrl::HistoricalBitRecordParamsType& RecordParams,
                                      std::uint16_t MaxNoRecords) override
        {
            out.add(say("RequestHistoricalRecords", RecordParams, MaxNoRecords));
            if (!reports) {
                return;
            }
            try {
                // Sends the request's parameters back with the records, and the number asked for
                // as the total: a request for 2 is answered with 2 records and a total of 2.
                reports->ResponseHistoricalRecords(RecordParams, records(RecordParams.IndexOfFirstRecord, MaxNoRecords),
                                                   MaxNoRecords);
            } catch (const std::length_error& e) {
                // An answer that the sender refuses for its length becomes a line of output, so
                // the test can see the refusal and the exception does not leave the callback.
                out.add(say("refused", e.what()));
            }
        }
        Out& out;
        M_BuiltInTestCtrl::IClient* reports = nullptr;
    };

    struct Recorder : M_BuiltInTestCtrl::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportBitCtrlSettings(const M_BuiltInTestCtrl::BitCtrlSettingsType& Settings) override
        {
            out.add(say("ReportBitCtrlSettings", Settings));
        }
        void ReportBitCtrlStatus(const M_BuiltInTestCtrl::BitCtrlStatusType& Status, bool IsRemoved) override
        {
            out.add(say("ReportBitCtrlStatus", Status, IsRemoved));
        }
        void ResponseHistoricalRecords(const M_BuiltInTestCtrl::HistoricalBitRecordParamsType& RecordParams,
                                       const M_BuiltInTestCtrl::BitRecordListType& RecordList,
                                       std::uint32_t TotalNoFilteredRecords) override
        {
            out.add(say("ResponseHistoricalRecords", RecordParams, RecordList, TotalNoFilteredRecords));
        }
        Out& out;
    };
};

// A controller that also reports the test it runs. Kept apart from the case of every
// operation, which withdraws the status: written again right away, the one status instance
// could reach the user as a single sample in place of the removal and the new status.
struct RunningTestCtrl : BuiltInTestCtrl {
    // Hides the base's Provider, while the name, endpoint types, values and commands are
    // inherited. ConfigAllowTest still withdraws here, so sending it right before CmdStartTest, as
    // commands() does, brings back the merging described above.
    struct Provider : BuiltInTestCtrl::Provider {
        using BuiltInTestCtrl::Provider::Provider;
        void CmdStartTest(const std::string& Action) override
        {
            // The base prints the command first; its own version sends no report, so the status
            // below is the one sent for this start.
            BuiltInTestCtrl::Provider::CmdStartTest(Action);
            if (reports) {
                // `status` is the enclosing struct's inherited function: "full" gives a status
                // with that action, running set and its opposite clear.
                reports->ReportBitCtrlStatus(status(Action, true), false);
            }
        }
        void CmdCancelTest() override
        {
            BuiltInTestCtrl::Provider::CmdCancelTest();
            if (reports) {
                // Returns to the same idle status that reports() sends at first, as a new value
                // and not as a removal.
                reports->ReportBitCtrlStatus(status("", false), false);
            }
        }
    };
};

}  // namespace korvan::test::device
