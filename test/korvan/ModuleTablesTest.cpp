// What every generated module must agree on, one table row per module or operation: the
// method lists (inherited names first), the wire names and keys of the operation topic types,
// and which module's default body an operation runs. A module joins by adding its rows.

#include "korvan/api/BuiltInTest.hpp"
#include "korvan/api/BuiltInTestCtrl.hpp"
#include "korvan/api/Device.hpp"
#include "korvan/api/AnalogueIo.hpp"
#include "korvan/api/Camera.hpp"
#include "korvan/api/CameraManager.hpp"
#include "korvan/api/Effector.hpp"
#include "korvan/api/FireCtrl.hpp"
#include "korvan/api/GenericInputOutput.hpp"
#include "korvan/api/Gun.hpp"
#include "korvan/api/MissileLauncher.hpp"
#include "korvan/api/SignalGenerator.hpp"
#include "korvan/api/SignalProcessing.hpp"
#include "korvan/api/Teleoperation.hpp"
#include "korvan/api/TerminalCtrl.hpp"
#include "korvan/api/Dialogue.hpp"
#include "korvan/api/LanguageManager.hpp"
#include "korvan/api/Auth.hpp"
#include "korvan/api/LaserRangeFinder.hpp"
#include "korvan/api/Sensor.hpp"
#include "korvan/api/ActuationCtrl.hpp"
#include "korvan/api/CoordinateFrame.hpp"
#include "korvan/api/KinematicChain.hpp"
#include "korvan/api/Manipulator.hpp"
#include "korvan/api/HmiAppCtrl.hpp"
#include "korvan/api/HidJoystick.hpp"
#include "korvan/api/HidDisplay.hpp"
#include "korvan/api/HidManager.hpp"
#include "korvan/api/HidCoordInput.hpp"
#include "korvan/api/MultiMount.hpp"
#include "korvan/api/RecordingCtrl.hpp"
#include "korvan/api/ReplayCtrl.hpp"
#include "korvan/api/VideoObjectExport.hpp"
#include "korvan/api/VideoTrackerAtr.hpp"
#include "korvan/api/VideoTrackerCommon.hpp"
#include "korvan/api/VideoTrackerLosCtrl.hpp"
#include "korvan/api/VideoTrackerLot.hpp"
#include "korvan/api/ObjectManager.hpp"
#include "korvan/api/MissionCtrl.hpp"
#include "korvan/api/ImageProcessing.hpp"
#include "korvan/api/ImageFusion.hpp"
#include "korvan/api/ImageComposer.hpp"
#include "korvan/api/VideoManager.hpp"
#include "korvan/api/OverlayCtrl.hpp"
#include "korvan/api/VideoMetadata.hpp"
#include "korvan/api/Mount.hpp"
#include "korvan/api/MountMaintenance.hpp"
#include "korvan/api/ScanCtrl.hpp"
#include "korvan/api/SectorSelection.hpp"
#include "korvan/api/FileTransfer.hpp"
#include "korvan/api/TimeManager.hpp"
#include "korvan/api/Alert.hpp"
#include "korvan/api/ErrorMemory.hpp"
#include "korvan/api/Logging.hpp"
#include "korvan/api/Watchdog.hpp"
#include "korvan/dds/vendor/BuiltInTestCtrlTraits.hpp"
#include "korvan/dds/vendor/BuiltInTestTraits.hpp"
#include "korvan/dds/vendor/DeviceTraits.hpp"
#include "korvan/dds/vendor/AnalogueIoTraits.hpp"
#include "korvan/dds/vendor/CameraManagerTraits.hpp"
#include "korvan/dds/vendor/CameraTraits.hpp"
#include "korvan/dds/vendor/EffectorTraits.hpp"
#include "korvan/dds/vendor/FireCtrlTraits.hpp"
#include "korvan/dds/vendor/GenericInputOutputTraits.hpp"
#include "korvan/dds/vendor/GunTraits.hpp"
#include "korvan/dds/vendor/MissileLauncherTraits.hpp"
#include "korvan/dds/vendor/SignalGeneratorTraits.hpp"
#include "korvan/dds/vendor/SignalProcessingTraits.hpp"
#include "korvan/dds/vendor/TeleoperationTraits.hpp"
#include "korvan/dds/vendor/TerminalCtrlTraits.hpp"
#include "korvan/dds/vendor/DialogueTraits.hpp"
#include "korvan/dds/vendor/LanguageManagerTraits.hpp"
#include "korvan/dds/vendor/AuthTraits.hpp"
#include "korvan/dds/vendor/LaserRangeFinderTraits.hpp"
#include "korvan/dds/vendor/SensorTraits.hpp"
#include "korvan/dds/vendor/ActuationCtrlTraits.hpp"
#include "korvan/dds/vendor/CoordinateFrameTraits.hpp"
#include "korvan/dds/vendor/KinematicChainTraits.hpp"
#include "korvan/dds/vendor/ManipulatorTraits.hpp"
#include "korvan/dds/vendor/MultiMountTraits.hpp"
#include "korvan/dds/vendor/HmiAppCtrlTraits.hpp"
#include "korvan/dds/vendor/HidJoystickTraits.hpp"
#include "korvan/dds/vendor/HidDisplayTraits.hpp"
#include "korvan/dds/vendor/HidManagerTraits.hpp"
#include "korvan/dds/vendor/HidCoordInputTraits.hpp"
#include "korvan/dds/vendor/RecordingCtrlTraits.hpp"
#include "korvan/dds/vendor/ReplayCtrlTraits.hpp"
#include "korvan/dds/vendor/VideoObjectExportTraits.hpp"
#include "korvan/dds/vendor/VideoTrackerAtrTraits.hpp"
#include "korvan/dds/vendor/VideoTrackerCommonTraits.hpp"
#include "korvan/dds/vendor/VideoTrackerLosCtrlTraits.hpp"
#include "korvan/dds/vendor/VideoTrackerLotTraits.hpp"
#include "korvan/dds/vendor/ObjectManagerTraits.hpp"
#include "korvan/dds/vendor/MissionCtrlTraits.hpp"
#include "korvan/dds/vendor/ImageProcessingTraits.hpp"
#include "korvan/dds/vendor/ImageFusionTraits.hpp"
#include "korvan/dds/vendor/ImageComposerTraits.hpp"
#include "korvan/dds/vendor/VideoManagerTraits.hpp"
#include "korvan/dds/vendor/OverlayCtrlTraits.hpp"
#include "korvan/dds/vendor/VideoMetadataTraits.hpp"
#include "korvan/dds/vendor/MountMaintenanceTraits.hpp"
#include "korvan/dds/vendor/MountTraits.hpp"
#include "korvan/dds/vendor/ScanCtrlTraits.hpp"
#include "korvan/dds/vendor/SectorSelectionTraits.hpp"
#include "korvan/dds/vendor/FileTransferTraits.hpp"
#include "korvan/dds/vendor/TimeManagerTraits.hpp"
#include "korvan/dds/vendor/AlertTraits.hpp"
#include "korvan/dds/vendor/ErrorMemoryTraits.hpp"
#include "korvan/dds/vendor/LoggingTraits.hpp"
#include "korvan/dds/vendor/WatchdogTraits.hpp"
#include "korvan/msg/BuiltInTest.hpp"
#include "korvan/msg/BuiltInTestCtrl.hpp"
#include "korvan/msg/Device.hpp"
#include "korvan/msg/AnalogueIo.hpp"
#include "korvan/msg/Camera.hpp"
#include "korvan/msg/CameraManager.hpp"
#include "korvan/msg/Effector.hpp"
#include "korvan/msg/FireCtrl.hpp"
#include "korvan/msg/GenericInputOutput.hpp"
#include "korvan/msg/Gun.hpp"
#include "korvan/msg/MissileLauncher.hpp"
#include "korvan/msg/SignalGenerator.hpp"
#include "korvan/msg/SignalProcessing.hpp"
#include "korvan/msg/Teleoperation.hpp"
#include "korvan/msg/TerminalCtrl.hpp"
#include "korvan/msg/Dialogue.hpp"
#include "korvan/msg/LanguageManager.hpp"
#include "korvan/msg/Auth.hpp"
#include "korvan/msg/LaserRangeFinder.hpp"
#include "korvan/msg/Sensor.hpp"
#include "korvan/msg/ActuationCtrl.hpp"
#include "korvan/msg/CoordinateFrame.hpp"
#include "korvan/msg/KinematicChain.hpp"
#include "korvan/msg/Manipulator.hpp"
#include "korvan/msg/MultiMount.hpp"
#include "korvan/msg/RecordingCtrl.hpp"
#include "korvan/msg/ReplayCtrl.hpp"
#include "korvan/msg/VideoObjectExport.hpp"
#include "korvan/msg/VideoTrackerAtr.hpp"
#include "korvan/msg/VideoTrackerCommon.hpp"
#include "korvan/msg/VideoTrackerLosCtrl.hpp"
#include "korvan/msg/VideoTrackerLot.hpp"
#include "korvan/msg/ObjectManager.hpp"
#include "korvan/msg/MissionCtrl.hpp"
#include "korvan/msg/ImageProcessing.hpp"
#include "korvan/msg/ImageFusion.hpp"
#include "korvan/msg/ImageComposer.hpp"
#include "korvan/msg/VideoManager.hpp"
#include "korvan/msg/OverlayCtrl.hpp"
#include "korvan/msg/VideoMetadata.hpp"
#include "korvan/msg/Mount.hpp"
#include "korvan/msg/MountMaintenance.hpp"
#include "korvan/msg/ScanCtrl.hpp"
#include "korvan/msg/SectorSelection.hpp"
#include "korvan/msg/FileTransfer.hpp"
#include "korvan/msg/TimeManager.hpp"
#include "korvan/msg/Alert.hpp"
#include "korvan/msg/ErrorMemory.hpp"
#include "korvan/msg/Logging.hpp"
#include "korvan/msg/Watchdog.hpp"

#include <LogCapture.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using pelmo::utils::log::Level;

