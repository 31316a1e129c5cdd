/*
 * Builds sample camera values and describes two modules in the same shape, so that one generic
 * test can drive either. In each description, reports() and withdraw() call the client interface
 * and commands() calls the service interface, while commandReaders() waits until the commands have
 * receivers. The nested Provider and Recorder turn what arrives into text lines in an Out they
 * share with their owner. A Provider sends reports of its own only after its reports pointer has
 * been set. AnsweringCamera prints nothing: it changes a stored status and sends it back whole.
 */
#pragma once

// The camera and camera manager modules as the end-to-end tests drive them: each operation
// once with values, printing implementations of both sides, and a camera that answers what it
// is told with its status.

#include "ModuleCase.hpp"

#include "korvan/api/Camera.hpp"
#include "korvan/api/CameraManager.hpp"
#include "korvan/dds/vendor/CameraManagerTraits.hpp"
#include "korvan/dds/vendor/CameraTraits.hpp"

#include <cstdint>
#include <limits>
#include <string>

namespace korvan::test::camera {

using namespace korvan::test::aux;
using pelmo::actors::SimpleActorPtr;

// Builds settings that differ only in the preset name, so reports for "cam1" and "cam2" can be
// told apart by their SupportedCameraPresets.
inline M_Camera::CameraSettingsType settings(const std::string& preset)
{
    using namespace M_Camera;
    CameraSettingsType s;
    s.ZoomStateList = {ZoomStateType(12.5, M_Common::DegreeRegionType({-1.25, 0.5}, {40.0, 30.0})),
                       ZoomStateType(100.0, M_Common::DegreeRegionType({0.0, 0.0}, {2.5, 1.875}))};
    s.FocusStepSize = 0.1;
    // Neither 0.1 nor one third has an exact binary form, so a step through a narrower type would
    // change both values.
    s.AlphaBlendingStepSize = 1.0 / 3.0;
    // The value 1.4 appears twice and the list is not sorted; a set or a sort on the way would
    // alter it.
    s.AvailableApertures = {1.4, 2.8, 1.4};
    s.IsAutoFocusSupported = true;
    s.SupportedHotColors = SupportedPolarityHotColorType(true, false, true);
    s.IsAbortCalibrateNucSupported = true;
    // The second name contains a comma and a closing bracket, the characters that structure the
    // printed text. It must arrive as one entry, and commands() sends the same name again.
    s.SupportedFalseColorAlgorithms = {"iron", "rainbow, hot]"};
    s.IsHdrSupported = true;
    // The empty second name is an entry of its own and must not be dropped.
    s.SupportedCameraPresets = {preset, ""};
    s.RenderSettings = {RenderSettingsType(-1, 480, 0, 2147483647)};
    // The middle angle is left empty between two that are set, so values that slip into a
    // neighbouring member would show.
    s.Rotation = {M_Common::EulerAttitudeType({0.5}, {}, {-90.0})};
    s.AdditionalInfo = {M_Common::PropertyType("lens", "tele", {}, {-7}, M_Common::PropertyAccessKind::Read_Only)};
    return s;
}

// Builds a status in which some optional members are filled and others left empty; as in
// settings(), the preset name is the only part that varies.
inline M_Camera::CameraStatusType status(const std::string& preset)
{
    using namespace M_Camera;
    using M_Common::GeneralStatus::Enabled;
    using M_Common::GeneralStatus::Not_Supported;
    CameraStatusType s;
    s.IsAutoFocusEnabled = {Enabled};
    // A level of 0 is present and differs from an empty list, which means that there is no level
    // at all.
    s.FocusLevel = {0.0};
    s.ZoomState = ZoomStateType(25.5, M_Common::DegreeRegionType({1.0, -2.0}, {20.0, 15.0}));
    s.IsZoomLevelChangeInProgress = true;
    // The braces make a list with the single element 65535, the largest 16-bit unsigned number,
    // not a list of that length.
    s.PredefinedZoomFov = {65535};
    s.IsCoolerEnabled = {Not_Supported};
    s.PolarityHotIs = {PolarityHotColor::Red};
    s.Temperature = {77.25};
    s.ShutterSpeedPerSec = {1000};
    // The corner has a negative coordinate and the width is the largest 32-bit unsigned number, so
    // treating both pairs with the same signedness would spoil one of them.
    s.RegionOfInterest = {M_Common::PixelRegionType({-3, 4}, {4294967295u, 1})};
    // The largest 64-bit count does not survive a step through double, which would round it up to
    // the next power of two.
    s.CoolerOperatingHoursCountTotal = {std::numeric_limits<std::uint64_t>::max()};
    s.SensorResolution = {M_Common::PixelRectSizeType(1920, 1080)};
    s.HdrMode = -2;
    s.FalseColorAlgorithmName = "iron";
    s.Preset = preset;
    return s;
}

// Only the source varies between calls, so several codes in one list can be told apart by it.
inline M_Camera::SafetyCodeType safetyCode(std::uint8_t source)
{
    return M_Camera::SafetyCodeType({0xAA55}, {source}, {7}, {65535}, {'m'},
                                    {M_Common::PixelRegionType({0, -1}, {16, 9})});
}

// ---- camera ----

struct Camera {
    static constexpr const char* name = "M_Camera";
    using Service = M_Camera::Service;
    using Client = M_Camera::Client;

