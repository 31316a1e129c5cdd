/*
 * Supplies four module descriptions of the same static shape, so that generic test code can run
 * any of them. In each, commands and reports make fixed calls on the service and client
 * interfaces, and the Provider and the Recorder implement those interfaces and turn a received
 * call into a line through say. The Provider closes the loop: when its reports pointer is set, one
 * particular configuration makes it call withdraw, which sends removals back, or a new state in
 * the signal generator. The pointer has to be set before that configuration arrives, or nothing is
 * withdrawn.
 */
#pragma once

// The signal processing, signal generator, generic and analogue input/output modules as the
// end-to-end tests drive them: every operation once with values, and printing
// implementations of both sides (see ModuleCase.hpp).

#include "ModuleCase.hpp"

#include "korvan/api/AnalogueIo.hpp"
#include "korvan/api/GenericInputOutput.hpp"
#include "korvan/api/SignalGenerator.hpp"
#include "korvan/api/SignalProcessing.hpp"
#include "korvan/dds/vendor/AnalogueIoTraits.hpp"
#include "korvan/dds/vendor/GenericInputOutputTraits.hpp"
#include "korvan/dds/vendor/SignalGeneratorTraits.hpp"
#include "korvan/dds/vendor/SignalProcessingTraits.hpp"

#include <cstdint>
#include <string>

namespace korvan::test::io {

using namespace korvan::test::aux;
using pelmo::actors::SimpleActorPtr;

// Raw bytes as hexadecimal digits: the printed form writes each byte as its character, which
// a peer's output lines could not carry (a newline byte would split the line).
inline std::string hex(const M_Common::ByteSeqType& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        // The high half comes first and a byte takes two digits, so the newline byte 10 becomes 0a
        // and 255 becomes ff.
        text += digits[byte >> 4];
        text += digits[byte & 0xf];
    }
    // The brackets keep an empty sequence visible in the line.
    return "<" + text + ">";
}

inline std::string sayData(const std::string& operation, const M_GenericInputOutput::InputOutputData& data)
{
    return say(operation, hex(data.Data), data.Timestamp, data.AdditionalInfo);
}

