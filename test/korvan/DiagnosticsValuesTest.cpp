// The values of the error memory, logging and watchdog modules in one process: text forms on
// both sides (the topic side reached through the conversion, so a member lost there shows),
// enumeration values that name no enumerator, the widths of the two record ids, and the
// samples' text forms.

#include "korvan/api/ErrorMemory.hpp"
#include "korvan/api/Logging.hpp"
#include "korvan/api/Watchdog.hpp"
#include "korvan/convert/ErrorMemory.hpp"
#include "korvan/convert/Logging.hpp"
#include "korvan/convert/Watchdog.hpp"
#include "korvan/dds/vendor/ErrorMemory.hpp"
#include "korvan/dds/vendor/Logging.hpp"
#include "korvan/dds/vendor/Watchdog.hpp"
#include "korvan/msg/ErrorMemory.hpp"
#include "korvan/msg/Watchdog.hpp"
#include "TextForms.hpp"

#include <LogCapture.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

using korvan::test::both;
using korvan::test::expectTextForms;
using korvan::test::text;
using pelmo::utils::log::Level;
using pelmo_intern_reader::vendor2rmodel;
using pelmo_intern_writer::rmodel2vendor;

// A request's AfterId is 32 bits wide on both sides, a record's Id 64 bits.
static_assert(std::is_same_v<M_Common::ULongOptionalType::value_type, std::uint32_t>);
// The widths are pinned at compile time, so changing one stops the build instead of failing a test
// at run time. The record's Id has to hold 18446744073709551615, the value used further down,
// which does not fit in 32 bits.
static_assert(std::is_same_v<decltype(M_Logging::LogMessageRequestType::AfterId), M_Common::ULongOptionalType>);
static_assert(std::is_same_v<decltype(M_Logging::LogMessageType::Id), M_Common::ULongLongOptionalType>);
static_assert(std::is_same_v<M_Common::ULongLongOptionalType::value_type, std::uint64_t>);
// The topic side reads its members through accessor functions, so decay_t strips a reference or
// const from the result before the types are compared. The temporary inside decltype is never
// constructed.
static_assert(std::is_same_v<std::decay_t<decltype(VendorData::M_Logging::LogMessageRequestType().AfterId())>,
                             VendorData::M_Common::ULongOptionalType>);
static_assert(std::is_same_v<std::decay_t<decltype(VendorData::M_Logging::LogMessageType().Id())>,
                             VendorData::M_Common::ULongLongOptionalType>);