    // Sends the settings once and the status as a present value, with IsRemoved false. The
    // settings report has no such flag.
    static void reports(M_Camera::IClient& c)
    {
        c.ReportCameraSettings(settings("day"));
        c.ReportCameraStatus(status("day"), false);
    }
    // Only the status can be withdrawn. Its content is a default value, since the flag alone
    // carries the meaning.
    static void withdraw(M_Camera::IClient& c) { c.ReportCameraStatus(M_Camera::CameraStatusType(), true); }
    // Calls the operations in the order in which Provider overrides them, so the two lists can be
    // compared line by line when one is added.
    static void commands(M_Camera::IService& s)
    {
        using namespace M_Camera;
        s.ConfigOperationMode(M_Common::OperationModeType("mode", {M_Common::OperationModeStateKind::On}, {-4},
                                                          {"thermal"}, {}, {}));
        s.ConfigAutoFocus(AutoFocusKind::Infinity);
        // Percentages outside 0 to 100 are sent here and below, with -0.5, 1e6 and 150. A clamp
        // anywhere on the way would change the printed line.
        s.ConfigFocusLevel(-0.5);
        s.CmdSetFocusByStep(-3);
        s.ConfigDigitalZoom(true);
        s.ConfigZoomLevel(1e6);
        // The smallest 32-bit number, -2147483648, has no positive counterpart, so code that
        // negates or takes the absolute value of the steps would overflow.
        s.CmdSetZoomByStep(std::numeric_limits<std::int32_t>::min());
        s.ConfigPredefinedZoomFov(65535);
        s.CmdSetPredefinedZoomFovByStep(2);
        s.ConfigAutoBrightness(false);
        s.ConfigBrightnessLevel(150.0);
        s.CmdSetBrightnessByStep(1);
        s.ConfigAutoContrast(true);
        s.ConfigContrastLevel(0.1);
        s.CmdSetContrastByStep(-1);
        s.ConfigHdrMode(-1);
        s.ConfigPolarity(PolarityHotColor::Black);
        s.ConfigEconomyMode(true);
        s.ConfigCooler(false);
        s.ConfigAutoGain(true);
        s.ConfigGainLevel(1.0 / 3.0);
        s.CmdSetGainByStep(5);
        s.ConfigExposureTime(65535);
        s.ConfigAutoExposure(false);
        s.ConfigAperture(2.8);
        s.CmdSetRegionOfInterest(M_Common::PixelRegionType({-10, 20}, {640, 480}));
        s.CmdClearRegionOfInterest();
        s.ConfigExternalTriggerMode(true);
        s.ConfigGrabbing(false);
        s.CmdCalibrateNuc(true);
        s.ConfigAutoCalibrateNuc(true);
        s.ConfigAlphaBlendingLevel(75.0);
        s.CmdSetFalseColour(true, "rainbow, hot]");
        s.ConfigInfraredDynamicMode(true);
        // An empty name is sent like any other; it must arrive as an empty string and not suppress
        // the operation.
        s.ConfigSelectCameraPreset("");
        s.CmdStartFocusEngine(ScaleDirection::Decrease);
        s.CmdStopFocusEngine();
        s.CmdStartZoomEngine(ScaleDirection::Increase);
        s.CmdStopZoomEngine();
        s.CmdFreezeImage();
    }
    // To be called before commands(): where DDS keeps no samples for late readers, those written
    // before a reader is matched are lost. The list names each Cmd operation that commands()
    // sends, so a new one belongs here too. ConfigOperationMode is waited for in a second call,
    // which starts only if the first succeeded, and the result is true only if both did.
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_Camera::IService;
        return waitForReaders<v::CmdSetFocusByStep, v::CmdSetZoomByStep, v::CmdSetPredefinedZoomFovByStep,
                              v::CmdSetBrightnessByStep, v::CmdSetContrastByStep, v::CmdSetGainByStep,
                              v::CmdSetRegionOfInterest, v::CmdClearRegionOfInterest, v::CmdCalibrateNuc,
                              v::CmdSetFalseColour, v::CmdStartFocusEngine, v::CmdStopFocusEngine,
                              v::CmdStartZoomEngine, v::CmdStopZoomEngine, v::CmdFreezeImage>(actor) &&
               waitForReaders<v::ConfigOperationMode>(actor);
    }