// Every byte value once, zero and newline among them.
inline M_Common::ByteSeqType everyByte()
{
    M_Common::ByteSeqType bytes;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never reach 256.
    // The result has 256 bytes, which hex turns into 512 digits.
    for (int value = 0; value < 256; ++value) {
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

// ---- signal processing ----

struct SignalProcessing {
    static constexpr const char* name = "M_SignalProcessing";
    using Service = M_SignalProcessing::Service;
    using Client = M_SignalProcessing::Client;

    // Three members named Type, each with an enumerator other than the default.
    static M_SignalProcessing::HfComponentType receiver()
    {
        using namespace M_SignalProcessing;
        // This filled subchannel stands next to a default one in the channel below, so the
        // innermost list carries a full and an empty element.
        const SubchannelType sub("sc1", {25000.0}, {FftType(64, 1.5)}, {ModulationType(ModulationKind::USB, {true})});
        const ChannelType channel("ch1", {GainType(GainKind::Slow, {})}, {}, {sub, SubchannelType()});
        // The component has a fast gain with a value and an FftType of 512, while its channel has
        // a slow gain without a value and the subchannel an FftType of 64. A member taken from the
        // wrong level would show.
        return HfComponentType("rx1", HfComponentKind::Receiver, {2.4e9}, {GainType(GainKind::Fast, {3.5})},
                               {FftType(512, 10.0)}, {channel});
    }
    static M_SignalProcessing::SoiType soi()
    {
        using namespace M_SignalProcessing;
        // The {false} is a value that is present, unlike the empty {} in the band scan below, so a
        // flag set to false must not arrive as one left out.
        return SoiType("soi1", 433.92e6, 12500.0, ModulationType(ModulationKind::FM_Squelch, {false}),
                       ThresholdingType(ThresholdingKind::Global, {-90.5}, {3.25}));
    }

    static void reports(M_SignalProcessing::IClient& c)
    {
        c.ReportSignalProcessingSettings(
            M_SignalProcessing::SignalProcessingSettingsType({receiver(), M_SignalProcessing::HfComponentType()}));
        c.ReportHfComponent("rx1", receiver(), false);
        c.ReportSoi("soi1", soi(), false);
    }
    static void withdraw(M_SignalProcessing::IClient& c)
    {
        // The keys are those that reports used, so the removals hit the same instances. The
        // default values stand for the payload that a removal does not carry.
        c.ReportHfComponent("rx1", M_SignalProcessing::HfComponentType(), true);
        c.ReportSoi("soi1", M_SignalProcessing::SoiType(), true);
    }
    static void commands(M_SignalProcessing::IService& s)
    {
        using namespace M_SignalProcessing;
        s.ConfigHfComponent("rx1", receiver(), false);
        s.ConfigSoi("", soi(), false);
        // 4294967295 is the largest 32-bit unsigned value. The threshold here leaves its first
        // value empty and gives the second, whereas the one in soi gives both.
        s.ConfigBandScanSubscription(
            "scan", BandScanType(1e8, 25000.0, 4294967295u, 6250.0, {ModulationType(ModulationKind::AM, {})},
                                 {ThresholdingType(ThresholdingKind::Offset, {}, {-3.5})}),
            false);
    }
    // Names one vendor type for each operation that commands sends. An operation added there needs
    // its type here as well, or it could be sent before its reader is known to be present.
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_SignalProcessing::IService;
        return waitForReaders<v::ConfigHfComponent, v::ConfigSoi, v::ConfigBandScanSubscription>(actor);
    }

    struct Provider : M_SignalProcessing::IService {
        explicit Provider(Out& o) : out(o) {}
        void ConfigHfComponent(const std::string& KeyId, const M_SignalProcessing::HfComponentType& HfComponent,
                               bool IsRemoved) override
        {
            out.add(say("ConfigHfComponent", KeyId, HfComponent, IsRemoved));
            // Without a reports target the provider just prints. With one, a received component
            // configuration is the signal to withdraw; withdraw is the static function of the
            // enclosing struct.
            if (reports) {
                withdraw(*reports);
            }
        }
        void ConfigSoi(const std::string& KeyId, const M_SignalProcessing::SoiType& Soi, bool IsRemoved) override
        {
            // The key is set in brackets because commands sends an empty one here, which then
            // prints as [] instead of vanishing between two blanks.
            out.add(say("ConfigSoi", "[" + KeyId + "]", Soi, IsRemoved));
        }
        void ConfigBandScanSubscription(const std::string& KeyId, const M_SignalProcessing::BandScanType& BandScan,
                                        bool IsRemoved) override
        {
            out.add(say("ConfigBandScanSubscription", KeyId, BandScan, IsRemoved));
        }
        Out& out;
        // Null until it is set from outside, and not owned. Within the Provider this name hides
        // the enclosing struct's reports function.
        M_SignalProcessing::IClient* reports = nullptr;
    };

    struct Recorder : M_SignalProcessing::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportSignalProcessingSettings(const M_SignalProcessing::SignalProcessingSettingsType& Settings) override
        {
            out.add(say("ReportSignalProcessingSettings", Settings));
        }
        void ReportHfComponent(const std::string& KeyId, const M_SignalProcessing::HfComponentType& HfComponent,
                               bool IsRemoved) override
        {
            out.add(say("ReportHfComponent", KeyId, HfComponent, IsRemoved));
        }
        void ReportSoi(const std::string& KeyId, const M_SignalProcessing::SoiType& Soi, bool IsRemoved) override
        {
            out.add(say("ReportSoi", KeyId, Soi, IsRemoved));
        }
        Out& out;
    };
};

// ---- signal generator ----

struct SignalGenerator {
    static constexpr const char* name = "M_SignalGenerator";
    using Service = M_SignalGenerator::Service;
    using Client = M_SignalGenerator::Client;