// Each entry pairs a title and an interface value with the one text that both sides must print.
// The long texts are the contract here: renaming a member, reordering members or changing a
// default value breaks them.
TEST(DiagnosticsValues, TextFormsOnBothSides)
{
    using namespace M_Logging;
    // The constructor takes its members by position, in the order in which they are printed. The
    // fifth argument {"io"} therefore shows as FileName: [io] and the eighth, {42u}, as Line:
    // [42], while each {} leaves an optional empty and prints as []. Inserting a member in the
    // middle would shift the arguments after it.
    const LogMessageType diskFull(LogLevelKind::Warn, "disk full", M_Common::TimeType(100, 5), {}, {"io"}, {}, {},
                                  {42u}, {}, {});
    // An optional adds its own pair of brackets around its value: a set AfterUnixTimestamp prints
    // as [[Seconds: 9, Nanoseconds: 8]], an unset one as []. Strings are printed without quotes,
    // so an empty ErrorCode leaves nothing between its colon and the comma. The default values
    // tested here also fix the starting enumerators: Undefined, PBIT and Off.
    expectTextForms({
        both("error entry",
             M_ErrorMemory::ErrorEntryType(M_Common::TimeType(-3, 7), "E1", M_ErrorMemory::ErrorClassKind::OK, "pump",
                                           M_ErrorMemory::ErrorIdentificationMethodKind::FL, "short", "long text"),
             "[Timestamp: [Seconds: -3, Nanoseconds: 7], ErrorCode: E1, ErrorClass: Type::OK, ErrorSource: pump, "
             "ErrorMethod: Type::FL, ShortText: short, LongText: long text]"),
        both("default error entry", M_ErrorMemory::ErrorEntryType(),
             "[Timestamp: [Seconds: 0, Nanoseconds: 0], ErrorCode: , ErrorClass: Type::Undefined, ErrorSource: , "
             "ErrorMethod: Type::PBIT, ShortText: , LongText: ]"),
        both("log record", diskFull,
             "[Level: Type::Warn, Message: disk full, UnixTimestamp: [Seconds: 100, Nanoseconds: 5], "
             "FunctionName: [], FileName: [io], LoggerName: [], ComponentName: [], Line: [42], Id: [], "
             "ProcessId: []]"),
        both("log records", LogMessageListType{diskFull, LogMessageType()},
             "[[Level: Type::Warn, Message: disk full, UnixTimestamp: [Seconds: 100, Nanoseconds: 5], "
             "FunctionName: [], FileName: [io], LoggerName: [], ComponentName: [], Line: [42], Id: [], "
             "ProcessId: []], [Level: Type::Off, Message: , UnixTimestamp: [Seconds: 0, Nanoseconds: 0], "
             "FunctionName: [], FileName: [], LoggerName: [], ComponentName: [], Line: [], Id: [], ProcessId: []]]"),
        both("full record",
             LogMessageType(LogLevelKind::Trace, "m", M_Common::TimeType(1, 2), {"f"}, {"F"}, {"L"}, {"C"},
                            {4294967295u}, {18446744073709551615u}, {7u}),
             "[Level: Type::Trace, Message: m, UnixTimestamp: [Seconds: 1, Nanoseconds: 2], FunctionName: [f], "
             "FileName: [F], LoggerName: [L], ComponentName: [C], Line: [4294967295], Id: [18446744073709551615], "
             "ProcessId: [7]]"),
        both("request of both", LogMessageRequestType({4294967295u}, {M_Common::TimeType(9, 8)}),
             "[AfterId: [4294967295], AfterUnixTimestamp: [[Seconds: 9, Nanoseconds: 8]]]"),
        both("request of neither", LogMessageRequestType(), "[AfterId: [], AfterUnixTimestamp: []]"),
        both("settings", LogSettingsType(LogLevelKind::Critical), "[Level: Type::Critical]"),
        both("watchable", M_Watchdog::WatchdogSettingsType({"Start", "Stop"}),
             "[WatchableOperations: [Start, Stop]]"),
        both("watched none", M_Watchdog::WatchStatusType(), "[WatchedOperations: []]"),
    });
}

// Each value goes to the topic side and back and is compared with the original. A member that
// either conversion dropped would come back with its default, which is why the members are mostly
// given values other than their defaults.
TEST(DiagnosticsValues, ConversionsKeepEveryMember)
{
    // Set and unset optionals alternate, so that a conversion mixing up neighbours such as
    // FunctionName and FileName shows. Line is set to 0, which must come back as present and not
    // as empty, and the Id comes back whole only if all 64 bits travel.
    const M_Logging::LogMessageType record(M_Logging::LogLevelKind::Error, "m", M_Common::TimeType(-1, 999999999),
                                           {"f"}, {}, {"L"}, {}, {0u}, {18446744073709551615u}, {1u});
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(record)), record);
    const M_Logging::LogMessageRequestType request({1u}, {M_Common::TimeType(2, 3)});
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(request)), request);
    const M_ErrorMemory::ErrorEntryType entry(M_Common::TimeType(4, 5), "c", M_ErrorMemory::ErrorClassKind::Warning,
                                              "s", M_ErrorMemory::ErrorIdentificationMethodKind::CBIT, "x", "y");
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(entry)), entry);
    // The list holds an empty string and a repeated one. A conversion that skipped empty entries
    // or merged equal ones would return fewer than three elements.
    const M_Watchdog::WatchStatusType status({"a", "", "a"});
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(status)), status);
}