namespace {

using Names = std::vector<std::string>;

// Shared by the rows of M_Effector, M_Gun and M_MissileLauncher, so one edit here changes the
// expectation for three modules. The order counts, because the lists are compared as whole
// vectors: swapping CmdArm and CmdFire would fail although the same names are present.
const Names effectorCommands = {"CmdSetOperationMode",      "CmdSetTrackingMode",    "CmdArm",
                                "CmdFire",                  "CmdSetSelectedAmmunition", "CmdSetRateOfFire",
                                "CmdSetBurstLength",        "CmdSetAmmunitionCount", "CmdSetAmmunitionMaxCount",
                                "CmdSetShotCountLifeCycle"};
// The report side of the same base. A gun is expected to list these three names and then its own
// two, five in total. The missile launcher puts the teleoperation reports between these and its
// own.
const Names effectorReports = {"ReportEffectorSettings", "ReportEffectorStatus", "ReportEffectorTubeStatus"};
// Used alone for M_Teleoperation and as the second base of M_MissileLauncher. The module has no
// service operation, so there is no matching list of commands and its row expects an empty one.
const Names teleoperationReports = {"ReportTeleoperationCtrlSettings", "ReportBatteryStatus",
                                    "ReportRadioConnectionStatus"};

// Configurations and commands stand in one list because both are inputs of the service. The topic
// table further down has rows for ten of these 28 names, so a name that appears only here has its
// place in the method list checked, but not its wire name or keys.
const Names fireCtrlInputs = {
    "ConfigFireCtrlEnvironmentalData", "ConfigSaveCurrentFireCtrlValues", "ConfigSetFireCtrlRange",
    "ConfigSetFireCtrlRangeMode", "ConfigSetFireCtrlAmmoTemperature", "ConfigFireCtrlWind",
    "ConfigSetSelectedTargetRate", "ConfigFireCtrlTargetRate", "ConfigSetSelectedSightSystemAttitude",
    "ConfigFireCtrlSightSystemAttitude", "ConfigFireCtrlAmbientTemperature", "ConfigFireCtrlAtmosphericPressure",
    "ConfigFireCtrlRelativeHumidity", "ConfigSetActiveCoordTransformation", "ConfigSetSensorSource",
    "ConfigSetMuzzleVelocity", "ConfigSetTargetScenario", "ConfigSetRelativeMuzzleVelocity", "ConfigSetBallisticMode",
    "ConfigSetTransformationBallisticInput", "ConfigSetCoincidenceWindowSize", "ConfigSetJumpError",
    "ConfigSetJumpErrorBasic", "CmdSetOperationalModeDynamicLeadAngle", "CmdSetOperationalModeCantCorrection",
    "CmdSetOperationalModeTargetRangeCorrection", "CmdSetSelectedWeapon", "CmdSetAmmunition"};
// Ten reports, of which ReportSightSystemAttitude and ReportTargetRate have no row in the topic
// table below. A change to the keys of those two would not be noticed by that test.
const Names fireCtrlReports = {"ReportFireCtrlSettings",     "ReportFireCtrlStatus",    "ReportFireCtrlMetData",
                               "ReportSightSystemAttitude",  "ReportTargetRate",        "ReportCoincidenceWindow",
                               "ReportJumpError",            "ReportJumpErrorBasic",    "ReportAirburstScenarioData",
                               "ReportMuzzleVelocity"};

// The 40 inputs mix Config and Cmd names by subject, for example ConfigFocusLevel directly
// followed by CmdSetFocusByStep. Sorting them by prefix or alphabet would break the comparison,
// which expects exactly this sequence.
const Names cameraInputs = {
    "ConfigOperationMode", "ConfigAutoFocus", "ConfigFocusLevel", "CmdSetFocusByStep", "ConfigDigitalZoom",
    "ConfigZoomLevel", "CmdSetZoomByStep", "ConfigPredefinedZoomFov", "CmdSetPredefinedZoomFovByStep",
    "ConfigAutoBrightness", "ConfigBrightnessLevel", "CmdSetBrightnessByStep", "ConfigAutoContrast",
    "ConfigContrastLevel", "CmdSetContrastByStep", "ConfigHdrMode", "ConfigPolarity", "ConfigEconomyMode",
    "ConfigCooler", "ConfigAutoGain", "ConfigGainLevel", "CmdSetGainByStep", "ConfigExposureTime",
    "ConfigAutoExposure", "ConfigAperture", "CmdSetRegionOfInterest", "CmdClearRegionOfInterest",
    "ConfigExternalTriggerMode", "ConfigGrabbing", "CmdCalibrateNuc", "ConfigAutoCalibrateNuc",
    "ConfigAlphaBlendingLevel", "CmdSetFalseColour", "ConfigInfraredDynamicMode", "ConfigSelectCameraPreset",
    "CmdStartFocusEngine", "CmdStopFocusEngine", "CmdStartZoomEngine", "CmdStopZoomEngine", "CmdFreezeImage"};
// Base of three rows: M_Sensor itself, M_LaserRangeFinder and M_VideoTrackerCommon. A new sensor
// command has to be inserted here at its place, before the names that the two derived modules
// append.
const Names sensorCommands = {"CmdIsSensorAlive", "CmdDeleteTracks", "CmdDeleteAllTracks", "CmdDeactivateSensor"};
// The event stands among the reports, since events also travel from service to client and belong
// to the IClient side. Its place in the third position is part of the expectation.
const Names sensorReports = {"ReportSensorSettings", "ReportSensorStatus", "EventSensorDetection", "ReportSensorTrack"};
// The service-side inputs of the coordinate frame are notifications throughout. The first base of
// M_Manipulator contributes these five names, so they open the manipulator's service list as well.
const Names coordinateFrameNotifications = {"NotifyCoordinateTransformation", "NotifyPosition", "NotifyAttitude",
                                            "NotifyLinearVelocity", "NotifyAngularVelocity"};
// The reports use the plural where the notifications use the singular, such as ReportPositions
// against NotifyPosition. Accelerations are reported but have no matching notification, so the two
// lists cannot be derived from one another.
const Names coordinateFrameReports = {"ReportCoordinateFrameSettings", "ReportCoordinateFrameStatus",
                                      "ReportCoordinateTransformations", "ReportPositions", "ReportAttitudes",
                                      "ReportLinearVelocities", "ReportAngularVelocities",
                                      "ReportLinearAccelerations", "ReportAngularAccelerations"};
// Five inputs of three kinds, shared by M_KinematicChain, M_MultiMount and M_Manipulator. In the
// manipulator's list they are the second block, at positions six to ten.
const Names kinematicChainInputs = {"ConfigAxisRotationConstraints", "NotifyAxisRotations", "ConfigStoreAxisRotations",
                                    "CmdDeleteStoredAxisRotations", "CmdApplyStoredAxisRotation"};
// Four reports that open the client list of M_MultiMount. In the client list of M_Manipulator they
// follow the nine coordinate frame reports and therefore start at position ten.
const Names kinematicChainReports = {"ReportKinematicChainSettings", "ReportKinematicChainStatus",
                                     "ReportAxisRotationConstraints", "ReportAxisRotations"};
// Third base block of M_Manipulator. With five coordinate frame names and five kinematic chain
// names before it, the manipulator's service list has 13 names, none of them its own.
const Names actuationInputs = {"CmdIsActuationAlive", "ConfigActuationComponentReference",
                               "NotifyActuationComponentCommand"};
// Closes the inherited part of the manipulator's client list: nine, four and two names from the
// bases, then three of its own, which makes 18.
const Names actuationReports = {"ReportActuationCtrlSettings", "ReportActuationComponentStatus"};

// Builds the expected list of a derived module by appending names to those of its base. Calls are
// nested for several bases, innermost first, so joined(joined(a, b), c) yields a, then b, then c.
// Nothing is sorted and duplicates are kept, so a name listed twice by mistake would surface in
// the comparison.
Names joined(Names first, const Names& second)
{
    // The first list is a by-value copy, so extending it leaves the shared constants as they are
    // for later rows. The copy also keeps the inserted range apart from the vector being grown,
    // even if a caller passes the same constant twice. An empty second list changes nothing.
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// One row per module. It holds the two list functions uncalled, so they run inside the checking
// loop, where the module's name is attached to a failure.
struct MethodsCase {
    // Serves as a label in failure messages and is not compared with anything. A row with a wrong
    // label would still pass, but would point to the wrong module when it fails.
    const char* module;
    // Returns the operations a client may call on the service, inherited ones included. The table
    // fills it with the module's getMethodsAllIService.
    std::function<Names()> service;
    std::function<Names()> client;
    // Order is significant, and an empty list is a valid expectation: M_Teleoperation and
    // M_VideoMetadata have no service operation.
    Names expectedService;
    Names expectedClient;
};

}  // namespace

// Fixes both the content and the order of the method lists. A derived module must list the names
// of its bases in base order and then its own. For M_Gun that means ten effector commands followed
// by four gun commands.
TEST(ModuleTables, MethodListsPutInheritedNamesFirst)
{
    // A derived module reuses the base constants through joined, so its row states only what it
    // adds. Operations with equal names in unrelated modules do not collide: ReportCameraSettings
    // is listed by M_Camera and by M_CameraManager, and ConfigInputSource by M_MultiMount and by
    // M_Mount, each checked against its own functions.
    const std::vector<MethodsCase> cases = {
        {"M_Effector", M_Effector::getMethodsAllIService, M_Effector::getMethodsAllIClient, effectorCommands,
         effectorReports},
        {"M_Gun", M_Gun::getMethodsAllIService, M_Gun::getMethodsAllIClient,
         joined(effectorCommands, {"CmdSetFiringMechanismPosition", "CmdSetFireMode", "CmdSetFiringDuration",
                                   "CmdEndOfBeltOverride"}),
         joined(effectorReports, {"ReportGunSettings", "ReportGunStatus"})},
        {"M_Teleoperation", M_Teleoperation::getMethodsAllIService, M_Teleoperation::getMethodsAllIClient, {},
         teleoperationReports},
        // Two bases: the first base's names, the second's, then the module's own.
        {"M_MissileLauncher", M_MissileLauncher::getMethodsAllIService, M_MissileLauncher::getMethodsAllIClient,
         joined(effectorCommands, {"ConfigPreselectedMissileStation", "ConfigTrajectory", "CmdAllowExternalLoading"}),
         joined(joined(effectorReports, teleoperationReports),
                {"ReportMissileLauncherSettings", "ReportMissileLauncherStatus"})},

        {"M_FireCtrl", M_FireCtrl::getMethodsAllIService, M_FireCtrl::getMethodsAllIClient, fireCtrlInputs,
         fireCtrlReports},

        {"M_Device", M_Device::getMethodsAllIService, M_Device::getMethodsAllIClient,
         {"CmdIsDeviceAlive", "CmdEnableDevice", "CmdShutdownDevice", "CmdSetDeviceMode", "CmdSetValue",
          "CmdSetValueIncrementally", "RequestValue"},
         {"ReportDeviceSettings", "ReportDeviceStatus", "ReportValue", "ResponseValue"}},
        {"M_BuiltInTest", M_BuiltInTest::getMethodsAllIService, M_BuiltInTest::getMethodsAllIClient,
         {"CmdStartIBitRoutine", "CmdCancelIBitRoutine"},
         {"ReportBitSettings", "ReportIBitRoutineStatus", "ReportIBitStatus", "ReportPBitStatus", "ReportCBitStatus"}},
        {"M_BuiltInTestCtrl", M_BuiltInTestCtrl::getMethodsAllIService, M_BuiltInTestCtrl::getMethodsAllIClient,
         {"ConfigAllowTest", "CmdStartTest", "CmdCancelTest", "RequestHistoricalRecords"},
         {"ReportBitCtrlSettings", "ReportBitCtrlStatus", "ResponseHistoricalRecords"}},
        {"M_SignalProcessing", M_SignalProcessing::getMethodsAllIService, M_SignalProcessing::getMethodsAllIClient,
         {"ConfigHfComponent", "ConfigSoi", "ConfigBandScanSubscription"},
         {"ReportSignalProcessingSettings", "ReportHfComponent", "ReportSoi"}},
        {"M_SignalGenerator", M_SignalGenerator::getMethodsAllIService, M_SignalGenerator::getMethodsAllIClient,
         {"ConfigGeneratorState", "ConfigControllerOperationMode", "ConfigControlMode", "ConfigTestSetup",
          "ConfigWaveform", "ConfigAmplitudeScaling"},
         {"ReportGeneratorState", "ReportControllerOperationMode", "ReportControlMode", "ReportTestMode",
          "ReportTestAxis", "ReportTestSource", "EventSensorOutput"}},
        {"M_GenericInputOutput", M_GenericInputOutput::getMethodsAllIService,
         M_GenericInputOutput::getMethodsAllIClient,
         {"ConfigInterfaceProperties", "CmdRead", "CmdWriteData", "CmdReadRegister", "CmdWriteRegister"},
         {"ReportInputOutputSettings", "ReportInputOutputStatus", "ReportRegister", "ReportActiveErrors",
          "EventDataReceived"}},
        {"M_AnalogueIo", M_AnalogueIo::getMethodsAllIService, M_AnalogueIo::getMethodsAllIClient,
         {"ConfigSignalCorridor", "NotifySignal"}, {"ReportSignal"}},

        {"M_TerminalCtrl", M_TerminalCtrl::getMethodsAllIService, M_TerminalCtrl::getMethodsAllIClient,
         {"ConfigTerminalState", "ConfigMenuLanguage", "CmdExitMenu", "CmdIsTerminalAlive", "CmdSetBlackoutMode"},
         {"ReportTerminalSettings", "ReportTerminalState"}},
        {"M_Dialogue", M_Dialogue::getMethodsAllIService, M_Dialogue::getMethodsAllIClient,
         {"ConfigLogLevel", "CmdSelectInputChoice", "NotifyTextMessage"}, {"EventTextMessage", "ReportInputChoice"}},
        {"M_LanguageManager", M_LanguageManager::getMethodsAllIService, M_LanguageManager::getMethodsAllIClient,
         {"ConfigLanguage"}, {"ReportLanguageManagerSettings", "ReportLanguageManagerStatus", "ReportTranslations"}},
        {"M_Auth", M_Auth::getMethodsAllIService, M_Auth::getMethodsAllIClient, {"CmdLogoutUser"},
         {"EventLogin", "ReportAuthStatus"}},
        {"M_Camera", M_Camera::getMethodsAllIService, M_Camera::getMethodsAllIClient, cameraInputs,
         {"ReportCameraSettings", "ReportCameraStatus", "EventSafetyCode"}},
        {"M_CameraManager", M_CameraManager::getMethodsAllIService, M_CameraManager::getMethodsAllIClient,
         {"CmdCreateCamera", "CmdUpdateCamera", "CmdDeleteCamera"}, {"ReportCameraSettings", "ReportCameraStatus"}},
        {"M_Sensor", M_Sensor::getMethodsAllIService, M_Sensor::getMethodsAllIClient, sensorCommands, sensorReports},
        {"M_LaserRangeFinder", M_LaserRangeFinder::getMethodsAllIService, M_LaserRangeFinder::getMethodsAllIClient,
         joined(sensorCommands, {"CmdMultiFireLaser", "CmdSingleFireLaser", "ConfigSetFirstOrLastMeasurement",
                                 "ConfigSetUserRange", "ConfigInhibitLaserFiring", "ConfigMultiFireFrequency"}),
         joined(sensorReports, {"ReportLrfSettings", "ReportLrfStatus"})},
        {"M_KinematicChain", M_KinematicChain::getMethodsAllIService, M_KinematicChain::getMethodsAllIClient,
         kinematicChainInputs, kinematicChainReports},
        {"M_MultiMount", M_MultiMount::getMethodsAllIService, M_MultiMount::getMethodsAllIClient,
         joined(kinematicChainInputs, {"ConfigInputSource", "ConfigAssignmentInputSource", "ConfigSlavedDevice",
                                       "ConfigLeadingDevice", "CmdMode", "CmdAutoDriftCompensation",
                                       "CmdManualDriftCompensation", "CmdAllowExternalDriftCompensation",
                                       "NotifyAssignment"}),
         joined(kinematicChainReports, {"ReportMountSettings", "ReportMountStatus", "ReportAssignmentPosition",
                                        "ReportAssignmentVelocity"})},
        {"M_CoordinateFrame", M_CoordinateFrame::getMethodsAllIService, M_CoordinateFrame::getMethodsAllIClient,
         coordinateFrameNotifications, coordinateFrameReports},
        {"M_ActuationCtrl", M_ActuationCtrl::getMethodsAllIService, M_ActuationCtrl::getMethodsAllIClient,
         actuationInputs, actuationReports},
        // Three bases in base order, no service operation of its own.
        {"M_Manipulator", M_Manipulator::getMethodsAllIService, M_Manipulator::getMethodsAllIClient,
         joined(joined(coordinateFrameNotifications, kinematicChainInputs), actuationInputs),
         joined(joined(joined(coordinateFrameReports, kinematicChainReports), actuationReports),
                {"ReportManipulatorSettings", "ReportManipulatorStatus", "ReportLinkStatus"})},
        {"M_HmiAppCtrl", M_HmiAppCtrl::getMethodsAllIService, M_HmiAppCtrl::getMethodsAllIClient,
         {"ConfigView", "CmdActivateView", "CmdRegisterApp", "CmdInstallApp", "CmdRunApp", "CmdSwitchToApp",
          "CmdTerminateApp", "CmdUninstallApp", "CmdUnregisterApp", "CmdActivateContext"},
         {"ReportView", "ReportManagedApps", "ReportAppState", "ReportActiveContexts"}},
        {"M_HidJoystick", M_HidJoystick::getMethodsAllIService, M_HidJoystick::getMethodsAllIClient,
         {"CmdIsJoystickAlive", "ConfigJoystickCurve"},
         {"EventButton", "EventIncrement", "ReportJoystickSettings", "ReportAxis", "ReportInputValue",
          "ReportMenuStatus", "ReportJoystickCurve"}},
        {"M_HidDisplay", M_HidDisplay::getMethodsAllIService, M_HidDisplay::getMethodsAllIClient,
         {"ConfigAxisLabel", "ConfigStatusLed", "ConfigBackgroundIllumination", "ConfigBlackoutMode",
          "ConfigButtonLabel", "ConfigValueInput", "ConfigMenuLabel", "CmdSelectButton"},
         {"ReportHidInfo"}},
        {"M_HidManager", M_HidManager::getMethodsAllIService, M_HidManager::getMethodsAllIClient,
         {"CmdIsHidManagerAlive", "ConfigHidAssignment"}, {"ReportHidAssignment"}},
        {"M_HidCoordInput", M_HidCoordInput::getMethodsAllIService, M_HidCoordInput::getMethodsAllIClient,
         {"CmdIsCoordInputAlive"}, {"ReportCoordInputSettings", "EventClick", "ReportCursorPosition"}},
        {"M_VideoObjectExport", M_VideoObjectExport::getMethodsAllIService, M_VideoObjectExport::getMethodsAllIClient,
         {"ConfigRecorderExport"},
         {"ReportVideoObjectSettings", "ReportMountPosition", "ReportCameraZoomFovRegion", "ReportMarkerObject",
          "ReportKinematicData"}},
        {"M_RecordingCtrl", M_RecordingCtrl::getMethodsAllIService, M_RecordingCtrl::getMethodsAllIClient,
         {"CmdStartRecording", "CmdCaptureVideoCutout", "CmdStopRecording", "CmdRemoveVideoCutout",
          "CmdRemoveAllVideoCutouts", "CmdCaptureImage"},
         {"ReportRecordingSettings", "ReportRecordingStatus"}},
        {"M_ReplayCtrl", M_ReplayCtrl::getMethodsAllIService, M_ReplayCtrl::getMethodsAllIClient,
         {"CmdStartReplay", "CmdLoopReplay", "CmdStopReplay", "CmdPauseReplay", "CmdResumeReplay", "CmdStepReplay"},
         {"ReportReplaySettings", "ReportReplayStatus"}},
        {"M_VideoTrackerCommon", M_VideoTrackerCommon::getMethodsAllIService, M_VideoTrackerCommon::getMethodsAllIClient,
         joined(sensorCommands, {"CmdLoadParameterSet", "CmdSelectObject", "ConfigVtTrackInfo"}),
         joined(sensorReports, {"ReportVtProcessingStat"})},
        {"M_VideoTrackerLosCtrl", M_VideoTrackerLosCtrl::getMethodsAllIService,
         M_VideoTrackerLosCtrl::getMethodsAllIClient,
         {"ConfigHelpRateInputSource", "CmdLeadOn", "CmdApdAbsolute", "CmdApdByStep", "CmdApdByCenterOffset",
          "ConfigAutoLeadOn", "NotifyMountTrackingState", "NotifyHelpRate"},
         {"ReportLosCtrlStatus", "ReportRate", "ReportPosError", "ReportMaxCenteringRate", "ReportApd"}},
        {"M_VideoTrackerLot", M_VideoTrackerLot::getMethodsAllIService, M_VideoTrackerLot::getMethodsAllIClient,
         {"ConfigDefaultGateSizes", "CmdLockOnAtPos", "CmdLockOnTrack", "CmdManualGateControl", "CmdAutoGateControl",
          "CmdForceCoasting"},
         {"ReportLotStatus"}},
        {"M_VideoTrackerAtr", M_VideoTrackerAtr::getMethodsAllIService, M_VideoTrackerAtr::getMethodsAllIClient,
         {"ConfigMinMaxObjectSize", "ConfigEnable", "CmdTeachIn"}, {"ReportAtrSettings", "ReportAtrStatus"}},
        {"M_ObjectManager", M_ObjectManager::getMethodsAllIService, M_ObjectManager::getMethodsAllIClient,
         {"RequestPosition", "CmdAddUpdatePoint", "CmdModifyPoint", "CmdAddUpdateMultiPoint", "CmdModifyMultiPoint",
          "CmdRemove"},
         {"ReportObjectManagerSettings", "ResponsePosition", "ReportOwnInfo", "ReportPoint", "ReportMultiPoint",
          "ReportCoordinateTransformations", "EventObjectChanged"}},
        {"M_MissionCtrl", M_MissionCtrl::getMethodsAllIService, M_MissionCtrl::getMethodsAllIClient,
         {"CmdPerformAction", "CmdPerformMission", "CmdAbortMission", "ConfigStoreMission", "CmdDeleteMission"},
         {"ReportMissionCtrlSettings", "ReportMissionStatus", "ReportStoredMission", "ReportMap"}},
        {"M_ImageProcessing", M_ImageProcessing::getMethodsAllIService, M_ImageProcessing::getMethodsAllIClient,
         {"ConfigInterpolation", "ConfigFrameDrop", "ConfigBitrate", "CmdSetRegion", "CmdScale", "CmdRotate",
          "CmdFlip"},
         {"ReportImageProcessingSettings", "ReportImageProcessingStatus"}},
        {"M_ImageFusion", M_ImageFusion::getMethodsAllIService, M_ImageFusion::getMethodsAllIClient,
         {"ConfigFuseChannels"}, {"ReportImageFusionSettings", "ReportImageFusionStatus"}},
        {"M_ImageComposer", M_ImageComposer::getMethodsAllIService, M_ImageComposer::getMethodsAllIClient,
         {"ConfigViewports"}, {"ReportImageComposerSettings", "ReportImageComposerChannelStatus", "ReportViewports"}},
        {"M_VideoManager", M_VideoManager::getMethodsAllIService, M_VideoManager::getMethodsAllIClient,
         {"CmdFovCoupling", "ConfigVideoChannel"}, {"ReportVideoSettings", "ReportVideoStatus"}},
        {"M_OverlayCtrl", M_OverlayCtrl::getMethodsAllIService, M_OverlayCtrl::getMethodsAllIClient,
         {"ConfigEnableOverlay", "ConfigColourStyle"}, {"ReportOverlayCtrlSettings", "ReportOverlayStatus"}},
        // Events only: no service operation at all.
        {"M_VideoMetadata", M_VideoMetadata::getMethodsAllIService, M_VideoMetadata::getMethodsAllIClient, {},
         {"EventRvtMetadata", "EventSecurityMetadata", "EventSecurityMetadataUniversal", "EventUasDatalinkLS",
          "EventVmtiLS", "EventVTrackLS"}},
        {"M_Mount", M_Mount::getMethodsAllIService, M_Mount::getMethodsAllIClient,
         {"ConfigMaximumRate", "ConfigInputSource", "ConfigTgtAssignmentInputSource",
          "ConfigTgtAssignmentSearchInputSource", "ConfigTgtAssignmentSearchPattern", "ConfigLeadingDevice",
          "ConfigSlavedDevice", "ConfigSlewLimits", "ConfigStorePosition", "CmdMoveToStoredPosition", "CmdMode",
          "CmdTgtAssignmentSearchAction", "CmdAutoDriftCompensation", "CmdManualDriftCompensation",
          "CmdAllowExternalDriftCompensation", "CmdHorizontalAiming", "CmdSetOperationalModeRateAid", "NotifyAngle",
          "NotifyTgtAssignment", "NotifyRateRelative", "NotifyRateAbsolute", "NotifyRateScaled"},
         {"ReportMountSettings", "ReportMountStatus", "ReportMountPosition", "ReportTgtAssignmentSearchOffset",
          "ReportTgtAssignmentPosition", "ReportTgtAssignmentVelocity"}},
        {"M_MountMaintenance", M_MountMaintenance::getMethodsAllIService, M_MountMaintenance::getMethodsAllIClient,
         {"CmdSetZeroPosition", "CmdSetPosition", "CmdEnableMotor", "CmdEngageBrake"},
         {"ReportMountMaintenanceSettings", "ReportMountMaintenanceAxisStatus"}},
        {"M_ScanCtrl", M_ScanCtrl::getMethodsAllIService, M_ScanCtrl::getMethodsAllIClient,
         {"CmdScanPattern", "CmdScanAction", "ConfigStoreScanPattern", "CmdDeleteScanPattern"},
         {"ReportScanCtrlSettings", "ReportScanCtrlStatus", "ReportStoredScanPattern", "ReportAssignmentSearchOffset"}},
        {"M_SectorSelection", M_SectorSelection::getMethodsAllIService, M_SectorSelection::getMethodsAllIClient,
         {"CmdSelectSector"}, {"ReportSectorSelectionSettings", "ReportSectorDefinitions", "ReportSectorSelectionStatus"}},
        {"M_FileTransfer", M_FileTransfer::getMethodsAllIService, M_FileTransfer::getMethodsAllIClient,
         {"CmdStartFileTransfer", "CmdCancelFileTransfer", "CmdPauseFileTransfer", "CmdResumeFileTransfer"},
         {"ReportFileTransferStatus"}},
        {"M_TimeManager", M_TimeManager::getMethodsAllIService, M_TimeManager::getMethodsAllIClient,
         {"CmdSetTime", "CmdAdvanceTime", "CmdReverseTime", "RequestTime"}, {"ReportTime", "ResponseTime"}},
        {"M_Alert", M_Alert::getMethodsAllIService, M_Alert::getMethodsAllIClient,
         {"CmdRaiseAlarm", "CmdResolveAlarm", "CmdAcknowledgeAlarm", "CmdOverrideAlarmCondition",
          "CmdUnoverrideAlarmCondition", "CmdClearAlarm", "CmdRaiseThreatAlert", "CmdCancelThreatAlert"},
         {"ReportAlertSettings", "ReportAlertStatus", "ReportAlarmLog", "ReportAlarmAnnunciation", "ReportThreatLog",
          "ReportThreatAnnunciation"}},
        {"M_ErrorMemory", M_ErrorMemory::getMethodsAllIService, M_ErrorMemory::getMethodsAllIClient,
         {"CmdCreateEntry", "CmdDeleteEntry", "CmdDeleteAll"}, {"ReportEntry"}},
        {"M_Logging", M_Logging::getMethodsAllIService, M_Logging::getMethodsAllIClient,
         {"CmdSetLogSettings", "RequestLogMessages"}, {"EventLogMessages", "ReportLogSettings", "ResponseLogMessages"}},
        {"M_Watchdog", M_Watchdog::getMethodsAllIService, M_Watchdog::getMethodsAllIClient, {"ConfigWatch"},
         {"ReportWatchdogSettings", "ReportWatchStatus"}},
    };
    // The checks are expectations and do not stop the loop, so one run reports each module that
    // disagrees and not just the first.
    for (const auto& c : cases) {
        // The trace lasts for one iteration and adds the module's name to both failures. Without
        // it, two differing lists of strings would not say whose they are.
        SCOPED_TRACE(c.module);
        // Compares whole vectors, so a missing, additional, renamed or moved operation fails
        // alike. Comparing sets instead would lose the rule that inherited names come first.
        EXPECT_EQ(c.service(), c.expectedService);
        EXPECT_EQ(c.client(), c.expectedClient);
    }
}

namespace {

// One row of the wire contract: what the table expects of an operation's topic type, beside what
// its traits and its descriptor say.
struct TopicCase {
    // Written out in the table through a prefix and a literal, not derived from the C++ type. A
    // row that pairs the wrong type with a name therefore fails instead of confirming itself.
    std::string expectedName;
    // Listed in the order in which the descriptor gives them, which need not be the order of
    // declaration. Empty means a topic without keys, where the samples of a writer belong to one
    // single instance.
    Names expectedKeys;
    // The name as the C++ traits give it. It is held separately from the name inside the
    // descriptor because the two could drift apart, and both are checked.
    const char* typeName;
    // Points to the descriptor handed out by the traits and is not owned here. It has to be
    // non-null, since the loop reads through it without a test.
    const dds_topic_descriptor_t* descriptor;
};

// Makes a row for the operation type T. No parameter mentions T, so the caller has to name it
// explicitly. The default for the keys makes the keyless case the short one: a row with just a
// name states that the topic has no key.
template <typename T>
TopicCase topicCase(std::string expectedName, Names expectedKeys = {})
{
    // Type name and descriptor come from the traits of the same T, so a row cannot pair the name
    // of one operation with the descriptor of another. The two expected values were taken by value
    // and are moved on.
    return {std::move(expectedName), std::move(expectedKeys), dds::topic::TopicTraits<T>::typeName,
            dds::topic::TopicTraits<T>::descriptor()};
}

}  // namespace

// The wire contract as the DDS core sees it: registered type names and key members. An
// inherited operation has no topic type of the derived module: it travels on its base's.
TEST(ModuleTables, OperationTopicTypesAndKeys)
{
    namespace effector = VendorData::M_Effector;
    namespace gun = VendorData::M_Gun;
    namespace teleoperation = VendorData::M_Teleoperation;
    namespace launcher = VendorData::M_MissileLauncher;
    // Prefix of the effector rows, to which a row adds the side and the operation. The ten
    // commands and the settings are keyless. The status has one instance per sender, and the tube
    // status one per sender, row and column, so that tubes r1/c1 and r1/c2 of one service are kept
    // apart.
    const std::string e = "VendorData::M_Effector::";
    // The gun has six rows, four commands and two reports of its own. CmdArm has none, although a
    // gun accepts it, because the inherited operation uses the effector's topic.
    const std::string g = "VendorData::M_Gun::";
    // Three reports and no command. Battery and radio status carry a KeyId beside the sender, so
    // that one service can report several batteries or links without one replacing the other. The
    // settings have no key.
    const std::string t = "VendorData::M_Teleoperation::";
    // The launcher adds three inputs and two reports. Here, ConfigPreselectedMissileStation and
    // ConfigTrajectory are keyless although they are configurations, so the Config prefix alone
    // does not decide whether a topic has keys.
    const std::string l = "VendorData::M_MissileLauncher::";
    // For operations that describe several things per sender. Sender and id together form the
    // instance, so "B1" from one actor and "B1" from another stay separate.
    const Names actorAndId = {"pelmo_sending_actor", "KeyId"};

    namespace fc = VendorData::M_FireCtrl;
    // Unlike the gun's, the fire control configurations in this table are keyed, by the sender or
    // by the sender and a further value. ReportFireCtrlSettings is keyed by the sender too,
    // whereas the settings reports of most other modules have no key. The commands stay keyless
    // here as well.
    const std::string f = "VendorData::M_FireCtrl::";
    // One instance per sender: a later sample from the same actor updates the earlier one, while
    // samples of different actors stand side by side. The status reports without a further key use
    // it, and so do the requests.
    const Names actor = {"pelmo_sending_actor"};
    // Sender and ammunition name. Muzzle velocity and the two jump errors use it on the
    // configuring and on the reporting side, so values for two ammunition types of one sender do
    // not replace each other.
    const Names ammunition = {"pelmo_sending_actor", "KeyAmmunition"};
    namespace device = VendorData::M_Device;
    namespace bit = VendorData::M_BuiltInTest;
    namespace bitCtrl = VendorData::M_BuiltInTestCtrl;
    // A request and its answer differ in their keys: RequestValue is an instance of its sender,
    // ResponseValue has no key. The value to be set travels with a command and is keyless, while
    // ReportValue is keyed by sender and id.
    const std::string d = "VendorData::M_Device::";
    // The key member has a different name in each kind of status: KeyIBitName, KeyPBitName and
    // KeyCBitName, and KeyRoutineName for the routine. The names are compared literally, so a
    // shared KeyId would not be accepted here.
    const std::string b = "VendorData::M_BuiltInTest::";
    // Follows the same pattern as the device module: the request is keyed by its sender, the
    // response and the commands are not. ConfigAllowTest is a configuration without a key.
    const std::string bc = "VendorData::M_BuiltInTestCtrl::";

    namespace sp = VendorData::M_SignalProcessing;
    namespace sg = VendorData::M_SignalGenerator;
    namespace io = VendorData::M_GenericInputOutput;
    namespace aio = VendorData::M_AnalogueIo;
    // The three configurations and the two component reports are keyed by sender and id, so a
    // configuration and its report have the same key members. Just the settings are keyless.
    const std::string p = "VendorData::M_SignalProcessing::";
    // Not one of these rows has a key, not even among the reports. For this module the state is a
    // single value per writer, and adding a key to one of its types would fail here.
    const std::string s = "VendorData::M_SignalGenerator::";
    // Status and active errors are keyed by the sender alone, the register report by sender and
    // id. The interface properties use KeySource as their second key instead of KeyId.
    const std::string i = "VendorData::M_GenericInputOutput::";
    // The module shows how the sender changes the meaning of a key. With it, ConfigSignalCorridor
    // and ReportSignal give each sender its own "A". Without it, in NotifySignal, two senders that
    // notify "A" write to the same instance.
    const std::string a = "VendorData::M_AnalogueIo::";
    namespace tc = VendorData::M_TerminalCtrl;
    namespace dl = VendorData::M_Dialogue;
    namespace lm = VendorData::M_LanguageManager;
    namespace au = VendorData::M_Auth;
    // The short name tc is taken by the namespace alias in this scope, so the prefix gets a name
    // of its own. ConfigTerminalState is keyed by the sender, whereas ConfigMenuLanguage beside it
    // is not.
    const std::string tcn = "VendorData::M_TerminalCtrl::";
    // Both directions of a text message, NotifyTextMessage and EventTextMessage, are keyless. Just
    // the input choice is kept per dialogue, by sender and KeyDialogueId.
    const std::string dln = "VendorData::M_Dialogue::";
    // The language configuration is keyed by subsystem, so "turret" can be set without touching
    // another subsystem. Translations are keyed by the text in the default language itself, which
    // makes that text the identity of the entry.
    const std::string lmn = "VendorData::M_LanguageManager::";
    // Login event and authentication status name the same user but differ in instance: the event
    // is keyed by the user alone, the status by sender and user.
    const std::string aun = "VendorData::M_Auth::";

    namespace cam = VendorData::M_Camera;
    namespace cm = VendorData::M_CameraManager;
    // The topic rows sample the 40 camera inputs and do not list them all. Inside the checking
    // loop below the same letter names the current row, so this prefix is hidden there.
    const std::string c = "VendorData::M_Camera::";
    // The manager shares report names with the camera, and this prefix alone tells the wire names
    // apart. Its reports need the additional KeyId because one manager speaks for several cameras,
    // while a camera's own status needs just the sender.
    const std::string m = "VendorData::M_CameraManager::";

    namespace sensor = VendorData::M_Sensor;
    namespace lrf = VendorData::M_LaserRangeFinder;
    // Two letters because the single s already stands for the signal generator. The laser range
    // finder and the video tracker inherit these operations, so their calls to them use topics
    // with this prefix.
    const std::string se = "VendorData::M_Sensor::";
    // Of the four configurations only ConfigInhibitLaserFiring has keys, the sender and the
    // component. Inhibitions by two components are therefore separate instances, and removing one
    // leaves the other in place.
    const std::string r = "VendorData::M_LaserRangeFinder::";
    namespace kc = VendorData::M_KinematicChain;
    namespace mm = VendorData::M_MultiMount;
    namespace cf = VendorData::M_CoordinateFrame;
    namespace ac = VendorData::M_ActuationCtrl;
    namespace mp = VendorData::M_Manipulator;
    // The stored data set is keyed by sender and KeyDatasetId when it is configured, while the
    // commands that delete or apply it carry its id as plain data. In the key loop below the same
    // letter is the index, which hides this prefix.
    const std::string k = "VendorData::M_KinematicChain::";
    // Nine inputs and four reports of the multi-mount's own. The five inputs and four reports that
    // it inherits have their rows under the kinematic chain prefix. Just the mount status has a
    // key, the sender.
    const std::string mt = "VendorData::M_MultiMount::";
    // Notifications and reports on the same subject are keyed differently: NotifyPosition by KeyId
    // alone, ReportPositions by sender and KeyId.
    const std::string cfn = "VendorData::M_CoordinateFrame::";
    // Shows three rules side by side: the command has no key, the configured reference is keyed by
    // sender and id, and the notified component command by the id alone.
    const std::string u = "VendorData::M_ActuationCtrl::";
    // Three reports are all that the manipulator adds to its three bases, so these are its only
    // topic types. Settings and link status are keyless, the status is keyed by the sender.
    const std::string n = "VendorData::M_Manipulator::";
    namespace hmiAppCtrl = VendorData::M_HmiAppCtrl;
    namespace hidJoystick = VendorData::M_HidJoystick;
    namespace hidDisplay = VendorData::M_HidDisplay;
    namespace hidManager = VendorData::M_HidManager;
    namespace hidCoordInput = VendorData::M_HidCoordInput;
    // Views and applications are keyed by sender and their own id member. ReportManagedApps and
    // ReportActiveContexts have no key, and neither do the commands, although several of them name
    // an application.
    const std::string hmiAppCtrlPrefix = "VendorData::M_HmiAppCtrl::";
    // Axis, value input, menu and curve are each identified by an index beside the sender. Button
    // and increment are events without a key, so their samples do not form one instance per
    // button.
    const std::string hidJoystickPrefix = "VendorData::M_HidJoystick::";
    // Labels and lights are configured per index, so axis 1 and axis 2 are separate instances.
    // Background illumination and blackout mode apply to the display as a whole and are keyless.
    const std::string hidDisplayPrefix = "VendorData::M_HidDisplay::";
    // The assignment is keyed by sender and application name, in the same way for the
    // configuration and for the report on it.
    const std::string hidManagerPrefix = "VendorData::M_HidManager::";
    // A click is an event without a key, whereas the cursor position is keyed by its sender, so a
    // newer position updates the older one of the same actor.
    const std::string hidCoordInputPrefix = "VendorData::M_HidCoordInput::";
    namespace videoObjectExport = VendorData::M_VideoObjectExport;
    namespace recordingCtrl = VendorData::M_RecordingCtrl;
    namespace replayCtrl = VendorData::M_ReplayCtrl;
    // Two reports have a second key beside the sender: the mount position by mount name and the
    // marker object by id. Zoom region and kinematic data are keyless, although the former names a
    // video channel.
    const std::string videoObjectExportPrefix = "VendorData::M_VideoObjectExport::";
    // The commands name their channels as data and are keyless. The recording status is one
    // instance per sender, so it covers the sender's channels in one sample.
    const std::string recordingCtrlPrefix = "VendorData::M_RecordingCtrl::";
    // Six commands without keys and a status per sender, the same shape as the recording module.
    // The settings are keyless in both.
    const std::string replayCtrlPrefix = "VendorData::M_ReplayCtrl::";
    namespace videoTrackerCommon = VendorData::M_VideoTrackerCommon;
    namespace videoTrackerLosCtrl = VendorData::M_VideoTrackerLosCtrl;
    namespace videoTrackerLot = VendorData::M_VideoTrackerLot;
    namespace videoTrackerAtr = VendorData::M_VideoTrackerAtr;
    // Just the tracker's own operations. The four sensor commands and four sensor reports that it
    // inherits stay on the sensor's topics and have their rows under that prefix.
    const std::string videoTrackerCommonPrefix = "VendorData::M_VideoTrackerCommon::";
    // Status, rate and position error are keyed by the sender. The maximum centering rate and
    // ReportApd are keyless reports, so the Report prefix does not imply a key.
    const std::string videoTrackerLosCtrlPrefix = "VendorData::M_VideoTrackerLosCtrl::";
    // Lock-on and gate commands refer to an object by data, not by key. The status is keyed by the
    // sender alone, so a service reports one state however many objects there are.
    const std::string videoTrackerLotPrefix = "VendorData::M_VideoTrackerLot::";
    // Three keyless inputs, keyless settings and a status per sender. The minimum and maximum size
    // travel in one configuration and thus change together.
    const std::string videoTrackerAtrPrefix = "VendorData::M_VideoTrackerAtr::";
    namespace objectManager = VendorData::M_ObjectManager;
    namespace missionCtrl = VendorData::M_MissionCtrl;
    // Four kinds of identity meet here: request and coordinate transformations by sender, points
    // by sender and id, the changed-object event by id alone, and the own info by platform and
    // sender. The commands and the response have none.
    const std::string objectManagerPrefix = "VendorData::M_ObjectManager::";
    // A mission is stored and reported under sender and KeyName, so several missions of one sender
    // are kept at a time. The commands that perform, abort or delete a mission carry its name as
    // data and have no key.
    const std::string missionCtrlPrefix = "VendorData::M_MissionCtrl::";
    namespace imageProcessing = VendorData::M_ImageProcessing;
    namespace imageFusion = VendorData::M_ImageFusion;
    namespace imageComposer = VendorData::M_ImageComposer;
    namespace videoManager = VendorData::M_VideoManager;
    namespace overlayCtrl = VendorData::M_OverlayCtrl;
    // Three configurations and four commands, all keyless, so a new interpolation or bitrate
    // replaces the previous one of that writer. The status is keyed by the sender.
    const std::string imageProcessingPrefix = "VendorData::M_ImageProcessing::";
    // One keyless configuration for the fused channels, keyless settings and a status per sender.
    // The channel names inside the configuration do not make separate instances.
    const std::string imageFusionPrefix = "VendorData::M_ImageFusion::";
    // The viewports are configured and reported as one list without a key, so a new list replaces
    // the old one as a whole. Just the channel status is kept per channel.
    const std::string imageComposerPrefix = "VendorData::M_ImageComposer::";
    // Inputs and settings are keyless and the status is keyed by the sender. The name of the video
    // channel to be selected is data, so selecting another channel does not leave the earlier one
    // as a second instance.
    const std::string videoManagerPrefix = "VendorData::M_VideoManager::";
    // The settings have no key. The other three operations share one key pair, so what is
    // configured for an overlay and what is reported on it are told apart by the same member.
    const std::string overlayCtrlPrefix = "VendorData::M_OverlayCtrl::";
    // The core lists the keys of a topic type by member id, which is hashed from the name:
    // that of KeySourceChannel is the smaller.
    const Names imageComposerChannelAndActor = {"KeySourceChannel", "pelmo_sending_actor"};
    // The sender comes first here, in contrast to the image composer's pair above. Both lists
    // follow the order in the descriptor, so neither may be rearranged for looks.
    const Names overlayCtrlActorAndName = {"pelmo_sending_actor", "KeyOverlayName"};
    namespace videoMetadata = VendorData::M_VideoMetadata;
    // Six events from service to client. With no key, the samples of a writer form one stream and
    // a field inside the record does not split them.
    const std::string videoMetadataPrefix = "VendorData::M_VideoMetadata::";
    namespace mountTopics = VendorData::M_Mount::IService;
    namespace mountReportTopics = VendorData::M_Mount::IClient;
    namespace mountMaintenanceTopics = VendorData::M_MountMaintenance;
    namespace scanCtrlTopics = VendorData::M_ScanCtrl;
    namespace sectorSelectionTopics = VendorData::M_SectorSelection;
    // Among the mount's inputs just ConfigStorePosition has keys, the sender and KeyId, so that
    // several stored positions exist side by side. CmdMoveToStoredPosition then names one of them
    // as data.
    const std::string mountPrefix = "VendorData::M_Mount::";
    // The commands address an axis through a value named like a key, while the axis status has
    // KeyAxisId as a real key beside the sender, giving one status instance per axis.
    const std::string mountMaintenancePrefix = "VendorData::M_MountMaintenance::";
    // A stored pattern is keyed by sender and KeyPatternName, both where it is configured and
    // where it is reported. Scanning with a pattern or deleting it are commands and keyless.
    const std::string scanCtrlPrefix = "VendorData::M_ScanCtrl::";
    // The sector definitions are one keyless report that holds the full list, not one instance per
    // sector. The selection status is keyed by its sender.
    const std::string sectorSelectionPrefix = "VendorData::M_SectorSelection::";
    namespace fileTransferTopics = VendorData::M_FileTransfer;
    namespace timeManagerTopics = VendorData::M_TimeManager;
    // Four keyless commands and one report. The report is keyed by sender and KeyId, so the
    // progress of two transfers of one service is kept separately.
    const std::string fileTransferPrefix = "VendorData::M_FileTransfer::";
    // The requested time and the reported time are both keyed by their sender, while the response
    // is keyless. A report thus has a current value per service, and a response does not.
    const std::string timeManagerPrefix = "VendorData::M_TimeManager::";
    namespace alertTopics = VendorData::M_Alert;
    // Alarm log, threat log and alarm annunciation have a second key of their own beside the
    // sender. The threat annunciation has just the sender, so one service has one current threat
    // annunciation, but one alarm annunciation for each crew role.
    const std::string alertPrefix = "VendorData::M_Alert::";
    namespace errorMemoryTopics = VendorData::M_ErrorMemory;
    namespace loggingTopics = VendorData::M_Logging;
    namespace watchdogTopics = VendorData::M_Watchdog;
    // Stored entries are reported by sender and KeyId, which lets a single entry be withdrawn.
    // Creating an entry carries no id at all, just the entry value.
    const std::string errorMemoryPrefix = "VendorData::M_ErrorMemory::";
    // ReportLogSettings is keyed by the sender although it reports settings, unlike
    // ReportWatchdogSettings. The messages, as event or as response, are keyless, and the request
    // is keyed by its sender.
    const std::string loggingPrefix = "VendorData::M_Logging::";
    const std::string watchdogPrefix = "VendorData::M_Watchdog::";
    // Three members identify a watch. The same client watched for services "s1" and "s2" gives two
    // instances, and the status report uses the same three as the configuration.
    const Names watchdogActorAndPair = {"pelmo_sending_actor", "KeyWatchedClientId", "KeyAssociatedServiceName"};
    // Rows may be added in any order, as each is checked by itself. In these rows a Cmd or
    // Response operation has no key and a Request operation is keyed by its sender. Config,
    // Notify, Event and Report operations vary, so their keys have to be looked up in the type
    // before a row is written.
    const std::vector<TopicCase> cases = {
        topicCase<effector::IService::CmdSetOperationMode>(e + "IService::CmdSetOperationMode"),
        topicCase<effector::IService::CmdSetTrackingMode>(e + "IService::CmdSetTrackingMode"),
        topicCase<effector::IService::CmdArm>(e + "IService::CmdArm"),
        topicCase<effector::IService::CmdFire>(e + "IService::CmdFire"),
        topicCase<effector::IService::CmdSetSelectedAmmunition>(e + "IService::CmdSetSelectedAmmunition"),
        topicCase<effector::IService::CmdSetRateOfFire>(e + "IService::CmdSetRateOfFire"),
        topicCase<effector::IService::CmdSetBurstLength>(e + "IService::CmdSetBurstLength"),
        topicCase<effector::IService::CmdSetAmmunitionCount>(e + "IService::CmdSetAmmunitionCount"),
        topicCase<effector::IService::CmdSetAmmunitionMaxCount>(e + "IService::CmdSetAmmunitionMaxCount"),
        topicCase<effector::IService::CmdSetShotCountLifeCycle>(e + "IService::CmdSetShotCountLifeCycle"),
        topicCase<effector::IClient::ReportEffectorSettings>(e + "IClient::ReportEffectorSettings"),
        topicCase<effector::IClient::ReportEffectorStatus>(e + "IClient::ReportEffectorStatus", actor),
        topicCase<effector::IClient::ReportEffectorTubeStatus>(
            e + "IClient::ReportEffectorTubeStatus", {"pelmo_sending_actor", "KeyTubeRowId", "KeyTubeColumnId"}),
        topicCase<gun::IService::CmdSetFiringMechanismPosition>(g + "IService::CmdSetFiringMechanismPosition"),
        topicCase<gun::IService::CmdSetFireMode>(g + "IService::CmdSetFireMode"),
        topicCase<gun::IService::CmdSetFiringDuration>(g + "IService::CmdSetFiringDuration"),
        topicCase<gun::IService::CmdEndOfBeltOverride>(g + "IService::CmdEndOfBeltOverride"),
        topicCase<gun::IClient::ReportGunSettings>(g + "IClient::ReportGunSettings"),
        topicCase<gun::IClient::ReportGunStatus>(g + "IClient::ReportGunStatus", actor),
        topicCase<teleoperation::IClient::ReportTeleoperationCtrlSettings>(t + "IClient::ReportTeleoperationCtrlSettings"),
        topicCase<teleoperation::IClient::ReportBatteryStatus>(t + "IClient::ReportBatteryStatus", actorAndId),
        topicCase<teleoperation::IClient::ReportRadioConnectionStatus>(t + "IClient::ReportRadioConnectionStatus",
                                                                      actorAndId),
        topicCase<launcher::IService::ConfigPreselectedMissileStation>(l + "IService::ConfigPreselectedMissileStation"),
        topicCase<launcher::IService::ConfigTrajectory>(l + "IService::ConfigTrajectory"),
        topicCase<launcher::IService::CmdAllowExternalLoading>(l + "IService::CmdAllowExternalLoading"),
        topicCase<launcher::IClient::ReportMissileLauncherSettings>(l + "IClient::ReportMissileLauncherSettings"),
        topicCase<launcher::IClient::ReportMissileLauncherStatus>(l + "IClient::ReportMissileLauncherStatus", actor),

        topicCase<fc::IService::ConfigFireCtrlEnvironmentalData>(f + "IService::ConfigFireCtrlEnvironmentalData", actor),
        topicCase<fc::IService::ConfigSetFireCtrlRange>(f + "IService::ConfigSetFireCtrlRange", actor),
        topicCase<fc::IService::ConfigSetMuzzleVelocity>(f + "IService::ConfigSetMuzzleVelocity", ammunition),
        topicCase<fc::IService::ConfigSetTargetScenario>(f + "IService::ConfigSetTargetScenario", actor),
        topicCase<fc::IService::ConfigSetCoincidenceWindowSize>(f + "IService::ConfigSetCoincidenceWindowSize",
                                                               {"pelmo_sending_actor", "KeyCoincidenceScenario"}),
        topicCase<fc::IService::ConfigSetJumpError>(f + "IService::ConfigSetJumpError", ammunition),
        topicCase<fc::IService::ConfigSetJumpErrorBasic>(f + "IService::ConfigSetJumpErrorBasic", ammunition),
        topicCase<fc::IService::CmdSetOperationalModeTargetRangeCorrection>(
            f + "IService::CmdSetOperationalModeTargetRangeCorrection"),
        topicCase<fc::IService::CmdSetSelectedWeapon>(f + "IService::CmdSetSelectedWeapon"),
        topicCase<fc::IService::CmdSetAmmunition>(f + "IService::CmdSetAmmunition"),
        topicCase<fc::IClient::ReportFireCtrlSettings>(f + "IClient::ReportFireCtrlSettings", actor),
        topicCase<fc::IClient::ReportFireCtrlStatus>(f + "IClient::ReportFireCtrlStatus", actor),
        topicCase<fc::IClient::ReportFireCtrlMetData>(f + "IClient::ReportFireCtrlMetData", actor),
        topicCase<fc::IClient::ReportCoincidenceWindow>(f + "IClient::ReportCoincidenceWindow",
                                                        {"pelmo_sending_actor", "KeyCoincidenceScenario"}),
        topicCase<fc::IClient::ReportJumpError>(f + "IClient::ReportJumpError", ammunition),
        topicCase<fc::IClient::ReportJumpErrorBasic>(f + "IClient::ReportJumpErrorBasic", ammunition),
        topicCase<fc::IClient::ReportAirburstScenarioData>(f + "IClient::ReportAirburstScenarioData",
                                                           {"pelmo_sending_actor", "KeyAirburstScenario"}),
        topicCase<fc::IClient::ReportMuzzleVelocity>(f + "IClient::ReportMuzzleVelocity", ammunition),

        topicCase<device::IService::CmdIsDeviceAlive>(d + "IService::CmdIsDeviceAlive"),
        topicCase<device::IService::CmdEnableDevice>(d + "IService::CmdEnableDevice"),
        topicCase<device::IService::CmdShutdownDevice>(d + "IService::CmdShutdownDevice"),
        topicCase<device::IService::CmdSetDeviceMode>(d + "IService::CmdSetDeviceMode"),
        topicCase<device::IService::CmdSetValue>(d + "IService::CmdSetValue"),
        topicCase<device::IService::CmdSetValueIncrementally>(d + "IService::CmdSetValueIncrementally"),
        topicCase<device::IService::RequestValue>(d + "IService::RequestValue", actor),
        topicCase<device::IClient::ReportDeviceSettings>(d + "IClient::ReportDeviceSettings"),
        topicCase<device::IClient::ReportDeviceStatus>(d + "IClient::ReportDeviceStatus", actor),
        topicCase<device::IClient::ReportValue>(d + "IClient::ReportValue", actorAndId),
        topicCase<device::IClient::ResponseValue>(d + "IClient::ResponseValue"),
        topicCase<bit::IService::CmdStartIBitRoutine>(b + "IService::CmdStartIBitRoutine"),
        topicCase<bit::IService::CmdCancelIBitRoutine>(b + "IService::CmdCancelIBitRoutine"),
        topicCase<bit::IClient::ReportBitSettings>(b + "IClient::ReportBitSettings"),
        topicCase<bit::IClient::ReportIBitRoutineStatus>(b + "IClient::ReportIBitRoutineStatus",
                                                        {"pelmo_sending_actor", "KeyRoutineName"}),
        topicCase<bit::IClient::ReportIBitStatus>(b + "IClient::ReportIBitStatus", {"pelmo_sending_actor", "KeyIBitName"}),
        topicCase<bit::IClient::ReportPBitStatus>(b + "IClient::ReportPBitStatus", {"pelmo_sending_actor", "KeyPBitName"}),
        topicCase<bit::IClient::ReportCBitStatus>(b + "IClient::ReportCBitStatus", {"pelmo_sending_actor", "KeyCBitName"}),
        topicCase<bitCtrl::IService::ConfigAllowTest>(bc + "IService::ConfigAllowTest"),
        topicCase<bitCtrl::IService::CmdStartTest>(bc + "IService::CmdStartTest"),
        topicCase<bitCtrl::IService::CmdCancelTest>(bc + "IService::CmdCancelTest"),
        topicCase<bitCtrl::IService::RequestHistoricalRecords>(bc + "IService::RequestHistoricalRecords", actor),
        topicCase<bitCtrl::IClient::ReportBitCtrlSettings>(bc + "IClient::ReportBitCtrlSettings"),
        topicCase<bitCtrl::IClient::ReportBitCtrlStatus>(bc + "IClient::ReportBitCtrlStatus", actor),
        topicCase<bitCtrl::IClient::ResponseHistoricalRecords>(bc + "IClient::ResponseHistoricalRecords"),
        topicCase<sp::IService::ConfigHfComponent>(p + "IService::ConfigHfComponent", actorAndId),
        topicCase<sp::IService::ConfigSoi>(p + "IService::ConfigSoi", actorAndId),
        topicCase<sp::IService::ConfigBandScanSubscription>(p + "IService::ConfigBandScanSubscription", actorAndId),
        topicCase<sp::IClient::ReportSignalProcessingSettings>(p + "IClient::ReportSignalProcessingSettings"),
        topicCase<sp::IClient::ReportHfComponent>(p + "IClient::ReportHfComponent", actorAndId),
        topicCase<sp::IClient::ReportSoi>(p + "IClient::ReportSoi", actorAndId),

        topicCase<sg::IService::ConfigGeneratorState>(s + "IService::ConfigGeneratorState"),
        topicCase<sg::IService::ConfigControllerOperationMode>(s + "IService::ConfigControllerOperationMode"),
        topicCase<sg::IService::ConfigControlMode>(s + "IService::ConfigControlMode"),
        topicCase<sg::IService::ConfigTestSetup>(s + "IService::ConfigTestSetup"),
        topicCase<sg::IService::ConfigWaveform>(s + "IService::ConfigWaveform"),
        topicCase<sg::IService::ConfigAmplitudeScaling>(s + "IService::ConfigAmplitudeScaling"),
        topicCase<sg::IClient::ReportGeneratorState>(s + "IClient::ReportGeneratorState"),
        topicCase<sg::IClient::ReportControllerOperationMode>(s + "IClient::ReportControllerOperationMode"),
        topicCase<sg::IClient::ReportControlMode>(s + "IClient::ReportControlMode"),
        topicCase<sg::IClient::ReportTestMode>(s + "IClient::ReportTestMode"),
        topicCase<sg::IClient::ReportTestAxis>(s + "IClient::ReportTestAxis"),
        topicCase<sg::IClient::ReportTestSource>(s + "IClient::ReportTestSource"),
        topicCase<sg::IClient::EventSensorOutput>(s + "IClient::EventSensorOutput"),

        topicCase<io::IService::ConfigInterfaceProperties>(i + "IService::ConfigInterfaceProperties",
                                                           {"pelmo_sending_actor", "KeySource"}),
        topicCase<io::IService::CmdRead>(i + "IService::CmdRead"),
        topicCase<io::IService::CmdWriteData>(i + "IService::CmdWriteData"),
        // Named like a key, yet a command: keyless.
        topicCase<io::IService::CmdReadRegister>(i + "IService::CmdReadRegister"),
        topicCase<io::IService::CmdWriteRegister>(i + "IService::CmdWriteRegister"),
        topicCase<io::IClient::ReportInputOutputSettings>(i + "IClient::ReportInputOutputSettings"),
        topicCase<io::IClient::ReportInputOutputStatus>(i + "IClient::ReportInputOutputStatus", actor),
        topicCase<io::IClient::ReportRegister>(i + "IClient::ReportRegister", actorAndId),
        topicCase<io::IClient::ReportActiveErrors>(i + "IClient::ReportActiveErrors", actor),
        topicCase<io::IClient::EventDataReceived>(i + "IClient::EventDataReceived"),

        topicCase<aio::IService::ConfigSignalCorridor>(a + "IService::ConfigSignalCorridor",
                                                      {"pelmo_sending_actor", "KeyName"}),
        // One instance per channel, whoever notifies it.
        topicCase<aio::IService::NotifySignal>(a + "IService::NotifySignal", {"KeyName"}),
        topicCase<aio::IClient::ReportSignal>(a + "IClient::ReportSignal", {"pelmo_sending_actor", "KeyName"}),

        topicCase<tc::IService::ConfigTerminalState>(tcn + "IService::ConfigTerminalState", actor),
        topicCase<tc::IService::ConfigMenuLanguage>(tcn + "IService::ConfigMenuLanguage"),
        topicCase<tc::IService::CmdExitMenu>(tcn + "IService::CmdExitMenu"),
        topicCase<tc::IService::CmdIsTerminalAlive>(tcn + "IService::CmdIsTerminalAlive"),
        topicCase<tc::IService::CmdSetBlackoutMode>(tcn + "IService::CmdSetBlackoutMode"),
        topicCase<tc::IClient::ReportTerminalSettings>(tcn + "IClient::ReportTerminalSettings"),
        topicCase<tc::IClient::ReportTerminalState>(tcn + "IClient::ReportTerminalState", actor),
        topicCase<dl::IService::ConfigLogLevel>(dln + "IService::ConfigLogLevel"),
        topicCase<dl::IService::CmdSelectInputChoice>(dln + "IService::CmdSelectInputChoice"),
        topicCase<dl::IService::NotifyTextMessage>(dln + "IService::NotifyTextMessage"),
        topicCase<dl::IClient::EventTextMessage>(dln + "IClient::EventTextMessage"),
        topicCase<dl::IClient::ReportInputChoice>(dln + "IClient::ReportInputChoice",
                                                  {"pelmo_sending_actor", "KeyDialogueId"}),
        topicCase<lm::IService::ConfigLanguage>(lmn + "IService::ConfigLanguage", {"pelmo_sending_actor", "KeySubsystem"}),
        topicCase<lm::IClient::ReportLanguageManagerSettings>(lmn + "IClient::ReportLanguageManagerSettings"),
        topicCase<lm::IClient::ReportLanguageManagerStatus>(lmn + "IClient::ReportLanguageManagerStatus", actor),
        topicCase<lm::IClient::ReportTranslations>(lmn + "IClient::ReportTranslations",
                                                   {"pelmo_sending_actor", "KeyDefaultLanguageText"}),
        // Named like a key, yet a command: keyless.
        topicCase<au::IService::CmdLogoutUser>(aun + "IService::CmdLogoutUser"),
        // The one keyed event: one instance per user, whichever service sends it.
        topicCase<au::IClient::EventLogin>(aun + "IClient::EventLogin", {"KeyUserId"}),
        topicCase<au::IClient::ReportAuthStatus>(aun + "IClient::ReportAuthStatus", {"pelmo_sending_actor", "KeyUserId"}),
        // No camera configuration has IsRemoved: every service-side camera topic is keyless.
        topicCase<cam::IService::ConfigOperationMode>(c + "IService::ConfigOperationMode"),
        topicCase<cam::IService::ConfigAutoFocus>(c + "IService::ConfigAutoFocus"),
        topicCase<cam::IService::ConfigPolarity>(c + "IService::ConfigPolarity"),
        topicCase<cam::IService::ConfigSelectCameraPreset>(c + "IService::ConfigSelectCameraPreset"),
        topicCase<cam::IService::CmdSetRegionOfInterest>(c + "IService::CmdSetRegionOfInterest"),
        topicCase<cam::IService::CmdSetFalseColour>(c + "IService::CmdSetFalseColour"),
        topicCase<cam::IService::CmdFreezeImage>(c + "IService::CmdFreezeImage"),
        topicCase<cam::IClient::ReportCameraSettings>(c + "IClient::ReportCameraSettings"),
        topicCase<cam::IClient::ReportCameraStatus>(c + "IClient::ReportCameraStatus", actor),
        topicCase<cam::IClient::EventSafetyCode>(c + "IClient::EventSafetyCode"),
        // The manager's commands name a camera by KeyId, yet stay keyless; its reports repeat
        // the camera's report names in a namespace of their own.
        topicCase<cm::IService::CmdCreateCamera>(m + "IService::CmdCreateCamera"),
        topicCase<cm::IService::CmdUpdateCamera>(m + "IService::CmdUpdateCamera"),
        topicCase<cm::IService::CmdDeleteCamera>(m + "IService::CmdDeleteCamera"),
        topicCase<cm::IClient::ReportCameraSettings>(m + "IClient::ReportCameraSettings", actorAndId),
        topicCase<cm::IClient::ReportCameraStatus>(m + "IClient::ReportCameraStatus", actorAndId),
        topicCase<sensor::IService::CmdIsSensorAlive>(se + "IService::CmdIsSensorAlive"),
        // Named like a key, yet a command: keyless.
        topicCase<sensor::IService::CmdDeleteTracks>(se + "IService::CmdDeleteTracks"),
        topicCase<sensor::IService::CmdDeleteAllTracks>(se + "IService::CmdDeleteAllTracks"),
        topicCase<sensor::IService::CmdDeactivateSensor>(se + "IService::CmdDeactivateSensor"),
        topicCase<sensor::IClient::ReportSensorSettings>(se + "IClient::ReportSensorSettings"),
        topicCase<sensor::IClient::ReportSensorStatus>(se + "IClient::ReportSensorStatus", actor),
        topicCase<sensor::IClient::EventSensorDetection>(se + "IClient::EventSensorDetection"),
        topicCase<sensor::IClient::ReportSensorTrack>(se + "IClient::ReportSensorTrack", actorAndId),
        topicCase<lrf::IService::CmdMultiFireLaser>(r + "IService::CmdMultiFireLaser"),
        topicCase<lrf::IService::CmdSingleFireLaser>(r + "IService::CmdSingleFireLaser"),
        topicCase<lrf::IService::ConfigSetFirstOrLastMeasurement>(r + "IService::ConfigSetFirstOrLastMeasurement"),
        topicCase<lrf::IService::ConfigSetUserRange>(r + "IService::ConfigSetUserRange"),
        topicCase<lrf::IService::ConfigInhibitLaserFiring>(r + "IService::ConfigInhibitLaserFiring",
                                                          {"pelmo_sending_actor", "KeyComponentId"}),
        topicCase<lrf::IService::ConfigMultiFireFrequency>(r + "IService::ConfigMultiFireFrequency"),
        topicCase<lrf::IClient::ReportLrfSettings>(r + "IClient::ReportLrfSettings"),
        topicCase<lrf::IClient::ReportLrfStatus>(r + "IClient::ReportLrfStatus", actor),
        topicCase<kc::IService::ConfigAxisRotationConstraints>(k + "IService::ConfigAxisRotationConstraints"),
        // An input source's id is no key.
        topicCase<kc::IService::NotifyAxisRotations>(k + "IService::NotifyAxisRotations"),
        topicCase<kc::IService::ConfigStoreAxisRotations>(k + "IService::ConfigStoreAxisRotations",
                                                         {"pelmo_sending_actor", "KeyDatasetId"}),
        topicCase<kc::IService::CmdDeleteStoredAxisRotations>(k + "IService::CmdDeleteStoredAxisRotations"),
        topicCase<kc::IService::CmdApplyStoredAxisRotation>(k + "IService::CmdApplyStoredAxisRotation"),
        topicCase<kc::IClient::ReportKinematicChainSettings>(k + "IClient::ReportKinematicChainSettings"),
        topicCase<kc::IClient::ReportKinematicChainStatus>(k + "IClient::ReportKinematicChainStatus", actor),
        topicCase<kc::IClient::ReportAxisRotationConstraints>(k + "IClient::ReportAxisRotationConstraints"),
        topicCase<kc::IClient::ReportAxisRotations>(k + "IClient::ReportAxisRotations"),
        topicCase<mm::IService::ConfigInputSource>(mt + "IService::ConfigInputSource"),
        topicCase<mm::IService::ConfigAssignmentInputSource>(mt + "IService::ConfigAssignmentInputSource"),
        topicCase<mm::IService::ConfigSlavedDevice>(mt + "IService::ConfigSlavedDevice"),
        topicCase<mm::IService::ConfigLeadingDevice>(mt + "IService::ConfigLeadingDevice"),
        topicCase<mm::IService::CmdMode>(mt + "IService::CmdMode"),
        topicCase<mm::IService::CmdAutoDriftCompensation>(mt + "IService::CmdAutoDriftCompensation"),
        // A trailing bool that is not IsRemoved is data.
        topicCase<mm::IService::CmdManualDriftCompensation>(mt + "IService::CmdManualDriftCompensation"),
        topicCase<mm::IService::CmdAllowExternalDriftCompensation>(mt + "IService::CmdAllowExternalDriftCompensation"),
        topicCase<mm::IService::NotifyAssignment>(mt + "IService::NotifyAssignment"),
        topicCase<mm::IClient::ReportMountSettings>(mt + "IClient::ReportMountSettings"),
        topicCase<mm::IClient::ReportMountStatus>(mt + "IClient::ReportMountStatus", actor),
        topicCase<mm::IClient::ReportAssignmentPosition>(mt + "IClient::ReportAssignmentPosition"),
        topicCase<mm::IClient::ReportAssignmentVelocity>(mt + "IClient::ReportAssignmentVelocity"),
        // Notifications: one instance per key id, whoever sends it.
        topicCase<cf::IService::NotifyCoordinateTransformation>(cfn + "IService::NotifyCoordinateTransformation", {"KeyId"}),
        topicCase<cf::IService::NotifyPosition>(cfn + "IService::NotifyPosition", {"KeyId"}),
        topicCase<cf::IService::NotifyAttitude>(cfn + "IService::NotifyAttitude", {"KeyId"}),
        topicCase<cf::IService::NotifyLinearVelocity>(cfn + "IService::NotifyLinearVelocity", {"KeyId"}),
        topicCase<cf::IService::NotifyAngularVelocity>(cfn + "IService::NotifyAngularVelocity", {"KeyId"}),
        topicCase<cf::IClient::ReportCoordinateFrameSettings>(cfn + "IClient::ReportCoordinateFrameSettings"),
        topicCase<cf::IClient::ReportCoordinateFrameStatus>(cfn + "IClient::ReportCoordinateFrameStatus", actor),
        topicCase<cf::IClient::ReportCoordinateTransformations>(cfn + "IClient::ReportCoordinateTransformations",
                                                               actorAndId),
        topicCase<cf::IClient::ReportPositions>(cfn + "IClient::ReportPositions", actorAndId),
        topicCase<cf::IClient::ReportAttitudes>(cfn + "IClient::ReportAttitudes", actorAndId),
        topicCase<cf::IClient::ReportLinearVelocities>(cfn + "IClient::ReportLinearVelocities", actorAndId),
        topicCase<cf::IClient::ReportAngularVelocities>(cfn + "IClient::ReportAngularVelocities", actorAndId),
        topicCase<cf::IClient::ReportLinearAccelerations>(cfn + "IClient::ReportLinearAccelerations", actorAndId),
        topicCase<cf::IClient::ReportAngularAccelerations>(cfn + "IClient::ReportAngularAccelerations", actorAndId),
        topicCase<ac::IService::CmdIsActuationAlive>(u + "IService::CmdIsActuationAlive"),
        topicCase<ac::IService::ConfigActuationComponentReference>(u + "IService::ConfigActuationComponentReference",
                                                                  actorAndId),
        topicCase<ac::IService::NotifyActuationComponentCommand>(u + "IService::NotifyActuationComponentCommand",
                                                                {"KeyId"}),
        topicCase<ac::IClient::ReportActuationCtrlSettings>(u + "IClient::ReportActuationCtrlSettings"),
        topicCase<ac::IClient::ReportActuationComponentStatus>(u + "IClient::ReportActuationComponentStatus",
                                                              actorAndId),
        topicCase<mp::IClient::ReportManipulatorSettings>(n + "IClient::ReportManipulatorSettings"),
        topicCase<mp::IClient::ReportManipulatorStatus>(n + "IClient::ReportManipulatorStatus", actor),
        // The link id names the link and is no key.
        topicCase<mp::IClient::ReportLinkStatus>(n + "IClient::ReportLinkStatus"),
        topicCase<hmiAppCtrl::IService::ConfigView>(hmiAppCtrlPrefix + "IService::ConfigView", {"pelmo_sending_actor", "KeyViewId"}),
        topicCase<hmiAppCtrl::IService::CmdActivateView>(hmiAppCtrlPrefix + "IService::CmdActivateView"),
        topicCase<hmiAppCtrl::IService::CmdRegisterApp>(hmiAppCtrlPrefix + "IService::CmdRegisterApp"),
        topicCase<hmiAppCtrl::IService::CmdInstallApp>(hmiAppCtrlPrefix + "IService::CmdInstallApp"),
        topicCase<hmiAppCtrl::IService::CmdRunApp>(hmiAppCtrlPrefix + "IService::CmdRunApp"),
        topicCase<hmiAppCtrl::IService::CmdSwitchToApp>(hmiAppCtrlPrefix + "IService::CmdSwitchToApp"),
        topicCase<hmiAppCtrl::IService::CmdTerminateApp>(hmiAppCtrlPrefix + "IService::CmdTerminateApp"),
        topicCase<hmiAppCtrl::IService::CmdUninstallApp>(hmiAppCtrlPrefix + "IService::CmdUninstallApp"),
        topicCase<hmiAppCtrl::IService::CmdUnregisterApp>(hmiAppCtrlPrefix + "IService::CmdUnregisterApp"),
        topicCase<hmiAppCtrl::IService::CmdActivateContext>(hmiAppCtrlPrefix + "IService::CmdActivateContext"),
        topicCase<hmiAppCtrl::IClient::ReportView>(hmiAppCtrlPrefix + "IClient::ReportView", {"pelmo_sending_actor", "KeyViewId"}),
        topicCase<hmiAppCtrl::IClient::ReportManagedApps>(hmiAppCtrlPrefix + "IClient::ReportManagedApps"),
        topicCase<hmiAppCtrl::IClient::ReportAppState>(hmiAppCtrlPrefix + "IClient::ReportAppState", {"pelmo_sending_actor", "KeyAppId"}),
        topicCase<hmiAppCtrl::IClient::ReportActiveContexts>(hmiAppCtrlPrefix + "IClient::ReportActiveContexts"),
        topicCase<hidJoystick::IService::CmdIsJoystickAlive>(hidJoystickPrefix + "IService::CmdIsJoystickAlive"),
        topicCase<hidJoystick::IService::ConfigJoystickCurve>(hidJoystickPrefix + "IService::ConfigJoystickCurve", {"pelmo_sending_actor", "KeyAxisIndex"}),
        topicCase<hidJoystick::IClient::EventButton>(hidJoystickPrefix + "IClient::EventButton"),
        topicCase<hidJoystick::IClient::EventIncrement>(hidJoystickPrefix + "IClient::EventIncrement"),
        topicCase<hidJoystick::IClient::ReportJoystickSettings>(hidJoystickPrefix + "IClient::ReportJoystickSettings"),
        topicCase<hidJoystick::IClient::ReportAxis>(hidJoystickPrefix + "IClient::ReportAxis", {"pelmo_sending_actor", "KeyAxisIndex"}),
        // The descriptor lists keys in member-id order, and this key's hashed id is the lower.
        topicCase<hidJoystick::IClient::ReportInputValue>(hidJoystickPrefix + "IClient::ReportInputValue", {"KeyValueInputIndex", "pelmo_sending_actor"}),
        topicCase<hidJoystick::IClient::ReportMenuStatus>(hidJoystickPrefix + "IClient::ReportMenuStatus", {"pelmo_sending_actor", "KeyMenuIndex"}),
        topicCase<hidJoystick::IClient::ReportJoystickCurve>(hidJoystickPrefix + "IClient::ReportJoystickCurve", {"pelmo_sending_actor", "KeyAxisIndex"}),
        topicCase<hidDisplay::IService::ConfigAxisLabel>(hidDisplayPrefix + "IService::ConfigAxisLabel", {"pelmo_sending_actor", "KeyAxisIndex"}),
        topicCase<hidDisplay::IService::ConfigStatusLed>(hidDisplayPrefix + "IService::ConfigStatusLed", {"pelmo_sending_actor", "KeyLedIndex"}),
        topicCase<hidDisplay::IService::ConfigBackgroundIllumination>(hidDisplayPrefix + "IService::ConfigBackgroundIllumination"),
        topicCase<hidDisplay::IService::ConfigBlackoutMode>(hidDisplayPrefix + "IService::ConfigBlackoutMode"),
        topicCase<hidDisplay::IService::ConfigButtonLabel>(hidDisplayPrefix + "IService::ConfigButtonLabel", {"pelmo_sending_actor", "KeyButtonIndex"}),
        // The descriptor lists keys in member-id order, and this key's hashed id is the lower.
        topicCase<hidDisplay::IService::ConfigValueInput>(hidDisplayPrefix + "IService::ConfigValueInput", {"KeyValueInputIndex", "pelmo_sending_actor"}),
        topicCase<hidDisplay::IService::ConfigMenuLabel>(hidDisplayPrefix + "IService::ConfigMenuLabel", {"pelmo_sending_actor", "KeyMenuIndex"}),
        topicCase<hidDisplay::IService::CmdSelectButton>(hidDisplayPrefix + "IService::CmdSelectButton"),
        topicCase<hidDisplay::IClient::ReportHidInfo>(hidDisplayPrefix + "IClient::ReportHidInfo"),
        topicCase<hidManager::IService::CmdIsHidManagerAlive>(hidManagerPrefix + "IService::CmdIsHidManagerAlive"),
        topicCase<hidManager::IService::ConfigHidAssignment>(hidManagerPrefix + "IService::ConfigHidAssignment", {"pelmo_sending_actor", "KeyAppName"}),
        topicCase<hidManager::IClient::ReportHidAssignment>(hidManagerPrefix + "IClient::ReportHidAssignment", {"pelmo_sending_actor", "KeyAppName"}),
        topicCase<hidCoordInput::IService::CmdIsCoordInputAlive>(hidCoordInputPrefix + "IService::CmdIsCoordInputAlive"),
        topicCase<hidCoordInput::IClient::ReportCoordInputSettings>(hidCoordInputPrefix + "IClient::ReportCoordInputSettings"),
        topicCase<hidCoordInput::IClient::EventClick>(hidCoordInputPrefix + "IClient::EventClick"),
        // One cursor-position instance per sending actor.
        topicCase<hidCoordInput::IClient::ReportCursorPosition>(hidCoordInputPrefix + "IClient::ReportCursorPosition", actor),
        topicCase<videoObjectExport::IService::ConfigRecorderExport>(videoObjectExportPrefix +
                                                                     "IService::ConfigRecorderExport"),
        topicCase<videoObjectExport::IClient::ReportVideoObjectSettings>(videoObjectExportPrefix +
                                                                         "IClient::ReportVideoObjectSettings"),
        topicCase<videoObjectExport::IClient::ReportMountPosition>(videoObjectExportPrefix +
                                                                   "IClient::ReportMountPosition",
                                                               {"pelmo_sending_actor", "KeyMountName"}),
        topicCase<videoObjectExport::IClient::ReportCameraZoomFovRegion>(videoObjectExportPrefix +
                                                                         "IClient::ReportCameraZoomFovRegion"),
        topicCase<videoObjectExport::IClient::ReportMarkerObject>(videoObjectExportPrefix +
                                                                  "IClient::ReportMarkerObject", actorAndId),
        topicCase<videoObjectExport::IClient::ReportKinematicData>(videoObjectExportPrefix +
                                                                   "IClient::ReportKinematicData"),
        topicCase<recordingCtrl::IService::CmdStartRecording>(recordingCtrlPrefix + "IService::CmdStartRecording"),
        topicCase<recordingCtrl::IService::CmdCaptureVideoCutout>(recordingCtrlPrefix +
                                                                  "IService::CmdCaptureVideoCutout"),
        topicCase<recordingCtrl::IService::CmdStopRecording>(recordingCtrlPrefix + "IService::CmdStopRecording"),
        topicCase<recordingCtrl::IService::CmdRemoveVideoCutout>(recordingCtrlPrefix +
                                                                 "IService::CmdRemoveVideoCutout"),
        topicCase<recordingCtrl::IService::CmdRemoveAllVideoCutouts>(recordingCtrlPrefix +
                                                                     "IService::CmdRemoveAllVideoCutouts"),
        topicCase<recordingCtrl::IService::CmdCaptureImage>(recordingCtrlPrefix + "IService::CmdCaptureImage"),
        topicCase<recordingCtrl::IClient::ReportRecordingSettings>(recordingCtrlPrefix +
                                                                   "IClient::ReportRecordingSettings"),
        topicCase<recordingCtrl::IClient::ReportRecordingStatus>(recordingCtrlPrefix + "IClient::ReportRecordingStatus",
                                                                 actor),
        topicCase<replayCtrl::IService::CmdStartReplay>(replayCtrlPrefix + "IService::CmdStartReplay"),
        topicCase<replayCtrl::IService::CmdLoopReplay>(replayCtrlPrefix + "IService::CmdLoopReplay"),
        topicCase<replayCtrl::IService::CmdStopReplay>(replayCtrlPrefix + "IService::CmdStopReplay"),
        topicCase<replayCtrl::IService::CmdPauseReplay>(replayCtrlPrefix + "IService::CmdPauseReplay"),
        topicCase<replayCtrl::IService::CmdResumeReplay>(replayCtrlPrefix + "IService::CmdResumeReplay"),
        topicCase<replayCtrl::IService::CmdStepReplay>(replayCtrlPrefix + "IService::CmdStepReplay"),
        topicCase<replayCtrl::IClient::ReportReplaySettings>(replayCtrlPrefix + "IClient::ReportReplaySettings"),
        topicCase<replayCtrl::IClient::ReportReplayStatus>(replayCtrlPrefix + "IClient::ReportReplayStatus", actor),
        topicCase<videoTrackerCommon::IService::CmdLoadParameterSet>(videoTrackerCommonPrefix +
                                                                    "IService::CmdLoadParameterSet"),
        topicCase<videoTrackerCommon::IService::CmdSelectObject>(videoTrackerCommonPrefix + "IService::CmdSelectObject"),
        topicCase<videoTrackerCommon::IService::ConfigVtTrackInfo>(videoTrackerCommonPrefix +
                                                                  "IService::ConfigVtTrackInfo", actorAndId),
        // A number as key member, beside the sending actor.
        topicCase<videoTrackerCommon::IClient::ReportVtProcessingStat>(
            videoTrackerCommonPrefix + "IClient::ReportVtProcessingStat", {"pelmo_sending_actor", "KeyProcChainId"}),
        topicCase<videoTrackerLosCtrl::IService::ConfigHelpRateInputSource>(videoTrackerLosCtrlPrefix +
                                                                           "IService::ConfigHelpRateInputSource"),
        topicCase<videoTrackerLosCtrl::IService::CmdLeadOn>(videoTrackerLosCtrlPrefix + "IService::CmdLeadOn"),
        topicCase<videoTrackerLosCtrl::IService::CmdApdAbsolute>(videoTrackerLosCtrlPrefix + "IService::CmdApdAbsolute"),
        topicCase<videoTrackerLosCtrl::IService::CmdApdByStep>(videoTrackerLosCtrlPrefix + "IService::CmdApdByStep"),
        topicCase<videoTrackerLosCtrl::IService::CmdApdByCenterOffset>(videoTrackerLosCtrlPrefix +
                                                                      "IService::CmdApdByCenterOffset"),
        topicCase<videoTrackerLosCtrl::IService::ConfigAutoLeadOn>(videoTrackerLosCtrlPrefix +
                                                                  "IService::ConfigAutoLeadOn"),
        // Notifications without a key parameter are keyless.
        topicCase<videoTrackerLosCtrl::IService::NotifyMountTrackingState>(videoTrackerLosCtrlPrefix +
                                                                          "IService::NotifyMountTrackingState"),
        topicCase<videoTrackerLosCtrl::IService::NotifyHelpRate>(videoTrackerLosCtrlPrefix + "IService::NotifyHelpRate"),
        topicCase<videoTrackerLosCtrl::IClient::ReportLosCtrlStatus>(videoTrackerLosCtrlPrefix +
                                                                    "IClient::ReportLosCtrlStatus", actor),
        // IsCoasting travels and keys nothing.
        topicCase<videoTrackerLosCtrl::IClient::ReportRate>(videoTrackerLosCtrlPrefix + "IClient::ReportRate", actor),
        topicCase<videoTrackerLosCtrl::IClient::ReportPosError>(videoTrackerLosCtrlPrefix + "IClient::ReportPosError",
                                                               actor),
        topicCase<videoTrackerLosCtrl::IClient::ReportMaxCenteringRate>(videoTrackerLosCtrlPrefix +
                                                                       "IClient::ReportMaxCenteringRate"),
        topicCase<videoTrackerLosCtrl::IClient::ReportApd>(videoTrackerLosCtrlPrefix + "IClient::ReportApd"),
        topicCase<videoTrackerLot::IService::ConfigDefaultGateSizes>(videoTrackerLotPrefix +
                                                                    "IService::ConfigDefaultGateSizes"),
        topicCase<videoTrackerLot::IService::CmdLockOnAtPos>(videoTrackerLotPrefix + "IService::CmdLockOnAtPos"),
        topicCase<videoTrackerLot::IService::CmdLockOnTrack>(videoTrackerLotPrefix + "IService::CmdLockOnTrack"),
        topicCase<videoTrackerLot::IService::CmdManualGateControl>(videoTrackerLotPrefix +
                                                                  "IService::CmdManualGateControl"),
        topicCase<videoTrackerLot::IService::CmdAutoGateControl>(videoTrackerLotPrefix + "IService::CmdAutoGateControl"),
        topicCase<videoTrackerLot::IService::CmdForceCoasting>(videoTrackerLotPrefix + "IService::CmdForceCoasting"),
        topicCase<videoTrackerLot::IClient::ReportLotStatus>(videoTrackerLotPrefix + "IClient::ReportLotStatus", actor),
        topicCase<videoTrackerAtr::IService::ConfigMinMaxObjectSize>(videoTrackerAtrPrefix +
                                                                    "IService::ConfigMinMaxObjectSize"),
        topicCase<videoTrackerAtr::IService::ConfigEnable>(videoTrackerAtrPrefix + "IService::ConfigEnable"),
        topicCase<videoTrackerAtr::IService::CmdTeachIn>(videoTrackerAtrPrefix + "IService::CmdTeachIn"),
        topicCase<videoTrackerAtr::IClient::ReportAtrSettings>(videoTrackerAtrPrefix + "IClient::ReportAtrSettings"),
        topicCase<videoTrackerAtr::IClient::ReportAtrStatus>(videoTrackerAtrPrefix + "IClient::ReportAtrStatus", actor),
        // A request is an instance of its sender, the position id no key; the response is keyless.
        topicCase<objectManager::IService::RequestPosition>(objectManagerPrefix + "IService::RequestPosition", actor),
        topicCase<objectManager::IService::CmdAddUpdatePoint>(objectManagerPrefix + "IService::CmdAddUpdatePoint"),
        topicCase<objectManager::IService::CmdModifyPoint>(objectManagerPrefix + "IService::CmdModifyPoint"),
        topicCase<objectManager::IService::CmdAddUpdateMultiPoint>(objectManagerPrefix +
                                                                   "IService::CmdAddUpdateMultiPoint"),
        topicCase<objectManager::IService::CmdModifyMultiPoint>(objectManagerPrefix + "IService::CmdModifyMultiPoint"),
        topicCase<objectManager::IService::CmdRemove>(objectManagerPrefix + "IService::CmdRemove"),
        topicCase<objectManager::IClient::ReportObjectManagerSettings>(objectManagerPrefix +
                                                                       "IClient::ReportObjectManagerSettings"),
        topicCase<objectManager::IClient::ResponsePosition>(objectManagerPrefix + "IClient::ResponsePosition"),
        // The core lists the keys of a mutable type by member id, and KeyPlatformId's is the lower.
        topicCase<objectManager::IClient::ReportOwnInfo>(objectManagerPrefix + "IClient::ReportOwnInfo",
                                                         {"KeyPlatformId", "pelmo_sending_actor"}),
        topicCase<objectManager::IClient::ReportPoint>(objectManagerPrefix + "IClient::ReportPoint", actorAndId),
        topicCase<objectManager::IClient::ReportMultiPoint>(objectManagerPrefix + "IClient::ReportMultiPoint",
                                                            actorAndId),
        topicCase<objectManager::IClient::ReportCoordinateTransformations>(
            objectManagerPrefix + "IClient::ReportCoordinateTransformations", actor),
        // The object id alone: one instance whichever store sends it.
        topicCase<objectManager::IClient::EventObjectChanged>(objectManagerPrefix + "IClient::EventObjectChanged",
                                                              {"KeyId"}),
        topicCase<missionCtrl::IService::CmdPerformAction>(missionCtrlPrefix + "IService::CmdPerformAction"),
        topicCase<missionCtrl::IService::CmdPerformMission>(missionCtrlPrefix + "IService::CmdPerformMission"),
        topicCase<missionCtrl::IService::CmdAbortMission>(missionCtrlPrefix + "IService::CmdAbortMission"),
        topicCase<missionCtrl::IService::ConfigStoreMission>(missionCtrlPrefix + "IService::ConfigStoreMission",
                                                            {"pelmo_sending_actor", "KeyName"}),
        topicCase<missionCtrl::IService::CmdDeleteMission>(missionCtrlPrefix + "IService::CmdDeleteMission"),
        topicCase<missionCtrl::IClient::ReportMissionCtrlSettings>(missionCtrlPrefix +
                                                                   "IClient::ReportMissionCtrlSettings"),
        topicCase<missionCtrl::IClient::ReportMissionStatus>(missionCtrlPrefix + "IClient::ReportMissionStatus", actor),
        topicCase<missionCtrl::IClient::ReportStoredMission>(missionCtrlPrefix + "IClient::ReportStoredMission",
                                                            {"pelmo_sending_actor", "KeyName"}),
        topicCase<missionCtrl::IClient::ReportMap>(missionCtrlPrefix + "IClient::ReportMap"),
        topicCase<imageProcessing::IService::ConfigInterpolation>(
            imageProcessingPrefix + "IService::ConfigInterpolation"),
        topicCase<imageProcessing::IService::ConfigFrameDrop>(imageProcessingPrefix + "IService::ConfigFrameDrop"),
        topicCase<imageProcessing::IService::ConfigBitrate>(imageProcessingPrefix + "IService::ConfigBitrate"),
        topicCase<imageProcessing::IService::CmdSetRegion>(imageProcessingPrefix + "IService::CmdSetRegion"),
        topicCase<imageProcessing::IService::CmdScale>(imageProcessingPrefix + "IService::CmdScale"),
        topicCase<imageProcessing::IService::CmdRotate>(imageProcessingPrefix + "IService::CmdRotate"),
        topicCase<imageProcessing::IService::CmdFlip>(imageProcessingPrefix + "IService::CmdFlip"),
        topicCase<imageProcessing::IClient::ReportImageProcessingSettings>(
            imageProcessingPrefix + "IClient::ReportImageProcessingSettings"),
        topicCase<imageProcessing::IClient::ReportImageProcessingStatus>(
            imageProcessingPrefix + "IClient::ReportImageProcessingStatus", actor),
        topicCase<imageFusion::IService::ConfigFuseChannels>(imageFusionPrefix + "IService::ConfigFuseChannels"),
        topicCase<imageFusion::IClient::ReportImageFusionSettings>(
            imageFusionPrefix + "IClient::ReportImageFusionSettings"),
        topicCase<imageFusion::IClient::ReportImageFusionStatus>(
            imageFusionPrefix + "IClient::ReportImageFusionStatus", actor),
        topicCase<imageComposer::IService::ConfigViewports>(imageComposerPrefix + "IService::ConfigViewports"),
        topicCase<imageComposer::IClient::ReportImageComposerSettings>(
            imageComposerPrefix + "IClient::ReportImageComposerSettings"),
        // One status instance per service and source channel.
        topicCase<imageComposer::IClient::ReportImageComposerChannelStatus>(
            imageComposerPrefix + "IClient::ReportImageComposerChannelStatus", imageComposerChannelAndActor),
        topicCase<imageComposer::IClient::ReportViewports>(imageComposerPrefix + "IClient::ReportViewports"),
        topicCase<videoManager::IService::CmdFovCoupling>(videoManagerPrefix + "IService::CmdFovCoupling"),
        topicCase<videoManager::IService::ConfigVideoChannel>(videoManagerPrefix + "IService::ConfigVideoChannel"),
        // The reports are named Video..., the values they carry Vm...
        topicCase<videoManager::IClient::ReportVideoSettings>(videoManagerPrefix + "IClient::ReportVideoSettings"),
        topicCase<videoManager::IClient::ReportVideoStatus>(videoManagerPrefix + "IClient::ReportVideoStatus", actor),
        // Both configurations are keyed by the overlay name, as is the status.
        topicCase<overlayCtrl::IService::ConfigEnableOverlay>(
            overlayCtrlPrefix + "IService::ConfigEnableOverlay", overlayCtrlActorAndName),
        topicCase<overlayCtrl::IService::ConfigColourStyle>(
            overlayCtrlPrefix + "IService::ConfigColourStyle", overlayCtrlActorAndName),
        topicCase<overlayCtrl::IClient::ReportOverlayCtrlSettings>(
            overlayCtrlPrefix + "IClient::ReportOverlayCtrlSettings"),
        topicCase<overlayCtrl::IClient::ReportOverlayStatus>(
            overlayCtrlPrefix + "IClient::ReportOverlayStatus", overlayCtrlActorAndName),
        // Events only, all keyless; the service side has no topic.
        topicCase<videoMetadata::IClient::EventRvtMetadata>(videoMetadataPrefix + "IClient::EventRvtMetadata"),
        topicCase<videoMetadata::IClient::EventSecurityMetadata>(videoMetadataPrefix + "IClient::EventSecurityMetadata"),
        topicCase<videoMetadata::IClient::EventSecurityMetadataUniversal>(videoMetadataPrefix +
                                                                          "IClient::EventSecurityMetadataUniversal"),
        topicCase<videoMetadata::IClient::EventUasDatalinkLS>(videoMetadataPrefix + "IClient::EventUasDatalinkLS"),
        topicCase<videoMetadata::IClient::EventVmtiLS>(videoMetadataPrefix + "IClient::EventVmtiLS"),
        topicCase<videoMetadata::IClient::EventVTrackLS>(videoMetadataPrefix + "IClient::EventVTrackLS"),
        topicCase<mountTopics::ConfigMaximumRate>(mountPrefix + "IService::ConfigMaximumRate"),
        topicCase<mountTopics::ConfigInputSource>(mountPrefix + "IService::ConfigInputSource"),
        topicCase<mountTopics::ConfigTgtAssignmentInputSource>(mountPrefix + "IService::ConfigTgtAssignmentInputSource"),
        topicCase<mountTopics::ConfigTgtAssignmentSearchInputSource>(
            mountPrefix + "IService::ConfigTgtAssignmentSearchInputSource"),
        topicCase<mountTopics::ConfigTgtAssignmentSearchPattern>(
            mountPrefix + "IService::ConfigTgtAssignmentSearchPattern"),
        topicCase<mountTopics::ConfigLeadingDevice>(mountPrefix + "IService::ConfigLeadingDevice"),
        topicCase<mountTopics::ConfigSlavedDevice>(mountPrefix + "IService::ConfigSlavedDevice"),
        topicCase<mountTopics::ConfigSlewLimits>(mountPrefix + "IService::ConfigSlewLimits"),
        topicCase<mountTopics::ConfigStorePosition>(mountPrefix + "IService::ConfigStorePosition", actorAndId),
        topicCase<mountTopics::CmdMoveToStoredPosition>(mountPrefix + "IService::CmdMoveToStoredPosition"),
        topicCase<mountTopics::CmdMode>(mountPrefix + "IService::CmdMode"),
        topicCase<mountTopics::CmdTgtAssignmentSearchAction>(mountPrefix + "IService::CmdTgtAssignmentSearchAction"),
        topicCase<mountTopics::CmdAutoDriftCompensation>(mountPrefix + "IService::CmdAutoDriftCompensation"),
        topicCase<mountTopics::CmdManualDriftCompensation>(mountPrefix + "IService::CmdManualDriftCompensation"),
        topicCase<mountTopics::CmdAllowExternalDriftCompensation>(
            mountPrefix + "IService::CmdAllowExternalDriftCompensation"),
        topicCase<mountTopics::CmdHorizontalAiming>(mountPrefix + "IService::CmdHorizontalAiming"),
        topicCase<mountTopics::CmdSetOperationalModeRateAid>(mountPrefix + "IService::CmdSetOperationalModeRateAid"),
        // The input source leads every notification and is no key.
        topicCase<mountTopics::NotifyAngle>(mountPrefix + "IService::NotifyAngle"),
        topicCase<mountTopics::NotifyTgtAssignment>(mountPrefix + "IService::NotifyTgtAssignment"),
        topicCase<mountTopics::NotifyRateRelative>(mountPrefix + "IService::NotifyRateRelative"),
        topicCase<mountTopics::NotifyRateAbsolute>(mountPrefix + "IService::NotifyRateAbsolute"),
        topicCase<mountTopics::NotifyRateScaled>(mountPrefix + "IService::NotifyRateScaled"),
        topicCase<mountReportTopics::ReportMountSettings>(mountPrefix + "IClient::ReportMountSettings"),
        topicCase<mountReportTopics::ReportMountStatus>(mountPrefix + "IClient::ReportMountStatus", actor),
        topicCase<mountReportTopics::ReportMountPosition>(mountPrefix + "IClient::ReportMountPosition"),
        topicCase<mountReportTopics::ReportTgtAssignmentSearchOffset>(
            mountPrefix + "IClient::ReportTgtAssignmentSearchOffset"),
        topicCase<mountReportTopics::ReportTgtAssignmentPosition>(mountPrefix + "IClient::ReportTgtAssignmentPosition"),
        topicCase<mountReportTopics::ReportTgtAssignmentVelocity>(mountPrefix + "IClient::ReportTgtAssignmentVelocity"),
        // The axis id of a command names the axis and is no key: commands are keyless.
        topicCase<mountMaintenanceTopics::IService::CmdSetZeroPosition>(
            mountMaintenancePrefix + "IService::CmdSetZeroPosition"),
        topicCase<mountMaintenanceTopics::IService::CmdSetPosition>(mountMaintenancePrefix + "IService::CmdSetPosition"),
        topicCase<mountMaintenanceTopics::IService::CmdEnableMotor>(mountMaintenancePrefix + "IService::CmdEnableMotor"),
        topicCase<mountMaintenanceTopics::IService::CmdEngageBrake>(mountMaintenancePrefix + "IService::CmdEngageBrake"),
        topicCase<mountMaintenanceTopics::IClient::ReportMountMaintenanceSettings>(
            mountMaintenancePrefix + "IClient::ReportMountMaintenanceSettings"),
        topicCase<mountMaintenanceTopics::IClient::ReportMountMaintenanceAxisStatus>(
            mountMaintenancePrefix + "IClient::ReportMountMaintenanceAxisStatus", {"pelmo_sending_actor", "KeyAxisId"}),
        topicCase<scanCtrlTopics::IService::CmdScanPattern>(scanCtrlPrefix + "IService::CmdScanPattern"),
        topicCase<scanCtrlTopics::IService::CmdScanAction>(scanCtrlPrefix + "IService::CmdScanAction"),
        topicCase<scanCtrlTopics::IService::ConfigStoreScanPattern>(scanCtrlPrefix + "IService::ConfigStoreScanPattern",
                                                                    {"pelmo_sending_actor", "KeyPatternName"}),
        topicCase<scanCtrlTopics::IService::CmdDeleteScanPattern>(scanCtrlPrefix + "IService::CmdDeleteScanPattern"),
        topicCase<scanCtrlTopics::IClient::ReportScanCtrlSettings>(scanCtrlPrefix + "IClient::ReportScanCtrlSettings"),
        topicCase<scanCtrlTopics::IClient::ReportScanCtrlStatus>(scanCtrlPrefix + "IClient::ReportScanCtrlStatus", actor),
        topicCase<scanCtrlTopics::IClient::ReportStoredScanPattern>(scanCtrlPrefix + "IClient::ReportStoredScanPattern",
                                                                    {"pelmo_sending_actor", "KeyPatternName"}),
        topicCase<scanCtrlTopics::IClient::ReportAssignmentSearchOffset>(
            scanCtrlPrefix + "IClient::ReportAssignmentSearchOffset"),
        topicCase<sectorSelectionTopics::IService::CmdSelectSector>(sectorSelectionPrefix + "IService::CmdSelectSector"),
        topicCase<sectorSelectionTopics::IClient::ReportSectorSelectionSettings>(
            sectorSelectionPrefix + "IClient::ReportSectorSelectionSettings"),
        topicCase<sectorSelectionTopics::IClient::ReportSectorDefinitions>(
            sectorSelectionPrefix + "IClient::ReportSectorDefinitions"),
        topicCase<sectorSelectionTopics::IClient::ReportSectorSelectionStatus>(
            sectorSelectionPrefix + "IClient::ReportSectorSelectionStatus", actor),
        // The transfer id of the commands is no key: each command stands alone.
        topicCase<fileTransferTopics::IService::CmdStartFileTransfer>(fileTransferPrefix +
                                                                      "IService::CmdStartFileTransfer"),
        topicCase<fileTransferTopics::IService::CmdCancelFileTransfer>(fileTransferPrefix +
                                                                       "IService::CmdCancelFileTransfer"),
        topicCase<fileTransferTopics::IService::CmdPauseFileTransfer>(fileTransferPrefix +
                                                                      "IService::CmdPauseFileTransfer"),
        topicCase<fileTransferTopics::IService::CmdResumeFileTransfer>(fileTransferPrefix +
                                                                       "IService::CmdResumeFileTransfer"),
        topicCase<fileTransferTopics::IClient::ReportFileTransferStatus>(
            fileTransferPrefix + "IClient::ReportFileTransferStatus", actorAndId),
        topicCase<timeManagerTopics::IService::CmdSetTime>(timeManagerPrefix + "IService::CmdSetTime"),
        topicCase<timeManagerTopics::IService::CmdAdvanceTime>(timeManagerPrefix + "IService::CmdAdvanceTime"),
        topicCase<timeManagerTopics::IService::CmdReverseTime>(timeManagerPrefix + "IService::CmdReverseTime"),
        // A request without parameters is keyed by its requester alone.
        topicCase<timeManagerTopics::IService::RequestTime>(timeManagerPrefix + "IService::RequestTime", actor),
        topicCase<timeManagerTopics::IClient::ReportTime>(timeManagerPrefix + "IClient::ReportTime", actor),
        topicCase<timeManagerTopics::IClient::ResponseTime>(timeManagerPrefix + "IClient::ResponseTime"),
        topicCase<alertTopics::IService::CmdRaiseAlarm>(alertPrefix + "IService::CmdRaiseAlarm"),
        topicCase<alertTopics::IService::CmdResolveAlarm>(alertPrefix + "IService::CmdResolveAlarm"),
        topicCase<alertTopics::IService::CmdAcknowledgeAlarm>(alertPrefix + "IService::CmdAcknowledgeAlarm"),
        topicCase<alertTopics::IService::CmdOverrideAlarmCondition>(alertPrefix + "IService::CmdOverrideAlarmCondition"),
        topicCase<alertTopics::IService::CmdUnoverrideAlarmCondition>(
            alertPrefix + "IService::CmdUnoverrideAlarmCondition"),
        topicCase<alertTopics::IService::CmdClearAlarm>(alertPrefix + "IService::CmdClearAlarm"),
        topicCase<alertTopics::IService::CmdRaiseThreatAlert>(alertPrefix + "IService::CmdRaiseThreatAlert"),
        topicCase<alertTopics::IService::CmdCancelThreatAlert>(alertPrefix + "IService::CmdCancelThreatAlert"),
        topicCase<alertTopics::IClient::ReportAlertSettings>(alertPrefix + "IClient::ReportAlertSettings"),
        topicCase<alertTopics::IClient::ReportAlertStatus>(alertPrefix + "IClient::ReportAlertStatus", actor),
        topicCase<alertTopics::IClient::ReportAlarmLog>(alertPrefix + "IClient::ReportAlarmLog",
                                                        {"pelmo_sending_actor", "KeyAlarmId"}),
        topicCase<alertTopics::IClient::ReportAlarmAnnunciation>(alertPrefix + "IClient::ReportAlarmAnnunciation",
                                                                 {"pelmo_sending_actor", "KeyCrewRole"}),
        topicCase<alertTopics::IClient::ReportThreatLog>(alertPrefix + "IClient::ReportThreatLog",
                                                         {"pelmo_sending_actor", "KeyThreatId"}),
        topicCase<alertTopics::IClient::ReportThreatAnnunciation>(alertPrefix + "IClient::ReportThreatAnnunciation",
                                                                  actor),
        // The id of an entry to delete is no key: commands are keyless.
        topicCase<errorMemoryTopics::IService::CmdCreateEntry>(errorMemoryPrefix + "IService::CmdCreateEntry"),
        topicCase<errorMemoryTopics::IService::CmdDeleteEntry>(errorMemoryPrefix + "IService::CmdDeleteEntry"),
        topicCase<errorMemoryTopics::IService::CmdDeleteAll>(errorMemoryPrefix + "IService::CmdDeleteAll"),
        topicCase<errorMemoryTopics::IClient::ReportEntry>(errorMemoryPrefix + "IClient::ReportEntry", actorAndId),
        topicCase<loggingTopics::IService::CmdSetLogSettings>(loggingPrefix + "IService::CmdSetLogSettings"),
        topicCase<loggingTopics::IService::RequestLogMessages>(loggingPrefix + "IService::RequestLogMessages", actor),
        topicCase<loggingTopics::IClient::EventLogMessages>(loggingPrefix + "IClient::EventLogMessages"),
        topicCase<loggingTopics::IClient::ReportLogSettings>(loggingPrefix + "IClient::ReportLogSettings", actor),
        topicCase<loggingTopics::IClient::ResponseLogMessages>(loggingPrefix + "IClient::ResponseLogMessages"),
        topicCase<watchdogTopics::IService::ConfigWatch>(watchdogPrefix + "IService::ConfigWatch", watchdogActorAndPair),
        // Settings without IsRemoved: one keyless instance, though a report.
        topicCase<watchdogTopics::IClient::ReportWatchdogSettings>(watchdogPrefix + "IClient::ReportWatchdogSettings"),
        topicCase<watchdogTopics::IClient::ReportWatchStatus>(watchdogPrefix + "IClient::ReportWatchStatus",
                                                              watchdogActorAndPair),
    };
    // Inside the loop c is the current row and hides the camera prefix of the same name declared
    // above. A check that needs that prefix cannot be written here without renaming one of them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedName);
        // One side is a C string and the other a std::string, so the characters are compared. With
        // two C strings this macro would compare addresses.
        EXPECT_EQ(c.typeName, c.expectedName);
        // The name stored in the descriptor is a second source beside the traits. Both sides are C
        // strings here, hence the string form of the check. If the two names differed, code
        // relying on the traits and peers reading the wire would disagree about the type.
        EXPECT_STREQ(c.descriptor->m_typename, c.expectedName.c_str());
        Names keys;
        // A topic without keys has a count of zero, so the loop body is skipped, the key table is
        // not touched, and the list stays empty like the default expectation. The index hides the
        // kinematic chain prefix of the same name.
        for (uint32_t k = 0; k < c.descriptor->m_nkeys; ++k) {
            keys.emplace_back(c.descriptor->m_keys[k].m_name);
        }
        // Compares names and order together. Sorting either side would make rows easier to write,
        // but would no longer show when the order in the descriptor changes.
        EXPECT_EQ(keys, c.expectedKeys);
    }
}

