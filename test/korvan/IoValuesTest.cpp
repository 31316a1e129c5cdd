// The values of the signal processing, signal generator, generic and analogue input/output
// modules in one process: text forms on both sides (the topic side reached through the
// conversion, so a member lost there shows), raw bytes of every value, members named Type,
// comparisons and versions.

#include "IoCases.hpp"

#include "korvan/convert/AnalogueIo.hpp"
#include "korvan/convert/GenericInputOutput.hpp"
#include "korvan/convert/SignalGenerator.hpp"
#include "korvan/convert/SignalProcessing.hpp"
#include "korvan/dds/vendor/AnalogueIo.hpp"
#include "korvan/dds/vendor/GenericInputOutput.hpp"
#include "korvan/dds/vendor/SignalGenerator.hpp"
#include "korvan/dds/vendor/SignalProcessing.hpp"
#include "TextForms.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using korvan::test::both;
using korvan::test::expectTextForms;
using korvan::test::text;
using korvan::test::TextCase;
using korvan::test::io::everyByte;
using pelmo_intern_reader::vendor2rmodel;
using pelmo_intern_writer::rmodel2vendor;

namespace {

// Compares unequal to everything, itself included, so only a comparison that really looks at the
// stored value can tell it apart. At namespace scope it can be used in the comparison lambdas
// without being captured.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Each case pairs a value with its full expected text, so a renamed, reordered or dropped member
// shows as a difference in the string. Records that carry a sending actor exist in that form on
// the topic side alone and are therefore checked separately after the table.
TEST(IoValues, TextFormsOnBothSides)
{
    using namespace M_SignalProcessing;
    using M_GenericInputOutput::InputOutputData;
    // Built from pieces because a zero byte inside a single literal would end the string there
    // when it is converted from a character pointer; adding '\0' as a character keeps it.
    const std::string rawBytes = std::string("[Data: [") + '\0' + ", " + '\xff' + "], Timestamp: [], AdditionalInfo: []]";
    // Optional members are lists: {} prints as [] and {3.5} as [3.5]. Numbers follow default
    // stream formatting, so 1e8 becomes 1e+08, 25000.0 becomes 25000 and true becomes 1. The step
    // count 4294967295 is the largest unsigned 32-bit value and would print as -1 if it passed
    // through a signed 32-bit type on the way.
    const std::vector<TextCase> cases = {
        both("default HF component", HfComponentType(),
             "[Id: , Type: Type::Transmitter, CentreFrequency: [], AnalogueGain: [], FftProperties: [], ChannelList: []]"),
        both("gain", GainType(GainKind::Fast, {3.5}), "[Mode: Type::Fast, Value: [3.5]]"),
        both("modulation", ModulationType(ModulationKind::FM_Squelch, {true}), "[Type: Type::FM_Squelch, IsAlcActive: [1]]"),
        both("FFT", FftType(512, 10.0), "[NumberOfSamples: 512, MaximumUpdateFrequency: 10]"),
        both("default signal of interest", SoiType(),
             "[Id: , Frequency: 0, DetectionBandwidth: 0, Demodulation: [Type: Type::FM, IsAlcActive: []], "
             "Thresholding: [Type: Type::Manual, Threshold: [], CorrelatedNoiseFloorOffset: []]]"),
        both("band scan", BandScanType(1e8, 25000.0, 4294967295u, 0.0, {ModulationType(ModulationKind::AM, {})}, {}),
             "[StartFrequency: 1e+08, FrequencyStepsize: 25000, NumberOfFrequencySteps: 4294967295, Bandwidth: 0, "
             "Demodulation: [[Type: Type::AM, IsAlcActive: []]], Thresholding: []]"),
        both("default waveform", M_SignalGenerator::WaveformType(),
             "[Duration: 0, WaveformFunction: Type::Step, Amplitude: 0, StartFrequency: [], EndFrequency: [], "
             "Phase: [], PrbsOrder: [], PrbsBitCount: []]"),
        both("bytes as characters", InputOutputData({0x4f, 0x4b}, {}, {}), "[Data: [O, K], Timestamp: [], AdditionalInfo: []]"),
        both("zero and 0xff bytes unescaped", InputOutputData({0x00, 0xff}, {}, {}), rawBytes),
        both("status", M_GenericInputOutput::InputOutputStatus(true, {"a", "b"}, {}, {}),
             "[IsOpen: 1, ActiveConfigurationSources: [a, b], ActiveConfiguration: [Override: 0, "
             "InterfaceConfiguration: []], AdditionalInfo: []]"),
        both("absolute signal",
             M_AnalogueIo::AbsoluteSignalType({1.5, 3.3}, {M_AnalogueIo::LogicLevelKind::High}, {M_Common::TimeType(10, 5)}),
             "[Levels: [1.5, 3.3], State: [Type::High], TimeStamp: [[Seconds: 10, Nanoseconds: 5]]]"),
        both("scaled signal only", M_AnalogueIo::SignalType({}, {M_AnalogueIo::ScaledSignalType({50.0}, {}, {})}),
             "[Absolute: [], Scaled: [[Levels: [50], State: [], TimeStamp: []]]]"),
        both("default corridor", M_AnalogueIo::SignalCorridorType(), "[Absolute: [], Scaled: []]"),
    };
    expectTextForms(cases);

    // Topic records start with the sending actor, which is printed ahead of the record's own
    // members; the interface records compared further down are built without one.
    EXPECT_EQ(text(VendorData::M_SignalGenerator::IService::ConfigGeneratorState("77-2", 4)),
              "[pelmo_sending_actor: 77-2, State: 4]");
    EXPECT_EQ(text(VendorData::M_SignalGenerator::IClient::EventSensorOutput("77-2", {})),
              "[pelmo_sending_actor: 77-2, Values: []]");
    // A command without members of its own still prints its sender, and no separator follows it.
    EXPECT_EQ(text(VendorData::M_GenericInputOutput::IService::CmdRead("77-2")), "[pelmo_sending_actor: 77-2]");
    EXPECT_EQ(text(VendorData::M_AnalogueIo::IClient::ReportSignal("77-2", "A", {}, {})),
              "[pelmo_sending_actor: 77-2, KeyName: A, Corridor: [], Signal: []]");
}

// Raw bytes are carried and printed as they are: each byte as the character of its value.
TEST(IoValues, EveryByteValuePrintsAsItsCharacterAndConvertsUnchanged)
{
    // The negative seconds check that the sign of a time stamp survives conversion and printing
    // next to the raw bytes.
    const M_GenericInputOutput::InputOutputData data(everyByte(), {M_Common::TimeType(-5, 7)}, {});
    std::string characters;
    // The counter is an int because an unsigned 8-bit one would wrap from 255 to 0 and the loop
    // would never end.
    for (int value = 0; value < 256; ++value) {
        // Only value 0 goes without a separator in front, giving a lone zero byte, then ", " and
        // byte 1, and so on up to 255. The one-character string keeps the zero byte, which a
        // character pointer would lose. The expected text relies on the data holding the bytes in
        // ascending order.
        characters += (value == 0 ? "" : ", ") + std::string(1, static_cast<char>(value));
    }
    const std::string expected =
        "[Data: [" + characters + "], Timestamp: [[Seconds: -5, Nanoseconds: 7]], AdditionalInfo: []]";
    EXPECT_EQ(text(data), expected);
    const VendorData::M_GenericInputOutput::InputOutputData twin = rmodel2vendor(data);
    // Looks at the topic side directly: the round trip below would also pass if one conversion
    // altered the bytes and the other undid it.
    EXPECT_EQ(twin.Data(), everyByte());
    EXPECT_EQ(text(twin), expected);
    EXPECT_EQ(vendor2rmodel(twin), data);
}

// A member named Type is a member like any other: it converts, compares and prints under its
// name, and an enumeration number without enumerator passes the conversions unchanged.
TEST(IoValues, MembersNamedTypeConvertCompareAndPrint)
{
    using namespace M_SignalProcessing;
    const HfComponentType receiver = korvan::test::io::SignalProcessing::receiver();
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(receiver)), receiver);
    // Pins the enumerator on the topic side, where members are read through accessor functions.
    // The round trip above can't show two conversions that swap enumerators and swap them back.
    EXPECT_EQ(rmodel2vendor(receiver).Type(), VendorData::M_SignalProcessing::HfComponentKind::Type::Receiver);
    HfComponentType other = receiver;
    // Nothing but Type changes in the copy, so the inequality holds only if the comparison
    // includes Type.
    other.Type = HfComponentKind::Transmitter;
    EXPECT_NE(other, receiver);

    // 7 matches no enumerator here. The second member holds two elements, so the round trip also
    // shows that the list isn't cut down to one.
    const ModulationType unnamed(static_cast<ModulationKind::Type>(7), {true, false});
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(unnamed)), unnamed);
    EXPECT_EQ(static_cast<int>(rmodel2vendor(unnamed).Type()), 7);

    // The interface side refuses such a number, the topic side leaves its place empty.
    SoiType soi;
    // The number sits in a nested member, so text is written both before and after the place where
    // printing meets it.
    soi.Demodulation.Type = static_cast<ModulationKind::Type>(6);
    std::ostringstream os;
    EXPECT_THROW(os << soi, std::logic_error);
    // Printing goes straight into the stream, so what came before the exception stays there, up to
    // and including the label of the refused member.
    EXPECT_EQ(os.str(), "[Id: , Frequency: 0, DetectionBandwidth: 0, Demodulation: [Type: ");
    EXPECT_EQ(text(rmodel2vendor(soi)),
              "[Id: , Frequency: 0, DetectionBandwidth: 0, Demodulation: [Type: , IsAlcActive: []], "
              "Thresholding: [Type: Type::Manual, Threshold: [], CorrelatedNoiseFloorOffset: []]]");

    const M_AnalogueIo::ScaledSignalType level({}, {static_cast<M_AnalogueIo::LogicLevelKind::Type>(3)}, {});
    // The state list does hold one element, but that element prints as nothing, so the text is the
    // same as for an empty list.
    EXPECT_EQ(text(rmodel2vendor(level)), "[Levels: [], State: [], TimeStamp: []]");
    EXPECT_THROW(text(level), std::logic_error);
}