    // The bare numbers pass unchanged, the extremes included.
    static void reports(M_SignalGenerator::IClient& c)
    {
        // The operations get different numbers, so a value delivered to the wrong one would be
        // seen. 0 and 4294967295 are the two ends of the 32-bit unsigned range.
        c.ReportGeneratorState(0);
        c.ReportControllerOperationMode(4294967295u);
        c.ReportControlMode(2);
        c.ReportTestMode(3);
        c.ReportTestAxis(4);
        c.ReportTestSource(5);
    }
    // Nothing is keyed: the first configuration makes the generator report a new state.
    static void withdraw(M_SignalGenerator::IClient& c) { c.ReportGeneratorState(1); }
    static void commands(M_SignalGenerator::IService& s)
    {
        using namespace M_SignalGenerator;
        // The extremes are swapped against reports: here the state takes the largest value and the
        // operation mode takes 0.
        s.ConfigGeneratorState(4294967295u);
        s.ConfigControllerOperationMode(0);
        s.ConfigControlMode(7);
        // Three distinct codes expose swapped arguments. The list is empty in this call and filled
        // in the next, so both cases pass through the same operation.
        s.ConfigTestSetup(7, 8, 9, {});
        s.ConfigTestSetup(1, 2, 3, {4, 4294967295u});
        // The fifth argument is left empty between filled ones, so a value that slips into a
        // neighbouring member would show. The default waveform after it covers the case of nothing
        // given.
        s.ConfigWaveform(WaveformType(2.5, WaveformFunctionKind::Pseudorandom_Binary_Sequence, 0.75, {10.0}, {},
                                      {-3.14159}, {7}, {127}));
        s.ConfigWaveform(WaveformType());
        s.ConfigAmplitudeScaling(3, {SampleType(0.0, 0.1), SampleType(1.5, -2.0)});
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_SignalGenerator::IService;
        return waitForReaders<v::ConfigGeneratorState, v::ConfigControllerOperationMode, v::ConfigControlMode,
                              v::ConfigTestSetup, v::ConfigWaveform, v::ConfigAmplitudeScaling>(actor);
    }

    struct Provider : M_SignalGenerator::IService {
        explicit Provider(Out& o) : out(o) {}
        void ConfigGeneratorState(std::uint32_t State) override
        {
            out.add(say("ConfigGeneratorState", State));
            // This is the first operation that commands sends, so the answer belongs to the
            // opening configuration. Its state 1 differs from the 0 that reports gave, which lets
            // a receiver tell the answer from the initial report.
            if (reports) {
                withdraw(*reports);
            }
        }
        void ConfigControllerOperationMode(std::uint32_t Mode) override
        {
            out.add(say("ConfigControllerOperationMode", Mode));
        }
        void ConfigControlMode(std::uint32_t Mode) override { out.add(say("ConfigControlMode", Mode)); }
        void ConfigTestSetup(std::uint32_t TestMode, std::uint32_t AxisCode, std::uint32_t SourceId,
                             const M_Common::ULongListType& SensorIdList) override
        {
            out.add(say("ConfigTestSetup", TestMode, AxisCode, SourceId, SensorIdList));
        }
        void ConfigWaveform(const M_SignalGenerator::WaveformType& Waveform) override
        {
            out.add(say("ConfigWaveform", Waveform));
        }
        void ConfigAmplitudeScaling(std::uint32_t Mode, const M_SignalGenerator::SampleListType& SampleList) override
        {
            out.add(say("ConfigAmplitudeScaling", Mode, SampleList));
        }
        Out& out;
        M_SignalGenerator::IClient* reports = nullptr;
    };

    struct Recorder : M_SignalGenerator::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportGeneratorState(std::uint32_t GeneratorState) override
        {
            out.add(say("ReportGeneratorState", GeneratorState));
        }
        void ReportControllerOperationMode(std::uint32_t Mode) override
        {
            out.add(say("ReportControllerOperationMode", Mode));
        }
        void ReportControlMode(std::uint32_t Mode) override { out.add(say("ReportControlMode", Mode)); }
        void ReportTestMode(std::uint32_t TestMode) override { out.add(say("ReportTestMode", TestMode)); }
        void ReportTestAxis(std::uint32_t AxisCode) override { out.add(say("ReportTestAxis", AxisCode)); }
        void ReportTestSource(std::uint32_t SourceId) override { out.add(say("ReportTestSource", SourceId)); }
        void EventSensorOutput(const M_Common::DoubleListType& Values) override
        {
            out.add(say("EventSensorOutput", Values));
        }
        Out& out;
    };
};

// ---- generic input/output ----

struct GenericInputOutput {
    static constexpr const char* name = "M_GenericInputOutput";
    using Service = M_GenericInputOutput::Service;
    using Client = M_GenericInputOutput::Client;