    // Prints every operation; the first one makes it withdraw its status.
    struct Provider : M_Camera::IService {
        explicit Provider(Out& o) : out(o) {}
        // All overrides pass through here. The line is stored before the withdrawal, so a test
        // that sees the withdrawn status can rely on the operation having been recorded.
        void add(const std::string& line)
        {
            out.add(line);
            // While reports is null the flag stays false, so the withdrawal is not lost but
            // follows the first operation after the pointer is set.
            if (reports && !withdrawn) {
                // Set before the call, so that an operation arriving during the withdrawal does
                // not cause a second one.
                withdrawn = true;
                withdraw(*reports);
            }
        }
        void ConfigOperationMode(const M_Common::OperationModeType& Mode) override
        {
            add(say("ConfigOperationMode", Mode));
        }
        // Enumerations are handed to say() as they are, so the line shows the text form of the
        // enumerator's type.
        void ConfigAutoFocus(M_Camera::AutoFocusKind::Type State) override { add(say("ConfigAutoFocus", State)); }
        void ConfigFocusLevel(M_Common::PercentType Level) override { add(say("ConfigFocusLevel", Level)); }
        void CmdSetFocusByStep(std::int32_t Steps) override { add(say("CmdSetFocusByStep", Steps)); }
        void ConfigDigitalZoom(bool Enable) override { add(say("ConfigDigitalZoom", Enable)); }
        void ConfigZoomLevel(M_Common::PercentType Level) override { add(say("ConfigZoomLevel", Level)); }
        void CmdSetZoomByStep(std::int32_t Steps) override { add(say("CmdSetZoomByStep", Steps)); }
        void ConfigPredefinedZoomFov(std::uint16_t PredefinedLevel) override
        {
            add(say("ConfigPredefinedZoomFov", PredefinedLevel));
        }
        void CmdSetPredefinedZoomFovByStep(std::int32_t Steps) override
        {
            add(say("CmdSetPredefinedZoomFovByStep", Steps));
        }
        void ConfigAutoBrightness(bool Enable) override { add(say("ConfigAutoBrightness", Enable)); }
        void ConfigBrightnessLevel(M_Common::PercentType Level) override { add(say("ConfigBrightnessLevel", Level)); }
        void CmdSetBrightnessByStep(std::int32_t Steps) override { add(say("CmdSetBrightnessByStep", Steps)); }
        void ConfigAutoContrast(bool Enable) override { add(say("ConfigAutoContrast", Enable)); }
        void ConfigContrastLevel(M_Common::PercentType Level) override { add(say("ConfigContrastLevel", Level)); }
        void CmdSetContrastByStep(std::int32_t Steps) override { add(say("CmdSetContrastByStep", Steps)); }
        void ConfigHdrMode(std::int32_t Mode) override { add(say("ConfigHdrMode", Mode)); }
        void ConfigPolarity(M_Camera::PolarityHotColor::Type HotIs) override { add(say("ConfigPolarity", HotIs)); }
        void ConfigEconomyMode(bool Enable) override { add(say("ConfigEconomyMode", Enable)); }
        void ConfigCooler(bool Enable) override { add(say("ConfigCooler", Enable)); }
        void ConfigAutoGain(bool Enable) override { add(say("ConfigAutoGain", Enable)); }
        void ConfigGainLevel(M_Common::PercentType Level) override { add(say("ConfigGainLevel", Level)); }
        void CmdSetGainByStep(std::int32_t Steps) override { add(say("CmdSetGainByStep", Steps)); }
        void ConfigExposureTime(std::uint16_t ShutterSpeedPerSec) override
        {
            add(say("ConfigExposureTime", ShutterSpeedPerSec));
        }
        void ConfigAutoExposure(bool Enable) override { add(say("ConfigAutoExposure", Enable)); }
        void ConfigAperture(M_Common::ProportionalType Aperture) override { add(say("ConfigAperture", Aperture)); }
        void CmdSetRegionOfInterest(const M_Common::PixelRegionType& Rectangle) override
        {
            add(say("CmdSetRegionOfInterest", Rectangle));
        }
        // Without parameters the line consists of the operation name alone.
        void CmdClearRegionOfInterest() override { add(say("CmdClearRegionOfInterest")); }
        void ConfigExternalTriggerMode(bool Enable) override { add(say("ConfigExternalTriggerMode", Enable)); }
        void ConfigGrabbing(bool Enable) override { add(say("ConfigGrabbing", Enable)); }
        void CmdCalibrateNuc(bool IsCalibrating) override { add(say("CmdCalibrateNuc", IsCalibrating)); }
        void ConfigAutoCalibrateNuc(bool IsActive) override { add(say("ConfigAutoCalibrateNuc", IsActive)); }
        void ConfigAlphaBlendingLevel(M_Common::PercentType Level) override
        {
            add(say("ConfigAlphaBlendingLevel", Level));
        }
        void CmdSetFalseColour(bool Enable, const std::string& Name) override
        {
            add(say("CmdSetFalseColour", Enable, Name));
        }
        void ConfigInfraredDynamicMode(bool Enable) override { add(say("ConfigInfraredDynamicMode", Enable)); }
        void ConfigSelectCameraPreset(const std::string& Name) override { add(say("ConfigSelectCameraPreset", Name)); }
        void CmdStartFocusEngine(M_Camera::ScaleDirection::Type Direction) override
        {
            add(say("CmdStartFocusEngine", Direction));
        }
        void CmdStopFocusEngine() override { add(say("CmdStopFocusEngine")); }
        void CmdStartZoomEngine(M_Camera::ScaleDirection::Type Direction) override
        {
            add(say("CmdStartZoomEngine", Direction));
        }
        void CmdStopZoomEngine() override { add(say("CmdStopZoomEngine")); }
        void CmdFreezeImage() override { add(say("CmdFreezeImage")); }
        // Only a reference is kept, so the Out has to live longer than the provider.
        Out& out;
        // Not owned. Whoever creates the provider sets it once the client side for reports exists;
        // until then the provider only records.
        M_Camera::IClient* reports = nullptr;
        bool withdrawn = false;
    };