// A value that names no enumerator keeps its number through both conversions, prints as
// nothing on the topic side, and on the interface side logs "no such enum" at level fatal and
// throws; the same holds for a value that holds one.
TEST(DiagnosticsValues, EnumerationValuesWithoutEnumerator)
{
    // These numbers can only be made by a cast. They stand for what arrives when a sender uses a
    // value that this side has no enumerator for.
    const auto errorClass = static_cast<M_ErrorMemory::ErrorClassKind::Type>(5);
    const auto method = static_cast<M_ErrorMemory::ErrorIdentificationMethodKind::Type>(4);
    const auto level = static_cast<M_Logging::LogLevelKind::Type>(7);
    // The comparison is made on plain numbers because gtest prints both operands when they differ,
    // and the interface side's operator<< throws for exactly these values.
    EXPECT_EQ(static_cast<unsigned>(vendor2rmodel(rmodel2vendor(errorClass))), 5u);
    EXPECT_EQ(static_cast<unsigned>(vendor2rmodel(rmodel2vendor(method))), 4u);
    EXPECT_EQ(static_cast<unsigned>(vendor2rmodel(rmodel2vendor(level))), 7u);
    // The topic side must not throw here. Only the enumerator's name is missing from the text: the
    // settings below still print their member name and brackets, giving "[Level: ]".
    EXPECT_EQ(text(rmodel2vendor(errorClass)), "");
    EXPECT_EQ(text(rmodel2vendor(method)), "");
    EXPECT_EQ(text(rmodel2vendor(level)), "");
    EXPECT_EQ(text(rmodel2vendor(M_Logging::LogSettingsType(level))), "[Level: ]");

    // Only Level differs from a default record, and a default record prints without trouble in the
    // text form test, so an exception can come only from the level.
    M_Logging::LogMessageType record;
    record.Level = level;
    // The prints are wrapped in functions so that each runs inside its own try block and its own
    // log capture. Three stream the bare enumeration values, the other two a struct that holds
    // one.
    for (const auto& print : std::vector<std::function<void(std::ostream&)>>{
             [&](std::ostream& os) { os << errorClass; }, [&](std::ostream& os) { os << method; },
             [&](std::ostream& os) { os << level; }, [&](std::ostream& os) { os << M_Logging::LogSettingsType(level); },
             [&](std::ostream& os) { os << record; }}) {
        // A fresh capture for each case keeps the line logged by one print from satisfying the
        // check of the next.
        pelmo::test::LogCapture log(Level::Fatal);
        std::ostringstream os;
        // The exception is caught by hand because its text is checked as well as its type. A print
        // that returns normally records a failure, and the loop goes on to the remaining cases.
        try {
            print(os);
            ADD_FAILURE() << "no exception";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "no such enum");
        }
        // The text looked for in the log ends in a blank, which the exception's text does not
        // have.
        EXPECT_TRUE(log.hasLine("no such enum "));
    }
}

// The default body prints its arguments only when the trace level is in use: then an entry
// whose class names no enumerator throws out of it before the warning, else only the warning
// is logged.
TEST(DiagnosticsValues, CreateEntryDefaultBodyThrowsOnAnUnnamedClassOnlyWhileTracing)
{
    M_ErrorMemory::ErrorEntryType entry;
    entry.ErrorClass = static_cast<M_ErrorMemory::ErrorClassKind::Type>(5);
    // A plain IService overrides nothing, so the call below runs the default body itself.
    M_ErrorMemory::IService service;
    // A capture raises the level for the rest of the process: the one without tracing comes
    // first, and no earlier test of this program traces.
    {
        pelmo::test::LogCapture log(Level::Warn);
        EXPECT_NO_THROW(service.CmdCreateEntry(entry));
        EXPECT_EQ(log.count("default implementation called: M_ErrorMemory::IService::CmdCreateEntry."), 1u);
        EXPECT_EQ(log.count("no such enum"), 0u);
    }
    {
        pelmo::test::LogCapture log(Level::Trace);
        // The call and the entry are the same as above; only the level differs. Streaming the
        // entry reaches ErrorClass, whose value 5 makes the printer throw.
        EXPECT_THROW(service.CmdCreateEntry(entry), std::logic_error);
        EXPECT_TRUE(log.hasLine("no such enum "));
        EXPECT_EQ(log.count("default implementation called: "), 0u);
    }
}