    static M_Common::PropertyListType properties()
    {
        // The two differ in what they fill: the first has an integer and an empty text, the second
        // a text and a floating-point value. Their order matters, because callers take them apart
        // with front() and back().
        return {M_Common::PropertyType("baud", "", {}, {115200}, M_Common::PropertyAccessKind::Read_Write),
                M_Common::PropertyType("parity", "even", {0.5}, {}, M_Common::PropertyAccessKind::Read_Only)};
    }
    static M_GenericInputOutput::InputOutputStatus status()
    {
        return M_GenericInputOutput::InputOutputStatus(true, {"a", "b"},
                                                       M_GenericInputOutput::InputOutputConfiguration(true, properties()),
                                                       {});
    }

    static void reports(M_GenericInputOutput::IClient& c)
    {
        using namespace M_GenericInputOutput;
        c.ReportInputOutputSettings(InputOutputSettings("ttyS0", "serial line", properties()));
        c.ReportInputOutputStatus(status(), false);
        // The two registers have their own keys: withdraw takes back r1 and leaves r2, so a
        // removal can be seen to affect a single key.
        c.ReportRegister("r1", properties().front(), false);
        c.ReportRegister("r2", properties().back(), false);
        // The empty string is an entry of its own, so the list must arrive with two elements
        // rather than one.
        c.ReportActiveErrors({"overrun", ""}, false);
    }
    // A removal carries the key only: an error list arrives empty, whatever was given.
    static void withdraw(M_GenericInputOutput::IClient& c)
    {
        c.ReportRegister("r1", M_Common::PropertyType(), true);
        c.ReportInputOutputStatus(M_GenericInputOutput::InputOutputStatus(), true);
        // The flag alone tells this call from a live report of an empty error list.
        c.ReportActiveErrors({}, true);
    }
    static void commands(M_GenericInputOutput::IService& s)
    {
        using namespace M_GenericInputOutput;
        s.ConfigInterfaceProperties("src-a", InputOutputConfiguration(false, properties()), false);
        s.CmdRead();
        // Sends the 256 byte values in one payload. The default data after it has no bytes and
        // prints as bare brackets.
        s.CmdWriteData(InputOutputData(everyByte(), {M_Common::TimeType(1700000000, 999999999)}, properties()));
        s.CmdWriteData(InputOutputData());
        s.CmdReadRegister("r1");
        s.CmdWriteRegister("r2", properties().front());
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_GenericInputOutput::IService;
        return waitForReaders<v::ConfigInterfaceProperties, v::CmdRead, v::CmdWriteData, v::CmdReadRegister,
                              v::CmdWriteRegister>(actor);
    }

    struct Provider : M_GenericInputOutput::IService {
        explicit Provider(Out& o) : out(o) {}
        void ConfigInterfaceProperties(const std::string& KeySource,
                                       const M_GenericInputOutput::InputOutputConfiguration& Config,
                                       bool IsRemoved) override
        {
            out.add(say("ConfigInterfaceProperties", KeySource, Config, IsRemoved));
            if (reports) {
                withdraw(*reports);
            }
        }
        void CmdRead() override { out.add(say("CmdRead")); }
        void CmdWriteData(const M_GenericInputOutput::InputOutputData& Data) override
        {
            out.add(sayData("CmdWriteData", Data));
        }
        void CmdReadRegister(const std::string& KeyId) override { out.add(say("CmdReadRegister", KeyId)); }
        void CmdWriteRegister(const std::string& KeyId, const M_Common::PropertyType& Value) override
        {
            out.add(say("CmdWriteRegister", KeyId, Value));
        }
        Out& out;
        M_GenericInputOutput::IClient* reports = nullptr;
    };

    struct Recorder : M_GenericInputOutput::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportInputOutputSettings(const M_GenericInputOutput::InputOutputSettings& Settings) override
        {
            out.add(say("ReportInputOutputSettings", Settings));
        }
        void ReportInputOutputStatus(const M_GenericInputOutput::InputOutputStatus& Status, bool IsRemoved) override
        {
            out.add(say("ReportInputOutputStatus", Status, IsRemoved));
        }
        void ReportRegister(const std::string& KeyId, const M_Common::PropertyType& Value, bool IsRemoved) override
        {
            out.add(say("ReportRegister", KeyId, Value, IsRemoved));
        }
        void ReportActiveErrors(const M_Common::StringListType& ActiveErrors, bool IsRemoved) override
        {
            out.add(say("ReportActiveErrors", ActiveErrors, IsRemoved));
        }
        // Takes the same printed form as CmdWriteData, so binary content stays on one line. The
        // reports function does not raise this event.
        void EventDataReceived(const M_GenericInputOutput::InputOutputData& Data) override
        {
            out.add(sayData("EventDataReceived", Data));
        }
        Out& out;
    };
};