namespace {

// One call on an interface object that overrides nothing, with the two log lines it must cause: a
// trace line with the arguments and a warning with the qualified name.
struct DefaultBodyCase {
    // The lambdas capture by reference, so the interface objects and sample values of the test
    // must still exist when the loop runs the call.
    std::function<void()> call;
    std::string warning;   // the qualified operation name in the warning
    std::string traceTail; // how the trace line of the call ends
};

// Builds the complete warning line, so that the check can compare it exactly and not search for a
// part. For "M_Gun::IService::CmdSetFireMode" the name stands between "called: " and the full
// stop. The space at the end belongs to the line and must stay.
std::string warningOf(const std::string& qualified)
{
    return "default implementation called: " + qualified + ". Forgot to override this method? ";
}

}  // namespace

// An operation left alone runs the body of the module that declares it: an inherited one
// warns with the base module's name, also when reached through a derived interface.
TEST(ModuleTables, DefaultBodiesWarnWithTheDeclaringModule)
{
    // Plain interface objects, made without a session, so a call goes straight to the default
    // body. The gun objects serve for its own operations and for inherited ones: gunService.CmdArm
    // must warn with M_Effector, gunService.CmdSetFireMode with M_Gun.
    M_Gun::IService gunService;
    M_Gun::IClient gunClient;
    // Calls CmdArm with true where the gun calls it with false. The two rows expect the same
    // warning and differ just in the traced argument, which shows that the base and the derived
    // object run the same body.
    M_Effector::IService effectorService;
    // Has two bases and covers an operation from one of them and one of its own. The client object
    // below adds a report from the second base, so each of the two bases is reached through the
    // launcher.
    M_MissileLauncher::IService launcherService;
    M_MissileLauncher::IClient launcherClient;

    // These rows also fix how numbers print: with six significant digits, as streams do by
    // default. Thus 0.1234567 becomes 0.123457 and -2.5e6 becomes -2.5e+06, while 288.15 is
    // printed unchanged.
    M_FireCtrl::IService fireCtrlService;
    // Used for the airburst report, whose record has a whole number, a list and a double. The
    // speed 900.0 prints as 900, without decimals.
    M_FireCtrl::IClient fireCtrlClient;
    // Covers a call without parameters, whose trace ends right after the closing bracket with two
    // spaces, and a property with just its DoubleValue set, whose unset access mode prints as
    // Type::Undefined.
    M_Device::IService deviceService;
    M_Device::IClient deviceClient;
    // Just the report side is exercised, with the routine status and the status of one test. Both
    // have a key with a name of its own, and the label printed is that key's name.
    M_BuiltInTest::IClient bitClient;
    M_BuiltInTestCtrl::IService bitCtrlService;
    M_BuiltInTestCtrl::IClient bitCtrlClient;
    // A status with an error code and a description, but no additional info, so filled and empty
    // members occur in one record. It is used directly in a report and again inside the historical
    // record below.
    const M_BuiltInTest::BitStatusType fatal("r", M_BuiltInTest::TestResult::Fatal_Error, {7u}, "bus", {});
    // Has to be kept in step with the value above. An optional number prints in brackets, [7], a
    // text without them, and an enumeration with the prefix Type::.
    const std::string fatalText = "[RoutineName: r, Result: Type::Fatal_Error, ErrorCode: [7], "
                                  "ErrorCodeDescription: bus, AdditionalInfo: []]";
    // The index is 2^32 - 1, the largest unsigned 32-bit number. If it were printed as signed it
    // would appear as -1 and the row would fail. The empty filter expression covers a text with
    // nothing behind its label.
    const M_BuiltInTestCtrl::HistoricalBitRecordParamsType params("log", 4294967295u, "");
    const std::string paramsText = "[RecordListId: log, IndexOfFirstRecord: 4294967295, FilterExpression: ]";
    // Nests the status from above, so a change to that status has to be reflected in a single
    // text. The response row passes the record twice to show the separator between list elements.
    const M_BuiltInTestCtrl::BitRecordType record("a", fatal, M_Common::TimeType(5, 6));
    // Composed from the text of the nested status. The seconds and nanoseconds 5 and 6 differ, so
    // exchanging the two would show.
    const std::string recordText = "[RecordName: a, Status: " + fatalText + ", Timestamp: [Seconds: 5, Nanoseconds: 6]]";

    // Passes a default signal description, which shows the nested records and the enumerations at
    // their defaults: demodulation Type::FM and thresholding Type::Manual.
    M_SignalProcessing::IService signalProcessingService;
    M_SignalProcessing::IClient signalProcessingClient;
    // The three numbers 7, 8 and 9 of the test setup are all different, so a trace that printed an
    // argument under the wrong label would fail. The control mode 4294967295 shows that the code
    // is printed unsigned.
    M_SignalGenerator::IService signalGeneratorService;
    // Sends a list of doubles. The values 1.5 and 2.0 print as "[1.5 , 2 ]", with a space after
    // each element, and that spacing belongs to the list form of the trace line.
    M_SignalGenerator::IClient signalGeneratorClient;
    // Covers the parameterless read and a write with data. The bytes of that data print as
    // characters and not as numbers.
    M_GenericInputOutput::IService inputOutputService;
    M_GenericInputOutput::IClient inputOutputClient;
    M_AnalogueIo::IService analogueService;
    // Passes one default corridor and no signal. The first prints as a list with one empty-looking
    // element, the second as "[]", so the two cases stay distinguishable in the trace.
    M_AnalogueIo::IClient analogueClient;
    M_GenericInputOutput::InputOutputData ok;
    // Two characters that print as "[O, K]". Lists inside a record separate their elements with a
    // comma and a space and add nothing after the last, unlike a list passed directly as a
    // parameter.
    ok.Data = {'O', 'K'};
    // The required state is passed at its defaults, where AllowedView prints as Type::Free_Choice.
    // Just this enumeration is not optional there, so it has a value where its neighbours print
    // empty brackets.
    M_TerminalCtrl::IService terminalService;
    M_TerminalCtrl::IClient terminalClient;
    M_Dialogue::IService dialogueService;
    // One event row passes an empty text and an empty list. The line then shows two spaces after
    // "Text ==", one from the label and one that ends the value, and the expected string has to
    // keep both.
    M_Dialogue::IClient dialogueClient;
    M_LanguageManager::IService languageService;
    // Translations arrive as a list of records, so the outer brackets belong to the list and the
    // inner ones to each record. The settings row shows the same kind of member empty.
    M_LanguageManager::IClient languageClient;
    M_Auth::IService authService;
    // Used once with a login event and twice with a status: a default one that is being removed
    // and one with a filled identity.
    M_Auth::IClient authClient;

    // Its rows pick one operation for each kind of parameter: enumerations, a double, small and
    // negative integers, texts, a pixel region and none at all. ConfigHdrMode gets -1 and
    // ConfigPredefinedZoomFov gets 65535, so both signedness cases are visible.
    M_Camera::IService cameraService;
    M_Camera::IClient cameraClient;
    M_CameraManager::IService managerService;
    // Receives the same camera values as the camera client, but with a KeyId in front. The
    // expected warnings name M_CameraManager, so equal operation names in the two modules must not
    // end up in the same body.
    M_CameraManager::IClient managerClient;
    // Every one of the 41 members, in declaration order, the first without a separator.
    const std::string defaultStatusText =
        "[OperationStatus: [Mode: [], PermittedModeTransitionList: [], SubmodeList: [], Faults: []], "
        "IsAutoFocusEnabled: [], IsAutoFocusChangeInProgress: 0, FocusLevel: [], IsFocusLevelChangeInProgress: 0, "
        "IsFocusEngineRunning: [], IsFocusEngineChangeInProgress: 0, "
        "ZoomState: [Level: 0, Fov: [Offset: [Azimuth: 0, Elevation: 0], Size: [Width: 0, Height: 0]]], "
        "IsDigitalZoomEnabled: [], IsDigitalZoomChangeInProgress: 0, IsZoomLevelChangeInProgress: 0, "
        "PredefinedZoomFov: [], IsPredefinedZoomFovChangeInProgress: 0, IsZoomFovRegionChangeInProgress: 0, "
        "IsZoomEngineRunning: [], IsZoomEngineChangeInProgress: 0, IsAutoBrightnessEnabled: [], BrightnessLevel: [], "
        "IsAutoContrastEnabled: [], ContrastLevel: [], PolarityHotIs: [], IsEconomyModeEnabled: [], "
        "IsCoolerEnabled: [], Temperature: [], IsCommunicationActive: 0, IsAutoGainEnabled: [], GainLevel: [], "
        "IsAutoExposureEnabled: [], ShutterSpeedPerSec: [], Aperture: [], IsExternalTriggerModeEnabled: [], "
        "IsGrabbingRunning: [], RegionOfInterest: [], CoolerOperatingHoursCountTotal: [], "
        "ElectronicOperatingHoursCountTotal: [], SensorResolution: [], IsFalseColorEnabled: [], "
        "IsInfraredDynamicModeEnabled: [], HdrMode: 0, FalseColorAlgorithmName: , Preset: ]";
    // Just two members are changed from their defaults, so the long expected text shows both
    // kinds. The value is passed to three rows by reference and must not be modified between them.
    M_Camera::CameraSettingsType settings;
    // The negative vertical position shows that positions are signed, and the four different
    // numbers would reveal exchanged width, height or offsets.
    settings.RenderSettings = {M_Camera::RenderSettingsType(640, 480, 0, -1)};
    settings.IsHdrSupported = true;
    // One flag in the whole text is 1, IsHdrSupported. A label shifted against its member would
    // put the 1 in another place.
    const std::string settingsText =
        "[ZoomStateList: [], FocusStepSize: 0, BrightnessStepSize: 0, ContrastStepSize: 0, GainStepSize: 0, "
        "AlphaBlendingStepSize: 0, AvailableApertures: [], IsAutoFocusSupported: 0, IsFocusSupported: 0, "
        "IsFocusEngineSupported: 0, IsDigitalZoomSupported: 0, IsZoomSupported: 0, IsZoomEngineSupported: 0, "
        "IsAutoBrightnessSupported: 0, IsBrightnessSupported: 0, IsAutoContrastSupported: 0, "
        "IsContrastSupported: 0, IsPolaritySupported: 0, "
        "SupportedHotColors: [IsWhiteSupported: 0, IsBlackSupported: 0, IsRedSupported: 0], "
        "IsEconomyModeSupported: 0, IsCoolerSupported: 0, IsAutoGainSupported: 0, IsGainSupported: 0, "
        "IsExposureSupported: 0, IsAutoExposureSupported: 0, IsSetApertureSupported: 0, "
        "IsExternalTriggerModeSupported: 0, IsGrabbingSupported: 0, IsRegionOfInterestSupported: 0, "
        "IsCalibrateNucSupported: 0, IsAbortCalibrateNucSupported: 0, IsFalseColorSupported: 0, "
        "SupportedFalseColorAlgorithms: [], IsOperationModeSupported: 0, IsAlphaBlendingSupported: 0, "
        "IsInfraredDynamicModeSupported: 0, IsFreezeImageSupported: 0, IsHdrSupported: 1, "
        "SupportedCameraPresets: [], "
        "RenderSettings: [[renderWidth: 640, renderHeight: 480, renderPosX: 0, renderPosY: -1]], Position: [], "
        "Rotation: [], AdditionalInfo: []]";
    // Three of the six members are filled and the rest left empty. The event row sends this record
    // together with a default one, so filled and empty records stand next to each other in one
    // list.
    M_Camera::SafetyCodeType code;
    code.SourceId = {'A'};
    code.DisplayMask = {'z'};
    // The members are set in another order than they print: the buffer comes first in the text
    // although it is set last here. The number prints as 65535, while the two characters before it
    // print as letters.
    code.StartBuffer = {65535};
    const std::string codeText = "[StartBuffer: [65535], SourceId: [A], TimeStamp: [], Checksum: [], "
                                 "DisplayMask: [z], RegionOfInterest: []]";

    // Calls CmdDeleteTracks, which it inherits, beside its own configurations. The inherited call
    // has to warn with M_Sensor and the others with M_LaserRangeFinder.
    M_LaserRangeFinder::IService rangeFinderService;
    M_LaserRangeFinder::IClient rangeFinderClient;
    // A detection with one optional enumeration filled. It is reported through the range finder's
    // client, so the row checks both the nested text and that the inherited report runs the
    // sensor's body.
    M_Sensor::SensorDetectionType designator;
    designator.LwsClassification = {M_Sensor::LwsClassification::Designator};
    // The enumeration in the list prints with its Type:: prefix inside brackets, whereas
    // TypeOfDetection and Identity print as the plain number 0. Changing either form in the type's
    // text output has to be repeated here.
    const std::string designatorText =
        "[TypeOfDetection: 0, Identity: 0, Classification: [], ObjectPositionList: [], ObjectVelocityList: [], "
        "ObjectDimensions: [], RangeMeasurementList: [], AcousticDetection: [], FlashDetection: [], "
        "LwsClassification: [Type::Designator], VideoTrackedObject: [], AdditionalInfo: []]";
    // Calls a kinematic chain operation directly on its own interface. The multi-mount below
    // reaches another operation of the same module through inheritance, and the expected module
    // name is the same in both.
    M_KinematicChain::IService chainService;
    // Belongs to M_MultiMount. The objects for M_Mount are called mountCommands and mountReports
    // further down, and the two modules share operation names such as CmdManualDriftCompensation,
    // so mixing them up would still compile in places but fail on the module name.
    M_MultiMount::IService mountService;
    M_MultiMount::IClient mountClient;
    M_CoordinateFrame::IClient frameClient;
    // The configured reference ends with two flags of opposite value, StorePersistently true and
    // IsRemoved false, so a trace that exchanged them would fail.
    M_ActuationCtrl::IService actuationService;
    // Reaches each of its three bases once: a position notification, a stored rotation and an
    // alive command. None of them may warn with M_Manipulator, which declares no service
    // operation.
    M_Manipulator::IService manipulatorService;
    // The reports cover two of the inherited modules and the manipulator's own.
    // ReportAxisRotations must warn with M_KinematicChain, ReportManipulatorStatus with
    // M_Manipulator.
    M_Manipulator::IClient manipulatorClient;
    M_VideoMetadata::IClient videoMetadataClient;
    // A record whose members are all optional. One is filled below, so that its label can be
    // recognised in a line where the other members print empty brackets.
    M_VideoMetadata::RvtLS videoMetadataRvt;
    videoMetadataRvt.MgrsLatitudeBandandGridSquareSecondValue = {"33U"};
    // Expected text of a default inertia, used within the link status of the manipulator. The link
    // status has this single member, so its text ends with two closing brackets.
    const std::string noInertia = "[GravityCentre: [], Mass: [], InertiaTensor: []]";
    // Its rows pass the default position whose text is captured below, so those captured texts
    // need to be complete before the table is built.
    M_ObjectManager::IService objectManagerService;
    M_ObjectManager::IClient objectManagerClient;
    M_MissionCtrl::IService missionCtrlService;
    M_MissionCtrl::IClient missionCtrlClient;
    // A task with nothing set. It occurs twice in the expectations, within the single action of
    // the stored mission and as the current task of the default status.
    const std::string missionCtrlNoTask = "[EnumeratedValue: [], IntegerValue: [], TextualValue: [], AdditionalInfo: []]";
    // Text of the mission built two lines below: one default action, revision 3, nothing else.
    // Value and text must be changed together, as two rows print this mission, once in a list and
    // once directly.
    const std::string missionCtrlMission = "[Actions: [[Task: " + missionCtrlNoTask + ", Waypoint: []]], Revision: 3, "
                                           "AdditionalInfo: []]";
    // The action list holds one default action and is thus not empty. Its printed form has doubled
    // brackets, the outer pair for the list and the inner pair for the action.
    const M_MissionCtrl::MissionType missionCtrlStored({M_MissionCtrl::CommandedActionType()}, 3, {});
    // The expected text is taken from the type's own stream output instead of being written out.
    // The rows then check that the trace embeds exactly that output, while a change to the format
    // of the position itself does not fail them.
    std::ostringstream position;
    position << M_Common::PositionType();
    // Taken once, before the table is built. Three rows use it: a notified position, a requested
    // one and the one in the response.
    const std::string defaultPosition = position.str();
    // One row runs an application by id and one configures a view with a default description and
    // the removal flag set, which prints both as 0 for the member Enabled and as true for the
    // parameter IsRemoved.
    M_HmiAppCtrl::IService hmiAppCtrlService;
    M_HmiAppCtrl::IClient hmiAppCtrlClient;
    // The axis index is a number that serves as a key and prints like any other number. Index 2
    // and the curve name differ in kind, so exchanged labels would be obvious.
    M_HidJoystick::IService hidJoystickService;
    M_HidJoystick::IClient hidJoystickClient;
    // ConfigMenuLabel ends with two flags, IsEnabled true and IsRemoved false. Their different
    // values tie each one to its label.
    M_HidDisplay::IService hidDisplayService;
    M_HidDisplay::IClient hidDisplayClient;
    M_HidManager::IService hidManagerService;
    // Passes four empty lists in a row. Each prints as "[]" followed by two spaces, so the
    // expected text shows how lists are separated from the next label.
    M_HidManager::IClient hidManagerClient;
    // The alive command has no parameters. Its trace ends with the closing bracket and two spaces,
    // the same as for the other calls without arguments.
    M_HidCoordInput::IService hidCoordInputService;
    M_HidCoordInput::IClient hidCoordInputClient;
    M_VideoObjectExport::IService videoObjectExportService;
    // The mount position has five parameters of four kinds in one call: text, list, two doubles
    // and a flag. The elevation -3.25 can be stored exactly, so its text does not depend on
    // rounding.
    M_VideoObjectExport::IClient videoObjectExportClient;
    // Covers an empty channel list, two times and a call without parameters. The start 10 s and 5
    // ns and the stop 20 s and 0 ns are all different, so exchanged times or fields would show.
    M_RecordingCtrl::IService recordingCtrlService;
    M_RecordingCtrl::IClient recordingCtrlClient;
    M_ReplayCtrl::IService replayCtrlService;
    M_ReplayCtrl::IClient replayCtrlClient;
    // Carries a three-byte token and a one-byte initialisation vector, the other byte members
    // being empty. The start command gets this channel, so its trace line would show the key if
    // the encryption text printed contents.
    const M_RecordingCtrl::VideoChannelType recordingCtrlChannel(
        "c1", "Day", {M_Common::EncryptionType("AES", {'K', 'E', 'Y'}, {}, {1}, {}, {})});
    // Byte members appear as their length, [3 bytes] for the token. As the row compares the text
    // exactly, printing the bytes themselves would fail it.
    const std::string recordingCtrlChannelText =
        "[Id: c1, Name: Day, EncryptionInfo: [[Algorithm: AES, Token: [3 bytes], Aad: [0 bytes], Iv: [1 bytes], "
        "Mac: [0 bytes], Nounce: [0 bytes]]]]";
    // Calls one inherited sensor command and two of its own. CmdSelectObject gets one filled and
    // two empty lists, which fixes the text of optional enumerations passed directly.
    M_VideoTrackerCommon::IService videoTrackerCommonService;
    M_VideoTrackerCommon::IClient videoTrackerCommonClient;
    // CmdApdByStep gets -3 and 2: different numbers with different signs, so neither exchanging
    // the axes nor losing the sign would go unnoticed.
    M_VideoTrackerLosCtrl::IService videoTrackerLosCtrlService;
    // Reports a rate with IsCoasting true and IsRemoved false. Opposite flags make sure that the
    // two neighbouring parameters keep their labels.
    M_VideoTrackerLosCtrl::IClient videoTrackerLosCtrlClient;
    M_VideoTrackerLot::IService videoTrackerLotService;
    M_VideoTrackerLot::IClient videoTrackerLotClient;
    M_VideoTrackerAtr::IService videoTrackerAtrService;
    M_VideoTrackerAtr::IClient videoTrackerAtrClient;
    // The fraction 0.25 is exact in binary and prints without rounding. It is reported for the
    // chain number 4294967295, the largest unsigned 32-bit value, which has to print as such and
    // not as -1.
    const M_VideoTracker::VtProcessingStatType videoTrackerCommonStatistics(0.25, 3u, M_Common::TimeType(5, 6));
    // Filled from the type's own stream operator, like the default position. The format of an
    // angular velocity is thus not fixed by this test, just its place in the trace line.
    std::ostringstream videoTrackerLosCtrlRate;
    videoTrackerLosCtrlRate << M_Common::AngularVelocityType();
    // The lot status has no literal text in this file. The row proves that the report prints the
    // record unchanged between its label and the removal flag.
    std::ostringstream videoTrackerLotStatus;
    videoTrackerLotStatus << M_VideoTracker::LotStatusType();
    M_ImageProcessing::IService imageProcessingService;
    M_ImageProcessing::IClient imageProcessingClient;
    // The region is one part of the expected status text. The parts around it are written out, so
    // the labels next to the region are still compared literally.
    std::ostringstream imageProcessingRegion;
    imageProcessingRegion << M_Common::ImageRegionType();
    // One list element and one flag are set. They stand at the two ends of the record, with three
    // unsupported commands between them that must print 0.
    M_ImageProcessing::ImageProcessingSettingsType imageProcessingSettings;
    imageProcessingSettings.SupportedFrameDropModes = {M_ImageProcessing::FrameDropKind::DropRandomPercentage};
    imageProcessingSettings.IsCmdFlipSupported = true;
    M_ImageFusion::IService imageFusionService;
    // Gets a record that is filled inside the lambda of its row, since no other row needs it.
    M_ImageFusion::IClient imageFusionClient;
    M_ImageComposer::IService imageComposerService;
    M_ImageComposer::IClient imageComposerClient;
    M_ImageComposer::ImageComposerSettingsType imageComposerSettings;
    // The largest 32-bit value, every bit set. It has to print as 4294967295, so the colour code
    // must be treated as unsigned on its way into the text.
    imageComposerSettings.CanvasBackgroundRgbaColorCode = 4294967295u;
    M_VideoManager::IService videoManagerService;
    M_VideoManager::IClient videoManagerClient;
    M_OverlayCtrl::IService overlayCtrlService;
    M_OverlayCtrl::IClient overlayCtrlClient;
    // Takes the default colour style from its stream operator. The row that uses it withdraws the
    // style of overlay "A", so the default style and the removal flag occur together.
    std::ostringstream overlayCtrlStyle;
    overlayCtrlStyle << M_Common::ColourStyleType();
    // The objects of M_Mount, not to be confused with mountService and mountClient of M_MultiMount
    // above. Their rows expect the prefix M_Mount, also for operations that both modules have.
    M_Mount::IService mountCommands;
    M_Mount::IClient mountReports;
    M_MountMaintenance::IService mountMaintenanceCommands;
    // The axis status passes optional values directly. An optional flag that is set then prints as
    // "[1 ]", whereas the plain flag IsRemoved at the end of the same line prints as false.
    M_MountMaintenance::IClient mountMaintenanceReports;
    // Scans with a named pattern and no pattern data, which prints the name and an empty list. The
    // action row covers an enumeration with a longer name.
    M_ScanCtrl::IService scanCtrlCommands;
    M_ScanCtrl::IClient scanCtrlReports;
    // Selects the sectors 4294967295 and 0, the two ends of the unsigned 32-bit range, in that
    // order. The text keeps the order as given.
    M_SectorSelection::IService sectorSelectionCommands;
    M_SectorSelection::IClient sectorSelectionReports;
    M_Alert::IService alertCommands;
    M_Alert::IClient alertReports;
    // Four texts are filled and the description is left empty, so the text form shows both cases.
    // The rows for raising, overriding and no longer overriding an alarm all use it, as do two
    // reports.
    const M_Alert::AlarmConditionInfoType alertCondition("hydraulics", "pump", "pressure", "low", "");
    // The empty description leaves the closing bracket directly after the label and its space.
    // Trimming that space from the literal would break each row that contains it.
    const std::string alertConditionText =
        "[SubsystemName: hydraulics, ComponentName: pump, Measure: pressure, Nature: low, AlarmDescription: ]";
    // The same record with nothing set, used for resolving an alarm and within the default alarm
    // log. Empty texts print without quotes, so just the labels remain.
    const std::string alertEmptyConditionText =
        "[SubsystemName: , ComponentName: , Measure: , Nature: , AlarmDescription: ]";
    // A threat log at its defaults. The object id and the location are optional and print as empty
    // brackets, while the time of detection is a plain member and prints as two zeros.
    const std::string alertEmptyThreatText =
        "[ThreatInfo: [TypeOfThreat: , ThreatStatus: , ThreatDescription: ], ObjectId: [], "
        "LocationAtTimeOfDetection: [], TimeOfDetection: [Seconds: 0, Nanoseconds: 0]]";
    // The settings contain this category three times, for warning, advisory and caution. Sharing
    // the text makes clear that the three have the same type and differ just in their labels.
    const std::string alertNoCategoryText =
        "[Abbreviation: , IsAutoAcknowledged: 0, AutoAcknowledgeTimeout: 0, IsHiddenOnAcknowledge: 0, IsRepeated: 0, "
        "RepeatTimeout: 0, NotifyingTone: [], RelevantCrewRoles: []]";
    // Appears as a reported pattern and nested in the status. The nested scan parameter prints its
    // own brackets even when nothing in it is set, unlike the optional members before it.
    const std::string scanCtrlDefaultPattern =
        "[PositionList: [], GridMotion: [], SearchTime: [], "
        "ScanParameter: [ScanVelocity: [], ScanPointWaitTime: [], ReferenceOffset: []]]";
    M_FileTransfer::IService fileTransferCommands;
    M_FileTransfer::IClient fileTransferReports;
    // The byte members have the lengths 3, 0, 1, 1 and 2. Compared with the recording channel
    // above, the last two are filled as well, so those lengths are covered too.
    const M_FileTransfer::FileTransferInfoType fileTransferInfo(
        "file:///a", "ftp://b", {5u}, {},
        {M_Common::EncryptionType("AES", {'K', 'E', 'Y'}, {}, {1}, {'M'}, {'N', 'O'})}, {});
    // Shows source and target in full, but the encryption members by length only. The same text is
    // expected from the start command and, inside a list, from the status report.
    const std::string fileTransferInfoText =
        "[SourceFileUrl: file:///a, TargetFileUrl: ftp://b, Offset: [5], Size: [], EncryptionInfo: [[Algorithm: AES, "
        "Token: [3 bytes], Aad: [0 bytes], Iv: [1 bytes], Mac: [1 bytes], Nounce: [2 bytes]]], AdditionalInfo: []]";
    M_TimeManager::IService timeManagerCommands;
    M_TimeManager::IClient timeManagerReports;
    // The offset is -60, so the sign must be printed, and the unix time is left out to show an
    // empty member between two filled ones.
    const M_Common::UtcType timeManagerTime({"2026-01-01T00:00:00Z"}, {}, {-60}, {M_Common::TimeType(5, 6)});
    // The time stamp has two pairs of brackets, the outer for the optional member and the inner
    // for the record with seconds and nanoseconds.
    const std::string timeManagerTimeText =
        "[UtcString: [2026-01-01T00:00:00Z], UnixTime: [], UtcOffsetMinutes: [-60], "
        "TimeStamp: [[Seconds: 5, Nanoseconds: 6]]]";
    M_ErrorMemory::IService errorMemoryCommands;
    M_ErrorMemory::IClient errorMemoryReports;
    // At its defaults the error class prints as Type::Undefined but the method as Type::PBIT. A
    // default method therefore reads like a real one in the log and cannot be recognised as unset.
    const std::string errorMemoryDefaultEntry =
        "[Timestamp: [Seconds: 0, Nanoseconds: 0], ErrorCode: , ErrorClass: Type::Undefined, ErrorSource: , "
        "ErrorMethod: Type::PBIT, ShortText: , LongText: ]";
    M_Logging::IService loggingCommands;
    M_Logging::IClient loggingReports;
    // File name and line are set and the optional members between and around them are not, so an
    // argument that slipped by one place would appear under another label.
    const M_Logging::LogMessageType loggingDiskFull(M_Logging::LogLevelKind::Warn, "disk full",
                                                    M_Common::TimeType(100, 5), {}, {"io"}, {}, {}, {42u}, {}, {});
    // The file name prints in brackets as an optional member, the message without them as a plain
    // one. The list row puts this text before that of a default message, whose level prints as
    // Type::Off.
    const std::string loggingDiskFullText =
        "[Level: Type::Warn, Message: disk full, UnixTimestamp: [Seconds: 100, Nanoseconds: 5], FunctionName: [], "
        "FileName: [io], LoggerName: [], ComponentName: [], Line: [42], Id: [], ProcessId: []]";
    // The module shows both list forms with the same two names: passed directly they print as
    // "[Start , Stop ]", inside the settings record as "[Start, Stop]".
    M_Watchdog::IService watchdogCommands;
    M_Watchdog::IClient watchdogReports;
    // The expected tails start with ")  " where possible, which fixes the text of all parameters
    // from the first on. ConfigSaveCurrentFireCtrlValues and ReportPoint give just the end of the
    // line. A flag passed directly prints as true or false, a flag inside a record as 1 or 0. The
    // calls are only stored here, while the expected texts are composed at once, so the streams
    // above have to be filled by now.
    const std::vector<DefaultBodyCase> cases = {
        {[&] { effectorService.CmdArm(true); }, "M_Effector::IService::CmdArm", ")  Enable == true "},
        {[&] { gunService.CmdArm(false); }, "M_Effector::IService::CmdArm", ")  Enable == false "},
        {[&] { effectorService.CmdSetAmmunitionCount("AP", 5); }, "M_Effector::IService::CmdSetAmmunitionCount",
         ")  Ammunition == AP Count == 5 "},
        {[&] { gunService.CmdSetFireMode(M_Gun::FireMode::Burst_Fire); }, "M_Gun::IService::CmdSetFireMode",
         ")  Mode == Type::Burst_Fire "},
        {[&] { gunService.CmdSetFiringDuration(1e-07); }, "M_Gun::IService::CmdSetFiringDuration",
         ")  FiringDuration == 1e-07 "},
        {[&] { gunClient.ReportEffectorTubeStatus("r1", "c2", M_Effector::EffectorTubeStatusType(), true); },
         "M_Effector::IClient::ReportEffectorTubeStatus",
         ")  KeyTubeRowId == r1 KeyTubeColumnId == c2 Status == [StatusCode: 0, Ammunition: , AdditionalInfo: []] "
         "IsRemoved == true "},
        {[&] { gunClient.ReportGunStatus(M_Gun::GunStatusType(), false); }, "M_Gun::IClient::ReportGunStatus",
         ")  Status == [MechanismPosition: Type::Unknown, FiringMode: Type::Unknown, FiringDuration: 0, "
         "BarrelUsageCountTotal: [], IsEndOfBeltOverrideEnabled: 0] IsRemoved == false "},
        {[&] { launcherService.CmdArm(true); }, "M_Effector::IService::CmdArm", ")  Enable == true "},
        {[&] { launcherService.ConfigTrajectory(M_MissileLauncher::TrajectoryKind::High); },
         "M_MissileLauncher::IService::ConfigTrajectory", ")  Trajectory == Type::High "},
        {[&] { launcherClient.ReportBatteryStatus("B1", M_Teleoperation::BatteryStatusType(), false); },
         "M_Teleoperation::IClient::ReportBatteryStatus",
         ")  KeyId == B1 BatteryStatus == [OperationStatus: [Mode: [], PermittedModeTransitionList: [], "
         "SubmodeList: [], Faults: []], Voltage: [], Current: [], TemperatureList: [], ScaledRemainingCharge: [], "
         "RemainingRuntime: []] IsRemoved == false "},
        {[&] { launcherClient.ReportMissileLauncherStatus(M_MissileLauncher::MissileLauncherStatusType(), true); },
         "M_MissileLauncher::IClient::ReportMissileLauncherStatus",
         ")  Status == [PreselectedMissileStation: , Trajectory: [], IsSteerable: 0, SeekerState: [], "
         "MissileState: [], LockQuality: [], IsExternalLoadingAllowed: 0] IsRemoved == true "},

        {[&] { fireCtrlService.CmdSetOperationalModeCantCorrection(true); },
         "M_FireCtrl::IService::CmdSetOperationalModeCantCorrection", ")  Activate == true "},
        {[&] { fireCtrlService.ConfigSetFireCtrlAmmoTemperature({288.15}, false); },
         "M_FireCtrl::IService::ConfigSetFireCtrlAmmoTemperature", ")  AmmoTemperature == [288.15 ]  IsRemoved == false "},
        {[&] { fireCtrlService.ConfigFireCtrlAmbientTemperature({}, true); },
         "M_FireCtrl::IService::ConfigFireCtrlAmbientTemperature", ")  AmbientTemperature == []  IsRemoved == true "},
        {[&] { fireCtrlService.ConfigSetJumpErrorBasic("", 0.1234567, -2.5e6, false); },
         "M_FireCtrl::IService::ConfigSetJumpErrorBasic",
         ")  KeyAmmunition ==  Azimuth == 0.123457 Elevation == -2.5e+06 IsRemoved == false "},
        {[&] { fireCtrlService.ConfigSaveCurrentFireCtrlValues(true, false, false, false, false, false, false, false, true, false); },
         "M_FireCtrl::IService::ConfigSaveCurrentFireCtrlValues",
         "StoreJumpErrorBasic == false StoreRange == true IsRemoved == false "},
        {[&] { fireCtrlClient.ReportAirburstScenarioData("b3", M_FireCtrl::AirburstScenarioType(3, {0.5}, 900.0), false); },
         "M_FireCtrl::IClient::ReportAirburstScenarioData",
         ")  KeyAirburstScenario == b3 AirburstScenario == [NumberOfShots: 3, FuzeTimeSecs: [0.5], MuzzleSpeed: 900] "
         "IsRemoved == false "},

        {[&] { deviceService.CmdIsDeviceAlive(); }, "M_Device::IService::CmdIsDeviceAlive", ")  "},
        {[&] { deviceService.CmdSetValue("gain", M_Common::PropertyType("g", "", {0.5}, {}, {})); },
         "M_Device::IService::CmdSetValue",
         ")  Id == gain Value == [Name: g, StrValue: , DoubleValue: [0.5], LongValue: [], AccessMode: Type::Undefined] "},
        {[&] { deviceClient.ReportDeviceStatus(M_Device::DeviceStatusType(true, {}), true); },
         "M_Device::IClient::ReportDeviceStatus",
         ")  Status == [IsEnabled: 1, OperationStatus: [Mode: [], PermittedModeTransitionList: [], SubmodeList: [], "
         "Faults: []]] IsRemoved == true "},
        {[&] { bitClient.ReportIBitRoutineStatus("r", M_BuiltInTest::IBitRoutineState::Aborted, false); },
         "M_BuiltInTest::IClient::ReportIBitRoutineStatus",
         ")  KeyRoutineName == r RoutineState == Type::Aborted IsRemoved == false "},
        {[&] { bitClient.ReportCBitStatus("c", fatal, true); }, "M_BuiltInTest::IClient::ReportCBitStatus",
         ")  KeyCBitName == c Status == " + fatalText + " IsRemoved == true "},
        {[&] { bitCtrlService.ConfigAllowTest(true); }, "M_BuiltInTestCtrl::IService::ConfigAllowTest",
         ")  IsAllowed == true "},
        {[&] { bitCtrlService.CmdCancelTest(); }, "M_BuiltInTestCtrl::IService::CmdCancelTest", ")  "},
        {[&] { bitCtrlService.RequestHistoricalRecords(params, 65535); },
         "M_BuiltInTestCtrl::IService::RequestHistoricalRecords",
         ")  RecordParams == " + paramsText + " MaxNoRecords == 65535 "},
        {[&] { bitCtrlClient.ResponseHistoricalRecords(params, {record, record}, 2); },
         "M_BuiltInTestCtrl::IClient::ResponseHistoricalRecords",
         ")  RecordParams == " + paramsText + " RecordList == [" + recordText + " , " + recordText +
             " ]  TotalNoFilteredRecords == 2 "},
        {[&] { signalProcessingService.ConfigSoi("s1", M_SignalProcessing::SoiType(), false); },
         "M_SignalProcessing::IService::ConfigSoi",
         ")  KeyId == s1 Soi == [Id: , Frequency: 0, DetectionBandwidth: 0, Demodulation: [Type: Type::FM, "
         "IsAlcActive: []], Thresholding: [Type: Type::Manual, Threshold: [], CorrelatedNoiseFloorOffset: []]] "
         "IsRemoved == false "},
        {[&] { signalProcessingClient.ReportSignalProcessingSettings(M_SignalProcessing::SignalProcessingSettingsType()); },
         "M_SignalProcessing::IClient::ReportSignalProcessingSettings", ")  Settings == [HfComponentList: []] "},
        {[&] { signalGeneratorService.ConfigTestSetup(7, 8, 9, {}); }, "M_SignalGenerator::IService::ConfigTestSetup",
         ")  TestMode == 7 AxisCode == 8 SourceId == 9 SensorIdList == []  "},
        {[&] { signalGeneratorService.ConfigControlMode(4294967295u); },
         "M_SignalGenerator::IService::ConfigControlMode", ")  Mode == 4294967295 "},
        {[&] { signalGeneratorClient.EventSensorOutput({1.5, 2.0}); }, "M_SignalGenerator::IClient::EventSensorOutput",
         ")  Values == [1.5 , 2 ]  "},
        {[&] { inputOutputService.CmdRead(); }, "M_GenericInputOutput::IService::CmdRead", ")  "},
        {[&] { inputOutputService.CmdWriteData(ok); }, "M_GenericInputOutput::IService::CmdWriteData",
         ")  Data == [Data: [O, K], Timestamp: [], AdditionalInfo: []] "},
        {[&] { inputOutputClient.ReportActiveErrors({"e1", "e2"}, true); },
         "M_GenericInputOutput::IClient::ReportActiveErrors", ")  ActiveErrors == [e1 , e2 ]  IsRemoved == true "},
        {[&] { analogueService.NotifySignal("A", M_AnalogueIo::SignalType()); }, "M_AnalogueIo::IService::NotifySignal",
         ")  KeyName == A Signal == [Absolute: [], Scaled: []] "},
        {[&] { analogueClient.ReportSignal("A", {M_AnalogueIo::SignalCorridorType()}, {}, true); },
         "M_AnalogueIo::IClient::ReportSignal",
         ")  KeyName == A Corridor == [[Absolute: [], Scaled: []] ]  Signal == []  IsRemoved == true "},
        {[&] { terminalService.CmdExitMenu(); }, "M_TerminalCtrl::IService::CmdExitMenu", ")  "},
        {[&] { terminalService.CmdSetBlackoutMode(true); }, "M_TerminalCtrl::IService::CmdSetBlackoutMode",
         ")  Enable == true "},
        {[&] { terminalService.ConfigMenuLanguage("de"); }, "M_TerminalCtrl::IService::ConfigMenuLanguage",
         ")  MenuLanguage == de "},
        {[&] { terminalService.ConfigTerminalState(M_TerminalCtrl::TerminalRequiredStateType(), true); },
         "M_TerminalCtrl::IService::ConfigTerminalState",
         ")  State == [BrightnessLevel: [], LightMode: [], VideoChannelName: , AllowedView: Type::Free_Choice, "
         "EnableTracking: [], AimingMarkCenterOffset: [], IsOfflineModeEnabled: [], IsMenuLocked: []] IsRemoved == true "},
        {[&] { terminalClient.ReportTerminalSettings(M_TerminalCtrl::TerminalSettingsType(false, true, false, {"de", "en"})); },
         "M_TerminalCtrl::IClient::ReportTerminalSettings",
         ")  Settings == [IsConfigTerminalStateSupported: 0, IsExitMenuSupported: 1, IsSetBlackoutModeSupported: 0, "
         "SupportedMenuLanguages: [de, en]] "},
        {[&] {
             // The state is built inside the lambda because just this row needs it. It is created
             // when the loop makes the call and is gone afterwards, so it cannot influence another
             // row.
             M_TerminalCtrl::TerminalStateType state;
             // An optional enumeration prints in brackets with its prefix, [Type::Lamp_Test],
             // while the plain AllowedView in the same record prints without brackets.
             state.LightMode = {M_TerminalCtrl::LightMode::Lamp_Test};
             // The language is the last member of the record, so "fr" stands directly before the
             // closing bracket and shows that the text reaches the end of the record.
             state.SelectedMenuLanguage = "fr";
             terminalClient.ReportTerminalState(state, false);
         },
         "M_TerminalCtrl::IClient::ReportTerminalState",
         ")  State == [OperationStatus: [Mode: [], PermittedModeTransitionList: [], SubmodeList: [], Faults: []], "
         "BrightnessLevel: [], LightMode: [Type::Lamp_Test], IsBlackoutModeEnabled: [], VideoChannelName: , "
         "AllowedView: Type::Free_Choice, EnableTracking: [], AimingMarkCenterOffset: [], IsOfflineModeEnabled: [], "
         "IsMenuLocked: [], IsMenuShown: [], SelectedMenuLanguage: fr] IsRemoved == false "},
        {[&] { dialogueService.ConfigLogLevel(M_Dialogue::DialogueCategoryKind::Question); },
         "M_Dialogue::IService::ConfigLogLevel", ")  Level == Type::Question "},
        {[&] { dialogueService.CmdSelectInputChoice("d1", {"yes", "no"}); },
         "M_Dialogue::IService::CmdSelectInputChoice", ")  DialogueId == d1 SelectedInput == [yes , no ]  "},
        {[&] { dialogueService.NotifyTextMessage("hi", {M_Dialogue::DialogueCategoryKind::Warning}); },
         "M_Dialogue::IService::NotifyTextMessage", ")  Text == hi MessageType == [Type::Warning ]  "},
        {[&] { dialogueClient.EventTextMessage("", {}); }, "M_Dialogue::IClient::EventTextMessage",
         ")  Text ==  MessageType == []  "},
        {[&] { dialogueClient.ReportInputChoice("d1", M_Dialogue::InputChoiceType(), false); },
         "M_Dialogue::IClient::ReportInputChoice",
         ")  KeyDialogueId == d1 InputChoice == [Text: , InputSelectionList: [], Category: Type::Off, "
         "InitiatedByClientId: ] IsRemoved == false "},
        {[&] { languageService.ConfigLanguage("turret", "de", false); }, "M_LanguageManager::IService::ConfigLanguage",
         ")  KeySubsystem == turret Language == de IsRemoved == false "},
        {[&] { languageClient.ReportLanguageManagerSettings(M_LanguageManager::LanguageManagerSettingsType()); },
         "M_LanguageManager::IClient::ReportLanguageManagerSettings",
         ")  Settings == [DefaultLanguage: , SupportedLanguages: []] "},
        {[&] { languageClient.ReportLanguageManagerStatus(M_LanguageManager::LanguageManagerStatusType("en"), true); },
         "M_LanguageManager::IClient::ReportLanguageManagerStatus", ")  Status == [SelectedLanguage: en] IsRemoved == true "},
        {[&] { languageClient.ReportTranslations("Fire", {M_LanguageManager::TextType("de", "Feuer")}, false); },
         "M_LanguageManager::IClient::ReportTranslations",
         ")  KeyDefaultLanguageText == Fire Translations == [[Language: de, Text: Feuer] ]  IsRemoved == false "},
        {[&] { authService.CmdLogoutUser("u1"); }, "M_Auth::IService::CmdLogoutUser", ")  KeyUserId == u1 "},
        {[&] {
             // The event combines the result Authenticated with a failure reason. The body just
             // prints what it is given and does not check whether the two fit together, so one
             // call covers both members.
             authClient.EventLogin("u1", M_Auth::LoginEventType(M_Auth::AuthStateKind::Authenticated,
                                                                {M_Auth::FailureReasonType(M_Auth::LoginFailureKind::Locked)}));
         },
         "M_Auth::IClient::EventLogin",
         ")  KeyUserId == u1 LoginEvent == [Result: Type::Authenticated, FailureReason: [[Reason: Type::Locked]]] "},
        {[&] { authClient.ReportAuthStatus("u1", M_Auth::AuthStatusType(), true); }, "M_Auth::IClient::ReportAuthStatus",
         ")  KeyUserId == u1 Status == [State: Type::Unauthenticated, UserIdentity: []] IsRemoved == true "},
        {[&] {
             // The counterpart to the row before it, which reports a default status with an empty
             // identity. Here the identity is filled, and its role list prints in the form for
             // lists inside records, [3, 7].
             authClient.ReportAuthStatus("u2", M_Auth::AuthStatusType(M_Auth::AuthStateKind::Authenticated,
                                                                      {M_Auth::UserIdentityType("Bob", {3u, 7u})}), false);
         },
         "M_Auth::IClient::ReportAuthStatus",
         ")  KeyUserId == u2 Status == [State: Type::Authenticated, UserIdentity: [[Username: Bob, Roles: [3, 7]]]] "
         "IsRemoved == false "},

        {[&] { cameraService.ConfigPolarity(M_Camera::PolarityHotColor::Red); }, "M_Camera::IService::ConfigPolarity",
         ")  HotIs == Type::Red "},
        {[&] { cameraService.ConfigAutoFocus(M_Camera::AutoFocusKind::Infinity); },
         "M_Camera::IService::ConfigAutoFocus", ")  State == Type::Infinity "},
        {[&] { cameraService.CmdStartZoomEngine(M_Camera::ScaleDirection::Decrease); },
         "M_Camera::IService::CmdStartZoomEngine", ")  Direction == Type::Decrease "},
        {[&] { cameraService.ConfigZoomLevel(1e6); }, "M_Camera::IService::ConfigZoomLevel", ")  Level == 1e+06 "},
        {[&] { cameraService.ConfigPredefinedZoomFov(65535); }, "M_Camera::IService::ConfigPredefinedZoomFov",
         ")  PredefinedLevel == 65535 "},
        {[&] { cameraService.ConfigHdrMode(-1); }, "M_Camera::IService::ConfigHdrMode", ")  Mode == -1 "},
        {[&] { cameraService.CmdSetFalseColour(true, "iron"); }, "M_Camera::IService::CmdSetFalseColour",
         ")  Enable == true Name == iron "},
        {[&] { cameraService.ConfigSelectCameraPreset(""); }, "M_Camera::IService::ConfigSelectCameraPreset",
         ")  Name ==  "},
        {[&] { cameraService.CmdSetRegionOfInterest(M_Common::PixelRegionType({-2, 3}, {640, 480})); },
         "M_Camera::IService::CmdSetRegionOfInterest",
         ")  Rectangle == [Offset: [X: -2, Y: 3], Size: [Width: 640, Height: 480]] "},
        {[&] { cameraService.CmdFreezeImage(); }, "M_Camera::IService::CmdFreezeImage", ")  "},
        {[&] { cameraClient.ReportCameraSettings(settings); }, "M_Camera::IClient::ReportCameraSettings",
         ")  Settings == " + settingsText + " "},
        {[&] { cameraClient.ReportCameraStatus(M_Camera::CameraStatusType(), true); },
         "M_Camera::IClient::ReportCameraStatus", ")  Status == " + defaultStatusText + " IsRemoved == true "},
        {[&] { cameraClient.EventSafetyCode({}); }, "M_Camera::IClient::EventSafetyCode", ")  SafetyCodeList == []  "},
        {[&] { cameraClient.EventSafetyCode({code, M_Camera::SafetyCodeType()}); }, "M_Camera::IClient::EventSafetyCode",
         ")  SafetyCodeList == [" + codeText + " , [StartBuffer: [], SourceId: [], TimeStamp: [], Checksum: [], "
         "DisplayMask: [], RegionOfInterest: []] ]  "},
        {[&] { managerService.CmdCreateCamera("cam1", settings); }, "M_CameraManager::IService::CmdCreateCamera",
         ")  KeyId == cam1 CameraSettings == " + settingsText + " "},
        {[&] { managerService.CmdDeleteCamera("cam1"); }, "M_CameraManager::IService::CmdDeleteCamera",
         ")  KeyId == cam1 "},
        {[&] { managerClient.ReportCameraStatus("", M_Camera::CameraStatusType(), true); },
         "M_CameraManager::IClient::ReportCameraStatus",
         ")  KeyId ==  Status == " + defaultStatusText + " IsRemoved == true "},
        {[&] { managerClient.ReportCameraSettings("cam2", settings, false); },
         "M_CameraManager::IClient::ReportCameraSettings",
         ")  KeyId == cam2 Settings == " + settingsText + " IsRemoved == false "},

        {[&] { rangeFinderService.CmdDeleteTracks({}); }, "M_Sensor::IService::CmdDeleteTracks", ")  KeyIdList == []  "},
        {[&] { rangeFinderClient.ReportSensorTrack("t1", designator, true); }, "M_Sensor::IClient::ReportSensorTrack",
         ")  KeyId == t1 Track == " + designatorText + " IsRemoved == true "},
        {[&] { rangeFinderService.ConfigInhibitLaserFiring("c1", false); },
         "M_LaserRangeFinder::IService::ConfigInhibitLaserFiring", ")  KeyComponentId == c1 IsRemoved == false "},
        {[&] { rangeFinderService.ConfigSetFirstOrLastMeasurement(M_LaserRangeFinder::FirstOrLast::Last); },
         "M_LaserRangeFinder::IService::ConfigSetFirstOrLastMeasurement", ")  StrongestMeasurement == Type::Last "},
        {[&] { rangeFinderClient.ReportLrfStatus(M_LaserRangeFinder::LrfStatusType(), false); },
         "M_LaserRangeFinder::IClient::ReportLrfStatus",
         ")  Status == [State: Type::Unknown, UserDefinedMinimumRange: [], UserDefinedMaximumRange: [], "
         "StrongestMeasurement: Type::Undefined, MultiFireFrequency: [], LaserFireCountTotal: [], "
         "FiringInhibitingComponentIds: []] IsRemoved == false "},

        {[&] { chainService.NotifyAxisRotations("src", {}); }, "M_KinematicChain::IService::NotifyAxisRotations",
         ")  InputSourceClientId == src AxisRotations == []  "},
        {[&] { mountService.ConfigStoreAxisRotations("d1", {M_KinematicChain::AxisRotationType()}, true); },
         "M_KinematicChain::IService::ConfigStoreAxisRotations",
         ")  KeyDatasetId == d1 AxisRotations == [[AxisId: , Angle: [], AngleIncrement: [], AbsoluteSpeed: [], "
         "RelativeSpeed: [], AxisControl: []] ]  IsRemoved == true "},
        {[&] { mountService.CmdManualDriftCompensation({}, true); },
         "M_MultiMount::IService::CmdManualDriftCompensation", ")  AxisRotations == []  IsRelative == true "},
        {[&] { mountClient.ReportKinematicChainStatus(M_KinematicChain::KinematicChainStatusType(), false); },
         "M_KinematicChain::IClient::ReportKinematicChainStatus",
         ")  Status == [StoredAxisRotationList: []] IsRemoved == false "},
        {[&] { mountClient.ReportMountSettings(M_MultiMount::MountSettingsType()); },
         "M_MultiMount::IClient::ReportMountSettings",
         ")  Settings == [SupportedOperationStatusList: [], IsCmdModeSupported: 0, IsConfigInputSourceSupported: 0, "
         "IsConfigAssignmentInputSourceSupported: 0, IsCmdAutoDriftCompensationSupported: 0, "
         "IsCmdManualDriftCompensationSupported: 0, IsCmdExternalDriftCompensationAllowedSupported: 0, "
         "OperatingStartTime: [], AdditionalInfo: []] "},
        {[&] { frameClient.ReportPositions("turret", {}, true); }, "M_CoordinateFrame::IClient::ReportPositions",
         ")  KeyId == turret PositionList == []  IsRemoved == true "},
        {[&] { actuationService.ConfigActuationComponentReference("v1", M_ActuationCtrl::ActuationCommandType(), true,
                                                                  false); },
         "M_ActuationCtrl::IService::ConfigActuationComponentReference",
         ")  KeyId == v1 ReferenceState == [OperationModeCommand: [], ScaledCommand: [], AngleCommand: [], "
         "SpeedCommand: [], VoltageCommand: [], PulseWidth: []] StorePersistently == true IsRemoved == false "},
        // Each base of the manipulator runs its own module's body.
        {[&] { manipulatorService.NotifyPosition("p", M_Common::PositionType()); },
         "M_CoordinateFrame::IService::NotifyPosition", ")  KeyId == p Position == " + defaultPosition + " "},
        {[&] { manipulatorService.CmdApplyStoredAxisRotation("d2"); },
         "M_KinematicChain::IService::CmdApplyStoredAxisRotation", ")  DatasetId == d2 "},
        {[&] { manipulatorService.CmdIsActuationAlive(); }, "M_ActuationCtrl::IService::CmdIsActuationAlive", ")  "},
        {[&] { manipulatorClient.ReportAxisRotations({}); }, "M_KinematicChain::IClient::ReportAxisRotations",
         ")  AxisRotations == []  "},
        {[&] { manipulatorClient.ReportActuationComponentStatus("v2", M_ActuationCtrl::ActuationStatusType(), true); },
         "M_ActuationCtrl::IClient::ReportActuationComponentStatus",
         ")  KeyId == v2 Status == [CurrentState: [OperationStatus: [], Scaled: [], Angle: [], Speed: [], Current: [], "
         "PulseWidth: []], ReferenceState: []] IsRemoved == true "},
        {[&] { manipulatorClient.ReportManipulatorStatus(M_Manipulator::ManipulatorStatusType(), true); },
         "M_Manipulator::IClient::ReportManipulatorStatus",
         ")  Status == [OperationStatus: [Mode: [], PermittedModeTransitionList: [], SubmodeList: [], Faults: []]] "
         "IsRemoved == true "},
        {[&] { manipulatorClient.ReportLinkStatus("L1", M_Manipulator::LinkStatusType()); },
         "M_Manipulator::IClient::ReportLinkStatus", ")  LinkId == L1 Status == [Inertia: " + noInertia + "] "},
        {[&] { hmiAppCtrlService.CmdRunApp("app1"); }, "M_HmiAppCtrl::IService::CmdRunApp", ")  AppId == app1 "},
        {[&] { hmiAppCtrlService.ConfigView("main", M_HmiAppCtrl::ViewDescriptionType(), true); },
         "M_HmiAppCtrl::IService::ConfigView", ")  KeyViewId == main ViewDesc == [Enabled: 0, ViewRules: []] IsRemoved == true "},
        {[&] { hmiAppCtrlClient.ReportAppState("app1", M_HmiAppCtrl::ApplicationStateType(), false); },
         "M_HmiAppCtrl::IClient::ReportAppState",
         ")  KeyAppId == app1 AppState == [IsInstalled: 0, IsRunning: 0, IsActive: []] IsRemoved == false "},
        {[&] { hidJoystickService.ConfigJoystickCurve(2, "linear", false); },
         "M_HidJoystick::IService::ConfigJoystickCurve", ")  KeyAxisIndex == 2 Curve == linear IsRemoved == false "},
        {[&] { hidJoystickClient.ReportMenuStatus(4, true, true); }, "M_HidJoystick::IClient::ReportMenuStatus",
         ")  KeyMenuIndex == 4 IsActive == true IsRemoved == true "},
        {[&] { hidDisplayService.ConfigMenuLabel(1, "Main", true, false); }, "M_HidDisplay::IService::ConfigMenuLabel",
         ")  KeyMenuIndex == 1 Label == Main IsEnabled == true IsRemoved == false "},
        {[&] { hidDisplayService.ConfigStatusLed(3, M_HidDisplay::LedLightModeType(), true); },
         "M_HidDisplay::IService::ConfigStatusLed", ")  KeyLedIndex == 3 LedLightMode == [Actions: [], RepeatCount: []] IsRemoved == true "},
        {[&] { hidDisplayClient.ReportHidInfo(M_HidDisplay::HidInfoType()); }, "M_HidDisplay::IClient::ReportHidInfo",
         ")  Info == [Axes: [], Buttons: [], Leds: [], ValueInputs: [], Menus: [], BackgroundIlluminationLevel: [], "
         "IsBlackoutModeEnabled: 0] "},
        {[&] { hidManagerService.CmdIsHidManagerAlive(); }, "M_HidManager::IService::CmdIsHidManagerAlive", ")  "},
        {[&] { hidManagerClient.ReportHidAssignment("map", {}, {}, {}, {}, true); },
         "M_HidManager::IClient::ReportHidAssignment",
         ")  KeyAppName == map AxisAssignments == []  ValueInputAssignments == []  ButtonAssignments == []  "
         "MenuAssignments == []  IsRemoved == true "},
        {[&] { hidCoordInputService.CmdIsCoordInputAlive(); }, "M_HidCoordInput::IService::CmdIsCoordInputAlive", ")  "},
        {[&] { hidCoordInputClient.ReportCursorPosition(M_Common::PixelPoint2DType(3, 4), true); },
         "M_HidCoordInput::IClient::ReportCursorPosition", ")  Point == [X: 3, Y: 4] IsRemoved == true "},
        // Direct parameters: bools as true and false, lists in the line builder's list form.
        {[&] { videoObjectExportService.ConfigRecorderExport(true); },
         "M_VideoObjectExport::IService::ConfigRecorderExport", ")  Enable == true "},
        {[&] { videoObjectExportClient.ReportMountPosition("mast", {"a", "b"}, 12.5, -3.25, true); },
         "M_VideoObjectExport::IClient::ReportMountPosition",
         ")  KeyMountName == mast VideoChannelList == [a , b ]  Azimuth == 12.5 Elevation == -3.25 IsRemoved == true "},
        {[&] { videoObjectExportClient.ReportCameraZoomFovRegion("", 30, 1e-07); },
         "M_VideoObjectExport::IClient::ReportCameraZoomFovRegion",
         ")  VideoChannel ==  FovHorizontal == 30 FovVertical == 1e-07 "},
        {[&] { recordingCtrlService.CmdStopRecording({}); }, "M_RecordingCtrl::IService::CmdStopRecording",
         ")  VideoChannelIdList == []  "},
        {[&] { recordingCtrlService.CmdRemoveVideoCutout("c1", M_Common::TimeType(10, 5), M_Common::TimeType(20, 0)); },
         "M_RecordingCtrl::IService::CmdRemoveVideoCutout",
         ")  VideoChannelId == c1 StartTime == [Seconds: 10, Nanoseconds: 5] StopTime == [Seconds: 20, Nanoseconds: 0] "},
        {[&] { recordingCtrlService.CmdRemoveAllVideoCutouts(); }, "M_RecordingCtrl::IService::CmdRemoveAllVideoCutouts",
         ")  "},
        // The encryption data shows masked.
        {[&] { recordingCtrlService.CmdStartRecording({recordingCtrlChannel}); },
         "M_RecordingCtrl::IService::CmdStartRecording",
         ")  VideoChannelList == [" + recordingCtrlChannelText + " ]  "},
        {[&] { recordingCtrlClient.ReportRecordingStatus(M_RecordingCtrl::RecordingStatusType({}, {}, {7u}), true); },
         "M_RecordingCtrl::IClient::ReportRecordingStatus",
         ")  Status == [VideoCutoutList: [], InProgressRecordingsList: [], NumberOfCapturedImages: [7]] "
         "IsRemoved == true "},
        {[&] { replayCtrlService.CmdPauseReplay({"r1", "r2"}); }, "M_ReplayCtrl::IService::CmdPauseReplay",
         ")  ReplayVideoChannelList == [r1 , r2 ]  "},
        {[&] {
             // The start time is a plain record, the stop time an optional one that is left out.
             // The first prints its fields after the label, the second just "[]" with the two
             // spaces that follow a list.
             replayCtrlService.CmdStartReplay({M_ReplayCtrl::ReplayChannelInfoType("c1", "r1")},
                                               M_Common::TimeType(1, 2), {}, M_ReplayCtrl::ReplayLoopMode::Infinite_Loop,
                                               M_ReplayCtrl::ReplayStartMode::Pause);
         },
         "M_ReplayCtrl::IService::CmdStartReplay",
         ")  ReplaysList == [[SourceVideoChannel: c1, ReplayVideoChannel: r1] ]  StartTime == [Seconds: 1, "
         "Nanoseconds: 2] StopTime == []  LoopMode == Type::Infinite_Loop StartMode == Type::Pause "},
        {[&] {
             // Setting one flag of three ties each label to its member: with stepping printed as 1
             // and the other two as 0, a shift by one place would be seen.
             M_ReplayCtrl::ReplaySettingsType stepping;
             stepping.IsStepReplaySupported = true;
             replayCtrlClient.ReportReplaySettings(stepping);
         },
         "M_ReplayCtrl::IClient::ReportReplaySettings",
         ")  Settings == [IsStartStopReplaySupported: 0, IsPauseResumeReplaySupported: 0, IsStepReplaySupported: 1, "
         "SupportedReplayChannels: []] "},
        // The tracker's sensor operations run the sensor's bodies.
        {[&] { videoTrackerCommonService.CmdDeactivateSensor(true); }, "M_Sensor::IService::CmdDeactivateSensor",
         ")  Deactivate == true "},
        {[&] { videoTrackerCommonClient.ReportSensorStatus(M_Sensor::SensorStatusType(), true); },
         "M_Sensor::IClient::ReportSensorStatus",
         ")  Status == [OperationStatus: [Mode: [], PermittedModeTransitionList: [], SubmodeList: [], Faults: []], "
         "SensorPosition: [], IsDeactivated: 0] IsRemoved == true "},
        {[&] { videoTrackerCommonService.CmdLoadParameterSet("night"); },
         "M_VideoTrackerCommon::IService::CmdLoadParameterSet", ")  ParameterSetName == night "},
        {[&] { videoTrackerCommonService.CmdSelectObject({M_Common::HorizontalDirection::Left}, {}, {}); },
         "M_VideoTrackerCommon::IService::CmdSelectObject",
         ")  Horizontal == [Type::Left ]  Vertical == []  Position == []  "},
        {[&] { videoTrackerCommonClient.ReportVtProcessingStat(4294967295u, videoTrackerCommonStatistics, true); },
         "M_VideoTrackerCommon::IClient::ReportVtProcessingStat",
         ")  KeyProcChainId == 4294967295 Statistics == [ProcessingTimeSec: 0.25, FrameDrops: 3, "
         "TimeStamp: [Seconds: 5, Nanoseconds: 6]] IsRemoved == true "},
        {[&] { videoTrackerLosCtrlService.CmdApdByStep(-3, 2); }, "M_VideoTrackerLosCtrl::IService::CmdApdByStep",
         ")  StepsAzimuth == -3 StepsElevation == 2 "},
        {[&] { videoTrackerLosCtrlService.CmdLeadOn({}); }, "M_VideoTrackerLosCtrl::IService::CmdLeadOn",
         ")  ObjId == []  "},
        {[&] { videoTrackerLosCtrlService.NotifyMountTrackingState(M_VideoTracker::MountTrackingState::Memory_Track_Mount); },
         "M_VideoTrackerLosCtrl::IService::NotifyMountTrackingState", ")  State == Type::Memory_Track_Mount "},
        {[&] { videoTrackerLosCtrlClient.ReportRate(M_Common::AngularVelocityType(), true, false); },
         "M_VideoTrackerLosCtrl::IClient::ReportRate",
         ")  AngularVelocity == " + videoTrackerLosCtrlRate.str() + " IsCoasting == true IsRemoved == false "},
        {[&] { videoTrackerLosCtrlClient.ReportLosCtrlStatus({"rate1", M_Common::GeneralStatus::Disabled}, false); },
         "M_VideoTrackerLosCtrl::IClient::ReportLosCtrlStatus",
         ")  LosCtrlStatus == [HelpRateInputSourceClientId: rate1, AutoLeadOnState: Type::Disabled] "
         "IsRemoved == false "},
        {[&] { videoTrackerLotService.CmdLockOnTrack({"T1"}, true); }, "M_VideoTrackerLot::IService::CmdLockOnTrack",
         ")  ObjId == [T1 ]  LeadOn == true "},
        {[&] { videoTrackerLotService.CmdManualGateControl({}, -1, 4); },
         "M_VideoTrackerLot::IService::CmdManualGateControl", ")  ObjId == []  StepX == -1 StepY == 4 "},
        {[&] { videoTrackerLotClient.ReportLotStatus(M_VideoTracker::LotStatusType(), true); },
         "M_VideoTrackerLot::IClient::ReportLotStatus",
         ")  Status == " + videoTrackerLotStatus.str() + " IsRemoved == true "},
        {[&] { videoTrackerAtrService.ConfigEnable(false); }, "M_VideoTrackerAtr::IService::ConfigEnable",
         ")  Enable == false "},
        {[&] { videoTrackerAtrService.ConfigMinMaxObjectSize({1u, 2u}, {300u, 400u}); },
         "M_VideoTrackerAtr::IService::ConfigMinMaxObjectSize",
         ")  Min == [Width: 1, Height: 2] Max == [Width: 300, Height: 400] "},
        {[&] { videoTrackerAtrClient.ReportAtrSettings({true, false, {}}); },
         "M_VideoTrackerAtr::IClient::ReportAtrSettings",
         ")  Settings == [IsConfigAtrMinMaxObjectSizeSupported: 1, IsCmdAtrTeachInSupported: 0, AdditionalInfo: []] "},
        {[&] { objectManagerService.RequestPosition("p1", M_Common::PositionType(), "hull"); },
         "M_ObjectManager::IService::RequestPosition",
         ")  PosId == p1 SourcePosition == " + defaultPosition + " TargetCoordinateFrame == hull "},
        {[&] { objectManagerService.CmdRemove("o1"); }, "M_ObjectManager::IService::CmdRemove", ")  KeyId == o1 "},
        {[&] { objectManagerClient.ResponsePosition("p1", M_Common::PositionType()); },
         "M_ObjectManager::IClient::ResponsePosition", ")  PosId == p1 TargetPosition == " + defaultPosition + " "},
        {[&] { objectManagerClient.ReportPoint("o1", M_ObjectManager::PointObjectType(), true); },
         "M_ObjectManager::IClient::ReportPoint", " OperatorAcknowledge: Type::Unknown] IsRemoved == true "},
        {[&] { objectManagerClient.ReportCoordinateTransformations({}, false); },
         "M_ObjectManager::IClient::ReportCoordinateTransformations",
         ")  CoordinateTransformationList == []  IsRemoved == false "},
        {[&] { objectManagerClient.EventObjectChanged("o1", M_ObjectManager::ParameterDifferenceType()); },
         "M_ObjectManager::IClient::EventObjectChanged",
         ")  KeyId == o1 Difference == [OldData: [Identity: 0, Classification: [], ThreatLevel: 0, AssignedTo: []], "
         "NewData: [Identity: 0, Classification: [], ThreatLevel: 0, AssignedTo: []]] "},
        {[&] { missionCtrlService.CmdAbortMission("m1"); }, "M_MissionCtrl::IService::CmdAbortMission",
         ")  Name == m1 "},
        {[&] { missionCtrlService.CmdPerformMission("m1", {missionCtrlStored}); },
         "M_MissionCtrl::IService::CmdPerformMission", ")  Name == m1 Mission == [" + missionCtrlMission + " ]  "},
        {[&] { missionCtrlService.ConfigStoreMission("m1", missionCtrlStored, false); },
         "M_MissionCtrl::IService::ConfigStoreMission",
         ")  KeyName == m1 Mission == " + missionCtrlMission + " IsRemoved == false "},
        {[&] { missionCtrlClient.ReportMissionStatus(M_MissionCtrl::MissionStatusType(), true); },
         "M_MissionCtrl::IClient::ReportMissionStatus",
         ")  MissionStatus == [CurrentMissionName: , CurrentAction: [CurrentTask: " + missionCtrlNoTask +
             ", NextTask: [], CurrentWaypoint: [], NextWaypoint: []], CurrentlyAllowedTasks: [], Revision: 0] "
             "IsRemoved == true "},
        {[&] { missionCtrlClient.ReportMap(M_MissionCtrl::MultiLevelSurfaceMapType("p", 1, {{}, {}}, {})); },
         "M_MissionCtrl::IClient::ReportMap",
         ")  MlsMap == [PartitionName: p, CellWidth: 1, CellMatrix: [[], []], ReferencePosition: []] "},

        {[&] { imageProcessingService.ConfigInterpolation(M_ImageProcessing::InterpolationKind::Lanczos); },
         "M_ImageProcessing::IService::ConfigInterpolation", ")  Interpolation == Type::Lanczos "},
        {[&] { imageProcessingService.ConfigFrameDrop(M_ImageProcessing::FrameDropType()); },
         "M_ImageProcessing::IService::ConfigFrameDrop",
         ")  FrameDropMethod == [Mode: Type::PassEveryNthFrame, EveryNthFrameToPass: [], EveryNthFrameToDrop: [], "
         "RandomFrameDropPercentage: []] "},
        {[&] { imageProcessingService.CmdRotate(-90.5); }, "M_ImageProcessing::IService::CmdRotate",
         ")  RotationAngle == -90.5 "},
        {[&] { imageProcessingService.CmdFlip(M_ImageProcessing::FlipDirectionKind::Horizontal_Vertical); },
         "M_ImageProcessing::IService::CmdFlip", ")  FlipDirection == Type::Horizontal_Vertical "},
        {[&] { imageProcessingClient.ReportImageProcessingSettings(imageProcessingSettings); },
         "M_ImageProcessing::IClient::ReportImageProcessingSettings",
         ")  Settings == [SupportedFrameDropModes: [Type::DropRandomPercentage], IsCmdSetRegionSupported: 0, "
         "IsCmdScaleSupported: 0, IsCmdRotateSupported: 0, IsCmdFlipSupported: 1] "},
        {[&] { imageProcessingClient.ReportImageProcessingStatus(M_ImageProcessing::ImageProcessingStatusType(), true); },
         "M_ImageProcessing::IClient::ReportImageProcessingStatus",
         ")  Status == [InputImageSize: [Width: 0, Height: 0], OutputImageInfo: [Region: " +
             imageProcessingRegion.str() + ", RotationAngle: [], FlipDirection: [], Interpolation: []], "
             "FrameDropMethod: []] IsRemoved == true "},
        {[&] { imageFusionService.ConfigFuseChannels("blend", "day", "ir", {}); },
         "M_ImageFusion::IService::ConfigFuseChannels",
         ")  Method == blend PrimaryChannelName == day SecondaryChannelName == ir PrimaryChannelLevel == []  "},
        {[&] {
             // The level 50.0 prints as 50, since streams drop trailing zeros. IsAuto is a member
             // of the record and prints as 1, whereas IsRemoved is a parameter of the call and
             // prints as false.
             imageFusionClient.ReportImageFusionStatus(
                 M_ImageFusion::ImageFusionStatusType({M_ImageFusion::FusedChannelType("max", "a", "b", {50.0})}, true),
                 false);
         },
         "M_ImageFusion::IClient::ReportImageFusionStatus",
         ")  Status == [FusedChannel: [[Method: max, PrimaryChannelName: a, SecondaryChannelName: b, "
         "PrimaryChannelLevel: [50]]], IsAuto: 1] IsRemoved == false "},
        {[&] { imageComposerService.ConfigViewports({}); }, "M_ImageComposer::IService::ConfigViewports",
         ")  ViewportList == []  "},
        {[&] { imageComposerClient.ReportImageComposerSettings(imageComposerSettings); },
         "M_ImageComposer::IClient::ReportImageComposerSettings",
         ")  Settings == [IsConfigViewportsSupported: 0, CanvasSize: [Width: 0, Height: 0], "
         "CanvasBackgroundRgbaColorCode: 4294967295, AvailableSourceChannels: [], AdditionalInfo: []] "},
        {[&] {
             // The source channel, which serves as the key, is printed before the status like an
             // ordinary text. The status is left at its defaults and still shows its size with two
             // zeros.
             imageComposerClient.ReportImageComposerChannelStatus("left", M_ImageComposer::ImageComposerChannelStatusType(),
                                                                  true);
         },
         "M_ImageComposer::IClient::ReportImageComposerChannelStatus",
         ")  KeySourceChannel == left Status == [Size: [Width: 0, Height: 0]] IsRemoved == true "},
        {[&] { videoManagerService.CmdFovCoupling(true); }, "M_VideoManager::IService::CmdFovCoupling",
         ")  Enable == true "},
        {[&] { videoManagerService.ConfigVideoChannel(""); }, "M_VideoManager::IService::ConfigVideoChannel",
         ")  VideoChannelName ==  "},
        {[&] { videoManagerClient.ReportVideoStatus(M_VideoManager::VmStatusType(), false); },
         "M_VideoManager::IClient::ReportVideoStatus",
         ")  Status == [IsFovCouplingEnabled: 0, VideoChannel: [VideoChannelName: , CameraName: , IsSynchronised: 0], "
         "AvailableVideoChannels: [], IsVideoChannelChangeInProgress: 0] IsRemoved == false "},
        {[&] { overlayCtrlService.ConfigEnableOverlay("A", true, false); },
         "M_OverlayCtrl::IService::ConfigEnableOverlay", ")  KeyOverlayName == A Enable == true IsRemoved == false "},
        {[&] { overlayCtrlService.ConfigColourStyle("A", M_Common::ColourStyleType(), true); },
         "M_OverlayCtrl::IService::ConfigColourStyle",
         ")  KeyOverlayName == A ColourStyle == " + overlayCtrlStyle.str() + " IsRemoved == true "},
        {[&] { overlayCtrlClient.ReportOverlayStatus("B", M_OverlayCtrl::OverlayCtrlStatusType(), false); },
         "M_OverlayCtrl::IClient::ReportOverlayStatus",
         ")  KeyOverlayName == B Status == [IsEnabled: 0, ColourStyle: []] IsRemoved == false "},
        // The record in the trace line by its text form, the irregular label as spelt.
        {[&] { videoMetadataClient.EventRvtMetadata(videoMetadataRvt); }, "M_VideoMetadata::IClient::EventRvtMetadata",
         ")  Rvt == [Crc32: [], UserDefinedTimestampMicrosecondsSince1970: [], PlatformTrueAirspeed: [], "
         "PlatformIndicatedAirspeed: [], TelemetryAccuracyIndicator: [], FragCircleRadius: [], FrameCode: [], "
         "UasLsVersionNumber: [], VideoDataRate: [], DigitalVideoFileFormat: [], UserDefinedLs: [], "
         "PointOfInterest: [], AreaOfInterest: [], MgrsZone: [], MgrsLatitudeBandAndGridSquare: [], MgrsEasting: [], "
         "MgrsNorthing: [], MgrsZoneSecondValue: [], MgrsLatitudeBandandGridSquareSecondValue: [33U], "
         "MgrsEastingSecondValue: [], MgrsNorthingSecondValue: []] "},
        {[&] { videoMetadataClient.EventSecurityMetadata(M_VideoMetadata::SecurityMetadataLS()); },
         "M_VideoMetadata::IClient::EventSecurityMetadata",
         ")  SecurityMetadata == [SecurityClassification: [], "
         "ClassifyingCountryAndReleasingInstructionsCountryCodingMethod: [], ClassifyingCountry: [], "
         "SecuritySciShiInformation: [], Caveats: [], ReleasingInstructions: [], ClassifiedBy: [], DerivedFrom: [], "
         "ClassificationReason: [], DeclassificationDate: [], ClassificationAndMarkingSystem: [], "
         "ObjectCountryCodingMethod: [], ObjectCountryCodes: [], ClassificationComments: [], Umid: [], StreamId: [], "
         "TransportStreamId: [], ItemDesignatorId: [], Version: [], "
         "ClassifyingCountryAndReleasingInstructionsCountryCodingMethodVersionDate: [], "
         "ObjectCountryCodingMethodVersionDate: []] "},
        // Double and enumeration parameters come by value and print in their own forms.
        {[&] { mountCommands.CmdMode(M_Mount::ModeCommand::Stab); }, "M_Mount::IService::CmdMode",
         ")  Mode == Type::Stab "},
        {[&] { mountCommands.CmdTgtAssignmentSearchAction(M_Mount::TgtAssignmentSearchCmdKind::Reset_Search); },
         "M_Mount::IService::CmdTgtAssignmentSearchAction", ")  Action == Type::Reset_Search "},
        {[&] { mountCommands.CmdManualDriftCompensation(0.25, -1e-07, true); },
         "M_Mount::IService::CmdManualDriftCompensation",
         ")  OffsetAzimuthRate == 0.25 OffsetElevationRate == -1e-07 IsRelative == true "},
        {[&] { mountCommands.ConfigStorePosition("P1", 12.5, -3, true); }, "M_Mount::IService::ConfigStorePosition",
         ")  KeyId == P1 Azimuth == 12.5 Elevation == -3 IsRemoved == true "},
        {[&] { mountCommands.ConfigMaximumRate({30.0}, {}); }, "M_Mount::IService::ConfigMaximumRate",
         ")  AzimuthRate == [30 ]  ElevationRate == []  "},
        {[&] { mountCommands.NotifyRateScaled("grip", {M_Mount::ScaledRateType(0.5, -1)}); },
         "M_Mount::IService::NotifyRateScaled",
         ")  InputSourceClientId == grip ScaledRate == [[AzimuthScaledRate: 0.5, ElevationScaledRate: -1] ]  "},
        {[&] { mountReports.ReportMountPosition(M_Mount::MountPositionType()); },
         "M_Mount::IClient::ReportMountPosition",
         ")  Pos == [Azimuth: [], Elevation: [], AzimuthNorth: [], ElevationHorizon: [], AzimuthRate: [], "
         "ElevationRate: []] "},
        {[&] { mountMaintenanceCommands.CmdSetPosition("", 1.5); }, "M_MountMaintenance::IService::CmdSetPosition",
         ")  KeyAxisId ==  ResolverPosition == 1.5 "},
        {[&] { mountMaintenanceReports.ReportMountMaintenanceSettings({}); },
         "M_MountMaintenance::IClient::ReportMountMaintenanceSettings", ")  Settings == [SupportedKeyAxisIdList: []] "},
        {[&] { mountMaintenanceReports.ReportMountMaintenanceAxisStatus("az", {1.5}, {}, {true}, {}, false); },
         "M_MountMaintenance::IClient::ReportMountMaintenanceAxisStatus",
         ")  KeyAxisId == az ResolverZeroPosition == [1.5 ]  ResolverPosition == []  IsEnabled == [1 ]  "
         "IsEngaged == []  IsRemoved == false "},
        {[&] { scanCtrlCommands.CmdScanPattern("p", {}); }, "M_ScanCtrl::IService::CmdScanPattern",
         ")  PatternName == p ScanPattern == []  "},
        {[&] { scanCtrlCommands.CmdScanAction(M_ScanCtrl::ScanCtrlMode::Run_Auto_Swivel_In); },
         "M_ScanCtrl::IService::CmdScanAction", ")  Action == Type::Run_Auto_Swivel_In "},
        {[&] { scanCtrlReports.ReportStoredScanPattern("p", M_ScanCtrl::ScanPatternType(), true); },
         "M_ScanCtrl::IClient::ReportStoredScanPattern",
         ")  KeyPatternName == p ScanPattern == " + scanCtrlDefaultPattern + " IsRemoved == true "},
        {[&] { scanCtrlReports.ReportScanCtrlStatus(M_ScanCtrl::ScanCtrlStatusType(), false); },
         "M_ScanCtrl::IClient::ReportScanCtrlStatus",
         ")  Status == [Mode: Type::Off, CurrentPatternName: , ScanPattern: " + scanCtrlDefaultPattern +
             ", NumberOfScanCycles: [], NumberOfScanPoint: []] IsRemoved == false "},
        {[&] { sectorSelectionCommands.CmdSelectSector({4294967295u, 0u}); },
         "M_SectorSelection::IService::CmdSelectSector", ")  SectorIdList == [4294967295 , 0 ]  "},
        {[&] { sectorSelectionReports.ReportSectorSelectionStatus(M_SectorSelection::SectorSelectionStatusType(), true); },
         "M_SectorSelection::IClient::ReportSectorSelectionStatus",
         ")  Status == [SelectionList: [], IsMultipleSectorSelectionAllowed: 0] IsRemoved == true "},
        {[&] { sectorSelectionReports.ReportSectorDefinitions({M_SectorSelection::SectorDefinitionType()}); },
         "M_SectorSelection::IClient::ReportSectorDefinitions",
         ")  AvailableSectors == [[Id: 0, Name: , Sector: [MinAzimuthRange: 0, MaxAzimuthRange: [], Azimuth: 0, "
         "AzimuthSize: 0, Elevation: [], ElevationSize: [], CoordinateFrame: ]] ]  "},
        {[&] { fileTransferCommands.CmdPauseFileTransfer("t1"); }, "M_FileTransfer::IService::CmdPauseFileTransfer",
         ")  KeyId == t1 "},
        // The encryption data shows masked.
        {[&] { fileTransferCommands.CmdStartFileTransfer("t1", fileTransferInfo); },
         "M_FileTransfer::IService::CmdStartFileTransfer", ")  KeyId == t1 FileTransferInfo == " + fileTransferInfoText + " "},
        {[&] {
             // The total is 2^64 - 1, the largest unsigned 64-bit number, so a signed or narrower
             // conversion on the way to the text would change it. The transfer info is optional
             // here and therefore prints in the list form, unlike in the start command.
             fileTransferReports.ReportFileTransferStatus(
                 "t1", M_FileTransfer::FileTransferStatusType(M_FileTransfer::TransferStatusKind::In_Progress, "copying",
                                                              {10u}, {18446744073709551615u}),
                 {fileTransferInfo}, false);
         },
         "M_FileTransfer::IClient::ReportFileTransferStatus",
         ")  KeyId == t1 Status == [TransferStatus: Type::In_Progress, TransferStatusDescription: copying, "
         "CurrentBytes: [10], TotalBytes: [18446744073709551615]] FileTransferInfo == [" + fileTransferInfoText +
             " ]  IsRemoved == false "},
        {[&] { fileTransferReports.ReportFileTransferStatus("t2", {}, {}, true); },
         "M_FileTransfer::IClient::ReportFileTransferStatus",
         ")  KeyId == t2 Status == [TransferStatus: Type::Unknown, TransferStatusDescription: , CurrentBytes: [], "
         "TotalBytes: []] FileTransferInfo == []  IsRemoved == true "},
        {[&] { timeManagerCommands.RequestTime(); }, "M_TimeManager::IService::RequestTime", ")  "},
        {[&] {
             // Passes two records in one call, a time with text, offset and time stamp, and a
             // source with kind and description. The labels Time and Source separate them,
             // although the second record has a member named Source as well.
             timeManagerCommands.CmdSetTime(timeManagerTime,
                                            M_TimeManager::TimeSourceType(M_TimeManager::TimeSourceKind::Ntp_Server, "pool"));
         },
         "M_TimeManager::IService::CmdSetTime",
         ")  Time == " + timeManagerTimeText + " Source == [Source: Type::Ntp_Server, Description: pool] "},
        {[&] { timeManagerCommands.CmdReverseTime(M_Common::DurationType({}, {M_Common::TimeType(-5, 6)})); },
         "M_TimeManager::IService::CmdReverseTime",
         ")  Duration == [DurationString: [], DurationNumeric: [[Seconds: -5, Nanoseconds: 6]]] "},
        {[&] { timeManagerReports.ReportTime({}, {}, true); }, "M_TimeManager::IClient::ReportTime",
         ")  Time == [UtcString: [], UnixTime: [], UtcOffsetMinutes: [], TimeStamp: []] "
         "Source == [Source: Type::Unspecified, Description: ] IsRemoved == true "},
        {[&] {
             // Uses the same time as the command row, but a source with an empty description, so
             // the closing bracket follows the label and its space.
             timeManagerReports.ResponseTime(
                 timeManagerTime, M_TimeManager::TimeSourceType(M_TimeManager::TimeSourceKind::Bluetooth, ""));
         },
         "M_TimeManager::IClient::ResponseTime",
         ")  Time == " + timeManagerTimeText + " Source == [Source: Type::Bluetooth, Description: ] "},
        // Identifier lists in the log line's list form; the crew role key is a plain string.
        {[&] { alertCommands.CmdRaiseAlarm(alertCondition); }, "M_Alert::IService::CmdRaiseAlarm",
         ")  Condition == " + alertConditionText + " "},
        {[&] { alertCommands.CmdResolveAlarm(M_Alert::AlarmConditionInfoType()); }, "M_Alert::IService::CmdResolveAlarm",
         ")  Condition == " + alertEmptyConditionText + " "},
        {[&] { alertCommands.CmdAcknowledgeAlarm({"A1", ""}); }, "M_Alert::IService::CmdAcknowledgeAlarm",
         ")  AlarmIdList == [A1 ,  ]  "},
        {[&] { alertCommands.CmdOverrideAlarmCondition(alertCondition); },
         "M_Alert::IService::CmdOverrideAlarmCondition", ")  Condition == " + alertConditionText + " "},
        {[&] { alertCommands.CmdUnoverrideAlarmCondition(alertCondition); },
         "M_Alert::IService::CmdUnoverrideAlarmCondition", ")  Condition == " + alertConditionText + " "},
        {[&] { alertCommands.CmdClearAlarm({}); }, "M_Alert::IService::CmdClearAlarm", ")  AlarmIdList == []  "},
        {[&] { alertCommands.CmdRaiseThreatAlert("T1", M_Alert::ThreatLogType()); },
         "M_Alert::IService::CmdRaiseThreatAlert", ")  ThreatId == T1 Threat == " + alertEmptyThreatText + " "},
        {[&] { alertCommands.CmdCancelThreatAlert({"T1"}); }, "M_Alert::IService::CmdCancelThreatAlert",
         ")  ThreatIdList == [T1 ]  "},
        {[&] { alertReports.ReportAlertSettings(M_Alert::AlertSettingsType()); },
         "M_Alert::IClient::ReportAlertSettings",
         ")  Settings == [AlarmCategoryWarning: " + alertNoCategoryText + ", AlarmCategoryAdvisory: " +
             alertNoCategoryText + ", AlarmCategoryCaution: " + alertNoCategoryText + ", ThreatNotifyingTone: []] "},
        {[&] {
             // The four counters get 1, 2, 3 and 4 in the order warning, advisory, caution and
             // threat, so a counter printed under the wrong label is found. The two flags of the
             // condition differ for the same reason.
             alertReports.ReportAlertStatus(
                 M_Alert::AlertStatusType({M_Alert::AlarmConditionStatusType(
                                              alertCondition, M_Alert::AlarmCategoryKind::Caution, "c", "n", true, false)},
                                          {M_Alert::ThreatConditionInfoType("missile", "near", "")}, 1u, 2u, 3u, 4u),
                 true);
         },
         "M_Alert::IClient::ReportAlertStatus",
         ")  Status == [AlarmConditionStatusList: [[ConditionInfo: " + alertConditionText +
             ", Category: Type::Caution, CategoryName: c, ConditionName: n, HasMultipleInstances: 1, IsOverridden: 0]], "
             "ThreatConditionStatusList: [[TypeOfThreat: missile, ThreatStatus: near, ThreatDescription: ]], "
             "NumberOfActiveWarningAlarms: 1, NumberOfActiveAdvisoryAlarms: 2, NumberOfActiveCautionAlarms: 3, "
             "NumberOfActiveThreatAlerts: 4] IsRemoved == true "},
        {[&] { alertReports.ReportAlarmLog("A1", M_Alert::AlarmLogType(), false); }, "M_Alert::IClient::ReportAlarmLog",
         ")  KeyAlarmId == A1 Alarm == [Status: Type::Unknown, IsSuppressed: 0, IsAcknowledged: 0, "
         "IsAutoAcknowledged: 0, Condition: " + alertEmptyConditionText + ", Category: Type::Critical_Warning, "
         "TimeRaised: [Seconds: 0, Nanoseconds: 0], TimeAcknowledged: []] IsRemoved == false "},
        {[&] {
             // The tone is an optional record inside the annunciation. Its numbers 880.5, 2 and
             // 0.125 have exact binary forms, so their text is short and not affected by rounding.
             alertReports.ReportAlarmAnnunciation(
                 "gunner",
                 M_Alert::AlarmAnnunciationType("A1", alertCondition, M_Alert::AlarmCategoryKind::Advisory,
                                                {M_Alert::AudioToneInfoType(880.5, "pulsed", 2, 0.125)},
                                                M_Common::TimeType(5, 6)),
                 true);
         },
         "M_Alert::IClient::ReportAlarmAnnunciation",
         ")  KeyCrewRole == gunner Annunciation == [AlarmId: A1, ConditionInfo: " + alertConditionText +
             ", Category: Type::Advisory, NotifyingTone: [[ToneFrequency: 880.5, ToneModulationType: pulsed, "
             "ToneRepetitionFrequency: 2, ToneMaxVolume: 0.125]], TimeRaised: [Seconds: 5, Nanoseconds: 6]] "
             "IsRemoved == true "},
        {[&] { alertReports.ReportThreatLog("", M_Alert::ThreatLogType(), true); }, "M_Alert::IClient::ReportThreatLog",
         ")  KeyThreatId ==  Threat == " + alertEmptyThreatText + " IsRemoved == true "},
        {[&] { alertReports.ReportThreatAnnunciation(M_Alert::ThreatAnnunciationType(), false); },
         "M_Alert::IClient::ReportThreatAnnunciation",
         ")  Annunciation == [ThreatAlertId: , ThreatInfo: [TypeOfThreat: , ThreatStatus: , ThreatDescription: ], "
         "NotifyingTone: [], TimeOfDetection: [Seconds: 0, Nanoseconds: 0]] IsRemoved == false "},
        {[&] {
             // All seven members are filled with different values, in contrast to the default
             // entry that the report row prints. Short and long text share the word "hot", but
             // stand under labels of their own.
             errorMemoryCommands.CmdCreateEntry(M_ErrorMemory::ErrorEntryType(
                 M_Common::TimeType(7, 8), "E42", M_ErrorMemory::ErrorClassKind::Reduced_Performance_Error, "pump",
                 M_ErrorMemory::ErrorIdentificationMethodKind::FL, "hot", "pump running hot"));
         },
         "M_ErrorMemory::IService::CmdCreateEntry",
         ")  Value == [Timestamp: [Seconds: 7, Nanoseconds: 8], ErrorCode: E42, "
         "ErrorClass: Type::Reduced_Performance_Error, ErrorSource: pump, ErrorMethod: Type::FL, ShortText: hot, "
         "LongText: pump running hot] "},
        {[&] { errorMemoryCommands.CmdDeleteEntry("e1"); }, "M_ErrorMemory::IService::CmdDeleteEntry", ")  KeyId == e1 "},
        {[&] { errorMemoryCommands.CmdDeleteAll(); }, "M_ErrorMemory::IService::CmdDeleteAll", ")  "},
        {[&] { errorMemoryReports.ReportEntry("e1", M_ErrorMemory::ErrorEntryType(), true); },
         "M_ErrorMemory::IClient::ReportEntry",
         ")  KeyId == e1 Value == " + errorMemoryDefaultEntry + " IsRemoved == true "},
        {[&] { loggingCommands.CmdSetLogSettings(M_Logging::LogSettingsType(M_Logging::LogLevelKind::Trace)); },
         "M_Logging::IService::CmdSetLogSettings", ")  Settings == [Level: Type::Trace] "},
        {[&] {
             // Both limits are optional and both are given. The id is the largest unsigned 32-bit
             // number. The response row below passes the same type with neither of them set.
             loggingCommands.RequestLogMessages(
                 M_Logging::LogMessageRequestType({4294967295u}, {M_Common::TimeType(3, 4)}));
         },
         "M_Logging::IService::RequestLogMessages",
         ")  RequestSpecification == [AfterId: [4294967295], AfterUnixTimestamp: [[Seconds: 3, Nanoseconds: 4]]] "},
        {[&] { loggingReports.EventLogMessages({loggingDiskFull, M_Logging::LogMessageType()}); },
         "M_Logging::IClient::EventLogMessages",
         ")  Messages == [" + loggingDiskFullText + " , [Level: Type::Off, Message: , UnixTimestamp: [Seconds: 0, "
             "Nanoseconds: 0], FunctionName: [], FileName: [], LoggerName: [], ComponentName: [], Line: [], Id: [], "
             "ProcessId: []] ]  "},
        {[&] { loggingReports.ReportLogSettings(M_Logging::LogSettingsType(), false); },
         "M_Logging::IClient::ReportLogSettings", ")  Settings == [Level: Type::Off] IsRemoved == false "},
        {[&] { loggingReports.ResponseLogMessages(M_Logging::LogMessageRequestType(), {}); },
         "M_Logging::IClient::ResponseLogMessages",
         ")  RequestSpecification == [AfterId: [], AfterUnixTimestamp: []] Messages == []  "},
        {[&] { watchdogCommands.ConfigWatch("c1", "s1", {"Start", "Stop"}, true); }, "M_Watchdog::IService::ConfigWatch",
         ")  KeyWatchedClientId == c1 KeyAssociatedServiceName == s1 WatchedOperations == [Start , Stop ]  "
         "IsRemoved == true "},
        {[&] { watchdogReports.ReportWatchdogSettings(M_Watchdog::WatchdogSettingsType({"Start", "Stop"})); },
         "M_Watchdog::IClient::ReportWatchdogSettings", ")  Settings == [WatchableOperations: [Start, Stop]] "},
        {[&] { watchdogReports.ReportWatchStatus("c1", "", M_Watchdog::WatchStatusType(), false); },
         "M_Watchdog::IClient::ReportWatchStatus",
         ")  KeyWatchedClientId == c1 KeyAssociatedServiceName ==  Status == [WatchedOperations: []] "
         "IsRemoved == false "},
    };
    // Runs the stored calls one after the other. Each row is independent, but a failed assertion
    // in the body, unlike a failed expectation, ends the whole test and leaves the remaining rows
    // unchecked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        // A new capture for each row keeps the lines of earlier calls out of the counts. The level
        // has to be Trace, because the line with the arguments would not be written at a higher
        // one.
        pelmo::test::LogCapture log(Level::Trace);
        c.call();
        // Exactly one warning means that one default body ran. If a derived interface had a body
        // of its own that passed the call on to the base, two warnings would appear here.
        EXPECT_EQ(log.count("default implementation called: "), 1u);
        // Compares the complete line with the expected module name. For gunService.CmdArm that
        // name is M_Effector::IService::CmdArm, so a warning naming M_Gun would not match.
        EXPECT_TRUE(log.hasLine(warningOf(c.warning)));
        // The entries are held in a local variable because the reference to the trace message
        // below points into them. Taking it from a temporary would leave it dangling.
        const auto entries = log.entries();
        // The first element is read next, which is undefined for an empty vector, so the test has
        // to stop here when nothing was logged.
        ASSERT_FALSE(entries.empty());
        const std::string& trace = entries.front().message;
        // The trace line is expected before the warning, so the first entry must be the one with
        // the arguments. Should a body log something else earlier, the checks that follow would
        // look at the wrong line.
        EXPECT_EQ(entries.front().level, Level::Trace);
        // Guards the subtraction in the next step. The sizes are unsigned, so a trace shorter than
        // its expected tail would wrap to a huge start position and substr would throw instead of
        // reporting a failed row.
        ASSERT_GE(trace.size(), c.traceTail.size());
        // Cuts off as many characters as the expected tail has and compares them exactly, trailing
        // spaces included. What stands between the file name and the tail is not examined, so
        // those parts of the line may change freely. The whole line is printed when the check
        // fails.
        EXPECT_EQ(trace.substr(trace.size() - c.traceTail.size()), c.traceTail) << trace;
        // The file name of the trace line is the declaring module's.
        const std::string file = c.warning.substr(2, c.warning.find("::") - 2);
        // For "M_Effector::IService::CmdArm" the first "::" is at position 10, so eight characters
        // from position 2 give "Effector" and the line must begin with "( Effector : ". Searching
        // backwards from position 0 can match at the start only, which makes this a prefix test.
        EXPECT_EQ(trace.rfind("( " + file + " : ", 0), 0u) << trace;
    }
}