    // Stores each report as one line, built by say() from the name and the values in parameter
    // order, so a test can form the expected line with the same call.
    struct Recorder : M_Camera::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportCameraSettings(const M_Camera::CameraSettingsType& Settings) override
        {
            out.add(say("ReportCameraSettings", Settings));
        }
        void ReportCameraStatus(const M_Camera::CameraStatusType& Status, bool IsRemoved) override
        {
            out.add(say("ReportCameraStatus", Status, IsRemoved));
        }
        // Covers the safety code event as well, although Camera::reports() does not send one; a
        // test has to raise it separately.
        void EventSafetyCode(const M_Camera::SafetyCodeListType& SafetyCodeList) override
        {
            out.add(say("EventSafetyCode", SafetyCodeList));
        }
        Out& out;
    };
};

// A camera that keeps its status as it is told and reports it after every change.
struct AnsweringCamera : M_Camera::IService {
    void ConfigFocusLevel(M_Common::PercentType Level) override
    {
        // The assignment replaces the whole list, so repeated commands leave exactly one level and
        // do not add up.
        status.FocusLevel = {Level};
        answer();
    }
    void ConfigZoomLevel(M_Common::PercentType Level) override
    {
        // Only the level changes; the field of view stored beside it stays as it was and is
        // reported unchanged.
        status.ZoomState.Level = Level;
        answer();
    }
    void ConfigPredefinedZoomFov(std::uint16_t PredefinedLevel) override
    {
        status.PredefinedZoomFov = {PredefinedLevel};
        answer();
    }
    void ConfigHdrMode(std::int32_t Mode) override
    {
        // HdrMode is a plain number, not an optional member, so it is part of the status even
        // before the first command.
        status.HdrMode = Mode;
        answer();
    }
    void ConfigPolarity(M_Camera::PolarityHotColor::Type HotIs) override
    {
        status.PolarityHotIs = {HotIs};
        answer();
    }
    void ConfigCooler(bool Enable) override
    {
        status.IsCoolerEnabled = {generalStatus(Enable)};
        answer();
    }
    void ConfigExposureTime(std::uint16_t ShutterSpeedPerSec) override
    {
        status.ShutterSpeedPerSec = {ShutterSpeedPerSec};
        answer();
    }
    void ConfigAperture(M_Common::ProportionalType Aperture) override
    {
        status.Aperture = {Aperture};
        answer();
    }
    void ConfigSelectCameraPreset(const std::string& Name) override
    {
        // The name is stored without a look at the supported presets, so an unknown or empty one
        // is reported back as it came.
        status.Preset = Name;
        answer();
    }
    void CmdSetRegionOfInterest(const M_Common::PixelRegionType& Rectangle) override
    {
        status.RegionOfInterest = {Rectangle};
        answer();
    }
    void CmdClearRegionOfInterest() override
    {
        // Clearing leaves no region at all, which a client can tell from a region of size zero.
        status.RegionOfInterest.clear();
        answer();
    }
    void CmdSetFalseColour(bool Enable, const std::string& Name) override
    {
        // The name is stored even when the colours are switched off: (false, "iron") reports
        // Disabled together with "iron".
        status.IsFalseColorEnabled = {generalStatus(Enable)};
        status.FalseColorAlgorithmName = Name;
        answer();
    }
    void CmdStartZoomEngine(M_Camera::ScaleDirection::Type Direction) override
    {
        // One start moves the level by exactly one and nothing moves until the stop: 25.5 becomes
        // 26.5 with Increase and 24.5 with Decrease. There is no limit, so Decrease from 0 gives
        // -1, and any direction other than Increase counts as down.
        status.ZoomState.Level += Direction == M_Camera::ScaleDirection::Increase ? 1.0 : -1.0;
        status.IsZoomEngineRunning = {M_Common::GeneralStatus::Enabled};
        answer();
    }
    void CmdStopZoomEngine() override
    {
        // Stopping changes only the running state; the level reached by the start stays.
        status.IsZoomEngineRunning = {M_Common::GeneralStatus::Disabled};
        answer();
    }