// ---- analogue input/output ----

struct AnalogueIo {
    static constexpr const char* name = "M_AnalogueIo";
    using Service = M_AnalogueIo::Service;
    using Client = M_AnalogueIo::Client;

    // A corridor whose minimum lies above its maximum passes unchanged.
    static M_AnalogueIo::SignalCorridorType corridor(double offset)
    {
        // The offset goes into the absolute part alone; the scaled part stays 0, 10, 90.
        // corridor(0.25) thus has the absolute values 0.25, 5 and 1, where 5 is the minimum and 1
        // the maximum.
        return M_AnalogueIo::SignalCorridorType({M_AnalogueIo::AbsoluteSignalCorridorType(offset, 5.0, 1.0)},
                                                {M_AnalogueIo::ScaledSignalCorridorType(0.0, 10.0, 90.0)});
    }
    static M_AnalogueIo::SignalType signal()
    {
        using namespace M_AnalogueIo;
        // The absolute part is filled throughout, while the scaled part has just its first member,
        // so optional members are sent both present and absent.
        return SignalType({AbsoluteSignalType({1.5, 3.3}, {LogicLevelKind::High}, {M_Common::TimeType(10, 5)})},
                          {ScaledSignalType({50.0}, {}, {})});
    }

    static M_AnalogueIo::SignalType scaled(double level)
    {
        return M_AnalogueIo::SignalType({}, {M_AnalogueIo::ScaledSignalType({level}, {}, {})});
    }

    static void reports(M_AnalogueIo::IClient& c)
    {
        c.ReportSignal("A", {corridor(0.25)}, {signal()}, false);
        // B is a live signal with neither corridor nor value. The removal of A passes the same
        // empty arguments, so key and flag alone tell the two apart.
        c.ReportSignal("B", {}, {}, false);
    }
    static void withdraw(M_AnalogueIo::IClient& c) { c.ReportSignal("A", {}, {}, true); }
    static void commands(M_AnalogueIo::IService& s)
    {
        // The -0.5 sets this corridor apart from the one with 0.25 that reports sends for the same
        // name.
        s.ConfigSignalCorridor("A", corridor(-0.5), false);
        s.NotifySignal("A", signal());
        s.NotifySignal("B", M_AnalogueIo::SignalType());
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_AnalogueIo::IService;
        return waitForReaders<v::ConfigSignalCorridor, v::NotifySignal>(actor);
    }

    struct Provider : M_AnalogueIo::IService {
        explicit Provider(Out& o) : out(o) {}
        void ConfigSignalCorridor(const std::string& KeyName, const M_AnalogueIo::SignalCorridorType& Corridor,
                                  bool IsRemoved) override
        {
            out.add(say("ConfigSignalCorridor", KeyName, Corridor, IsRemoved));
            if (reports) {
                withdraw(*reports);
                // Clearing the pointer makes the withdrawal happen once: a further corridor
                // configuration is printed but sends no second removal of A. The providers of the
                // other three modules keep their pointer and withdraw again whenever their
                // configuration is repeated.
                reports = nullptr;
            }
        }
        void NotifySignal(const std::string& KeyName, const M_AnalogueIo::SignalType& Signal) override
        {
            out.add(say("NotifySignal", KeyName, Signal));
        }
        Out& out;
        M_AnalogueIo::IClient* reports = nullptr;
    };

    struct Recorder : M_AnalogueIo::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportSignal(const std::string& KeyName, const M_AnalogueIo::SignalCorridorOptionalType& Corridor,
                          const M_AnalogueIo::SignalOptionalType& Signal, bool IsRemoved) override
        {
            out.add(say("ReportSignal", KeyName, Corridor, Signal, IsRemoved));
        }
        Out& out;
    };
};

}  // namespace korvan::test::io