TEST(IoValues, ComparisonsFollowEveryMember)
{
    using namespace M_SignalProcessing;
    using M_AnalogueIo::SignalCorridorType;
    using M_GenericInputOutput::InputOutputData;
    // A case holds when its function returns true, so expected inequalities are written with != or
    // a negation inside the function, and both operators get exercised.
    struct Case {
        const char* what;
        std::function<bool()> holds;
    };
    // The two channels have the same name and the same two subchannels, swapped, so only a
    // comparison that respects order tells them apart.
    const ChannelType oneTwo("c", {}, {}, {SubchannelType("1", {}, {}, {}), SubchannelType("2", {}, {}, {})});
    const ChannelType twoOne("c", {}, {}, {SubchannelType("2", {}, {}, {}), SubchannelType("1", {}, {}, {})});
    // The cases without outside data capture nothing; the one that uses the channels refers to
    // them by reference, which is valid because they outlive the loop below. Each unequal pair
    // differs in a single respect, so a failure points at the member or rule concerned: an empty
    // list against one default element, for instance, differs only in length, 0 against 1.
    const std::vector<Case> cases = {
        {"a NaN gain is unequal to itself", [] { const GainType g(GainKind::Manual, {notANumber}); return g != g; }},
        {"-0.0 equals 0.0", [] { return FftType(1, -0.0) == FftType(1, 0.0); }},
        {"subchannels in another order", [&] { return oneTwo != twoOne; }},
        {"an empty optional differs from a default element",
         [] { return SignalCorridorType({}, {}) != SignalCorridorType({}, {M_AnalogueIo::ScaledSignalCorridorType()}); }},
        {"records differing in IsRemoved", [] { return ConfigSoi("k", SoiType(), false) != ConfigSoi("k", SoiType(), true); }},
        {"empty records are equal", [] { return M_GenericInputOutput::CmdRead() == M_GenericInputOutput::CmdRead(); }},
        {"empty records are never unequal", [] { return !(M_GenericInputOutput::CmdRead() != M_GenericInputOutput::CmdRead()); }},
        {"the last byte differs", [] { return InputOutputData({1, 2, 3}, {}, {}) != InputOutputData({1, 2, 4}, {}, {}); }},
        {"a time stamp against none",
         [] { return InputOutputData({}, {M_Common::TimeType()}, {}) != InputOutputData(); }},
        {"test set-ups with the same sensors",
         [] { return M_SignalGenerator::ConfigTestSetup(1, 2, 3, {4, 5}) == M_SignalGenerator::ConfigTestSetup(1, 2, 3, {4, 5}); }},
        {"test set-ups with sensors in another order",
         [] { return M_SignalGenerator::ConfigTestSetup(1, 2, 3, {4, 5}) != M_SignalGenerator::ConfigTestSetup(1, 2, 3, {5, 4}); }},
        {"a sample list and its prefix",
         [] {
             // The same sample is used in both lists, so they agree in their first element and
             // differ only in length, 1 against 2. A comparison that stopped at the shorter list
             // would call them equal.
             const M_SignalGenerator::SampleType s(1.5, 2.0);
             return M_SignalGenerator::SampleListType{s} != M_SignalGenerator::SampleListType{s, s};
         }},
        {"reports differing in IsRemoved",
         [] { return M_AnalogueIo::ReportSignal("A", {}, {}, false) != M_AnalogueIo::ReportSignal("A", {}, {}, true); }},
    };
    for (const auto& c : cases) {
        // A failed expectation doesn't end the test, so the remaining cases still run, and the
        // text names the case that failed.
        EXPECT_TRUE(c.holds()) << c.what;
    }
}

// Each module has one version constant on the interface side and another on the topic side. Both
// are compared with the same literal, so raising a module's version means changing both constants
// and both lines here.
TEST(IoValues, VersionsOfBothSides)
{
    EXPECT_EQ(M_SignalProcessing::Version, "5.0.1");
    EXPECT_EQ(VendorData::M_SignalProcessing::Version, "5.0.1");
    EXPECT_EQ(M_SignalGenerator::Version, "1.0.1");
    EXPECT_EQ(VendorData::M_SignalGenerator::Version, "1.0.1");
    EXPECT_EQ(M_GenericInputOutput::Version, "1.1.0");
    EXPECT_EQ(VendorData::M_GenericInputOutput::Version, "1.1.0");
    EXPECT_EQ(M_AnalogueIo::Version, "3.0.1");
    EXPECT_EQ(VendorData::M_AnalogueIo::Version, "3.0.1");
}