// An operation record holds the arguments of one call. The unequal pairs differ in as little as
// possible, so that a comparison which ignores the changed part fails.
TEST(DiagnosticsValues, OperationRecordsCompareEveryMember)
{
    EXPECT_EQ(M_ErrorMemory::CmdDeleteAll(), M_ErrorMemory::CmdDeleteAll());
    // EXPECT_EQ uses only operator==, so operator!= gets its own check. Without arguments, two of
    // these records are always equal.
    EXPECT_FALSE(M_ErrorMemory::CmdDeleteAll() != M_ErrorMemory::CmdDeleteAll());
    EXPECT_NE(M_Watchdog::ConfigWatch("c", "s", {"a"}, false), M_Watchdog::ConfigWatch("c", "s", {"a"}, true));
    // Both records contain the same two strings, with client and service swapped. They are
    // different watches, because each key counts in its own position.
    EXPECT_NE(M_Watchdog::ConfigWatch("c", "s", {}, false), M_Watchdog::ConfigWatch("s", "c", {}, false));
    EXPECT_NE(M_ErrorMemory::ReportEntry("e", {}, false), M_ErrorMemory::ReportEntry("e", {}, true));
}

// A sample prints the sending actor first, then its keys, then its values. Members that are not
// set here still appear, with their defaults.
TEST(DiagnosticsValues, SampleTextForms)
{
    VendorData::M_ErrorMemory::IService::CmdDeleteAll deleteAll;
    deleteAll.pelmo_sending_actor("5-1");
    EXPECT_EQ(text(deleteAll), "[pelmo_sending_actor: 5-1]");

    VendorData::M_ErrorMemory::IClient::ReportEntry entry;
    entry.pelmo_sending_actor("5-1");
    entry.KeyId("e1");
    EXPECT_EQ(text(entry), "[pelmo_sending_actor: 5-1, KeyId: e1, Value: [Timestamp: [Seconds: 0, Nanoseconds: 0], "
                           "ErrorCode: , ErrorClass: Type::Undefined, ErrorSource: , ErrorMethod: Type::PBIT, "
                           "ShortText: , LongText: ]]");

    VendorData::M_Logging::IClient::ResponseLogMessages response;
    response.pelmo_sending_actor("5-1");
    EXPECT_EQ(text(response),
              "[pelmo_sending_actor: 5-1, RequestSpecification: [AfterId: [], AfterUnixTimestamp: []], Messages: []]");

    VendorData::M_Watchdog::IService::ConfigWatch watch;
    watch.pelmo_sending_actor("5-1");
    watch.KeyWatchedClientId("gun");
    watch.KeyAssociatedServiceName("fire");
    watch.WatchedOperations({"CmdArm", "CmdFire"});
    EXPECT_EQ(text(watch), "[pelmo_sending_actor: 5-1, KeyWatchedClientId: gun, KeyAssociatedServiceName: fire, "
                           "WatchedOperations: [CmdArm, CmdFire]]");

    // The settings are a struct of their own, hence the second pair of brackets, whereas the
    // operations of ConfigWatch above are a direct member of the sample.
    VendorData::M_Watchdog::IClient::ReportWatchdogSettings settings;
    settings.pelmo_sending_actor("5-1");
    EXPECT_EQ(text(settings), "[pelmo_sending_actor: 5-1, Settings: [WatchableOperations: []]]");
}