    // Maps a switch to the two states Enabled and Disabled; this camera does not answer a command
    // with Not_Supported.
    static M_Common::GeneralStatus::Type generalStatus(bool enabled)
    {
        return enabled ? M_Common::GeneralStatus::Enabled : M_Common::GeneralStatus::Disabled;
    }
    // Sends the complete status and not just the changed member. Without a receiver the change is
    // still kept, so the first answer after reports is set also carries what was changed before.
    void answer()
    {
        if (reports) {
            reports->ReportCameraStatus(status, false);
        }
    }

    // Begins with default values and is public, so a test can prepare or read it directly.
    M_Camera::CameraStatusType status;
    // Not owned, and null until the owner sets it.
    M_Camera::IClient* reports = nullptr;
};

// ---- camera manager ----

struct CameraManager {
    static constexpr const char* name = "M_CameraManager";
    using Service = M_CameraManager::Service;
    using Client = M_CameraManager::Client;

    // Here both reports are keyed by camera. The last status uses the empty string as its key and
    // default content, which must arrive as an instance of its own beside "cam1" and "cam2".
    static void reports(M_CameraManager::IClient& c)
    {
        c.ReportCameraSettings("cam1", settings("cam1"), false);
        c.ReportCameraSettings("cam2", settings("cam2"), false);
        c.ReportCameraStatus("cam1", status("cam1"), false);
        c.ReportCameraStatus("cam2", status("cam2"), false);
        c.ReportCameraStatus("", M_Camera::CameraStatusType(), false);
    }
    // Withdraws the settings of "cam1" alone. The settings of "cam2" and all statuses, including
    // that of "cam1", are meant to stay.
    static void withdraw(M_CameraManager::IClient& c)
    {
        c.ReportCameraSettings("cam1", M_Camera::CameraSettingsType(), true);
    }
    // Starts with the deletion because Provider answers it with a withdrawal. The key "cam3" is
    // then created twice with different presets, so the two lines can be told apart and a lost or
    // merged command shows.
    static void commands(M_CameraManager::IService& s)
    {
        s.CmdDeleteCamera("cam1");
        s.CmdCreateCamera("cam3", settings("cam3"));
        s.CmdCreateCamera("cam3", settings("again"));
        s.CmdUpdateCamera("", M_Camera::CameraSettingsType());
    }
    // Names all three commands of this module; as with the camera, it has to succeed before
    // commands() is called.
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_CameraManager::IService;
        return waitForReaders<v::CmdCreateCamera, v::CmdUpdateCamera, v::CmdDeleteCamera>(actor);
    }

    // Prints every command; a deleted camera's settings are withdrawn, its status stays.
    struct Provider : M_CameraManager::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdCreateCamera(const std::string& KeyId, const M_Camera::CameraSettingsType& CameraSettings) override
        {
            out.add(say("CmdCreateCamera", KeyId, CameraSettings));
        }
        void CmdUpdateCamera(const std::string& KeyId, const M_Camera::CameraSettingsType& CameraSettings) override
        {
            out.add(say("CmdUpdateCamera", KeyId, CameraSettings));
        }
        // Records the command first and then withdraws the settings under the same key. There is
        // no flag as in Camera::Provider: each deletion causes a withdrawal, even for a key that
        // was never reported.
        void CmdDeleteCamera(const std::string& KeyId) override
        {
            out.add(say("CmdDeleteCamera", KeyId));
            if (reports) {
                reports->ReportCameraSettings(KeyId, M_Camera::CameraSettingsType(), true);
            }
        }
        Out& out;
        // Not owned; while it is null a deletion is only recorded.
        M_CameraManager::IClient* reports = nullptr;
    };

    // Puts the key first in each line, so reports with equal content for different cameras remain
    // distinct, and IsRemoved last, so a withdrawal differs from an ordinary report.
    struct Recorder : M_CameraManager::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportCameraSettings(const std::string& KeyId, const M_Camera::CameraSettingsType& Settings,
                                  bool IsRemoved) override
        {
            out.add(say("ReportCameraSettings", KeyId, Settings, IsRemoved));
        }
        void ReportCameraStatus(const std::string& KeyId, const M_Camera::CameraStatusType& Status,
                                bool IsRemoved) override
        {
            out.add(say("ReportCameraStatus", KeyId, Status, IsRemoved));
        }
        Out& out;
    };
};

}  // namespace korvan::test::camera
