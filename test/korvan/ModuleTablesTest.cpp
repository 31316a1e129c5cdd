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
#include "korvan/api/MultiMount.hpp"
#include "korvan/api/Mount.hpp"
#include "korvan/api/MountMaintenance.hpp"
#include "korvan/api/ScanCtrl.hpp"
#include "korvan/api/SectorSelection.hpp"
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
#include "korvan/dds/vendor/MountMaintenanceTraits.hpp"
#include "korvan/dds/vendor/MountTraits.hpp"
#include "korvan/dds/vendor/ScanCtrlTraits.hpp"
#include "korvan/dds/vendor/SectorSelectionTraits.hpp"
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
#include "korvan/msg/Mount.hpp"
#include "korvan/msg/MountMaintenance.hpp"
#include "korvan/msg/ScanCtrl.hpp"
#include "korvan/msg/SectorSelection.hpp"

#include <LogCapture.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using pelmo::utils::log::Level;

namespace {

using Names = std::vector<std::string>;

const Names effectorCommands = {"CmdSetOperationMode",      "CmdSetTrackingMode",    "CmdArm",
                                "CmdFire",                  "CmdSetSelectedAmmunition", "CmdSetRateOfFire",
                                "CmdSetBurstLength",        "CmdSetAmmunitionCount", "CmdSetAmmunitionMaxCount",
                                "CmdSetShotCountLifeCycle"};
const Names effectorReports = {"ReportEffectorSettings", "ReportEffectorStatus", "ReportEffectorTubeStatus"};
const Names teleoperationReports = {"ReportTeleoperationCtrlSettings", "ReportBatteryStatus",
                                    "ReportRadioConnectionStatus"};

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
const Names fireCtrlReports = {"ReportFireCtrlSettings",     "ReportFireCtrlStatus",    "ReportFireCtrlMetData",
                               "ReportSightSystemAttitude",  "ReportTargetRate",        "ReportCoincidenceWindow",
                               "ReportJumpError",            "ReportJumpErrorBasic",    "ReportAirburstScenarioData",
                               "ReportMuzzleVelocity"};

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
const Names sensorCommands = {"CmdIsSensorAlive", "CmdDeleteTracks", "CmdDeleteAllTracks", "CmdDeactivateSensor"};
const Names sensorReports = {"ReportSensorSettings", "ReportSensorStatus", "EventSensorDetection", "ReportSensorTrack"};
const Names coordinateFrameNotifications = {"NotifyCoordinateTransformation", "NotifyPosition", "NotifyAttitude",
                                            "NotifyLinearVelocity", "NotifyAngularVelocity"};
const Names coordinateFrameReports = {"ReportCoordinateFrameSettings", "ReportCoordinateFrameStatus",
                                      "ReportCoordinateTransformations", "ReportPositions", "ReportAttitudes",
                                      "ReportLinearVelocities", "ReportAngularVelocities",
                                      "ReportLinearAccelerations", "ReportAngularAccelerations"};
const Names kinematicChainInputs = {"ConfigAxisRotationConstraints", "NotifyAxisRotations", "ConfigStoreAxisRotations",
                                    "CmdDeleteStoredAxisRotations", "CmdApplyStoredAxisRotation"};
const Names kinematicChainReports = {"ReportKinematicChainSettings", "ReportKinematicChainStatus",
                                     "ReportAxisRotationConstraints", "ReportAxisRotations"};
const Names actuationInputs = {"CmdIsActuationAlive", "ConfigActuationComponentReference",
                               "NotifyActuationComponentCommand"};
const Names actuationReports = {"ReportActuationCtrlSettings", "ReportActuationComponentStatus"};

Names joined(Names first, const Names& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct MethodsCase {
    const char* module;
    std::function<Names()> service;
    std::function<Names()> client;
    Names expectedService;
    Names expectedClient;
};

}  // namespace

TEST(ModuleTables, MethodListsPutInheritedNamesFirst)
{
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        EXPECT_EQ(c.service(), c.expectedService);
        EXPECT_EQ(c.client(), c.expectedClient);
    }
}

namespace {

struct TopicCase {
    std::string expectedName;
    Names expectedKeys;
    const char* typeName;
    const dds_topic_descriptor_t* descriptor;
};

template <typename T>
TopicCase topicCase(std::string expectedName, Names expectedKeys = {})
{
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
    const std::string e = "VendorData::M_Effector::";
    const std::string g = "VendorData::M_Gun::";
    const std::string t = "VendorData::M_Teleoperation::";
    const std::string l = "VendorData::M_MissileLauncher::";
    const Names actorAndId = {"pelmo_sending_actor", "KeyId"};

    namespace fc = VendorData::M_FireCtrl;
    const std::string f = "VendorData::M_FireCtrl::";
    const Names actor = {"pelmo_sending_actor"};
    const Names ammunition = {"pelmo_sending_actor", "KeyAmmunition"};
    namespace device = VendorData::M_Device;
    namespace bit = VendorData::M_BuiltInTest;
    namespace bitCtrl = VendorData::M_BuiltInTestCtrl;
    const std::string d = "VendorData::M_Device::";
    const std::string b = "VendorData::M_BuiltInTest::";
    const std::string bc = "VendorData::M_BuiltInTestCtrl::";

    namespace sp = VendorData::M_SignalProcessing;
    namespace sg = VendorData::M_SignalGenerator;
    namespace io = VendorData::M_GenericInputOutput;
    namespace aio = VendorData::M_AnalogueIo;
    const std::string p = "VendorData::M_SignalProcessing::";
    const std::string s = "VendorData::M_SignalGenerator::";
    const std::string i = "VendorData::M_GenericInputOutput::";
    const std::string a = "VendorData::M_AnalogueIo::";
    namespace tc = VendorData::M_TerminalCtrl;
    namespace dl = VendorData::M_Dialogue;
    namespace lm = VendorData::M_LanguageManager;
    namespace au = VendorData::M_Auth;
    const std::string tcn = "VendorData::M_TerminalCtrl::";
    const std::string dln = "VendorData::M_Dialogue::";
    const std::string lmn = "VendorData::M_LanguageManager::";
    const std::string aun = "VendorData::M_Auth::";

    namespace cam = VendorData::M_Camera;
    namespace cm = VendorData::M_CameraManager;
    const std::string c = "VendorData::M_Camera::";
    const std::string m = "VendorData::M_CameraManager::";

    namespace sensor = VendorData::M_Sensor;
    namespace lrf = VendorData::M_LaserRangeFinder;
    const std::string se = "VendorData::M_Sensor::";
    const std::string r = "VendorData::M_LaserRangeFinder::";
    namespace kc = VendorData::M_KinematicChain;
    namespace mm = VendorData::M_MultiMount;
    namespace cf = VendorData::M_CoordinateFrame;
    namespace ac = VendorData::M_ActuationCtrl;
    namespace mp = VendorData::M_Manipulator;
    const std::string k = "VendorData::M_KinematicChain::";
    const std::string mt = "VendorData::M_MultiMount::";
    const std::string cfn = "VendorData::M_CoordinateFrame::";
    const std::string u = "VendorData::M_ActuationCtrl::";
    const std::string n = "VendorData::M_Manipulator::";
    namespace mountTopics = VendorData::M_Mount::IService;
    namespace mountReportTopics = VendorData::M_Mount::IClient;
    namespace mountMaintenanceTopics = VendorData::M_MountMaintenance;
    namespace scanCtrlTopics = VendorData::M_ScanCtrl;
    namespace sectorSelectionTopics = VendorData::M_SectorSelection;
    const std::string mountPrefix = "VendorData::M_Mount::";
    const std::string mountMaintenancePrefix = "VendorData::M_MountMaintenance::";
    const std::string scanCtrlPrefix = "VendorData::M_ScanCtrl::";
    const std::string sectorSelectionPrefix = "VendorData::M_SectorSelection::";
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedName);
        EXPECT_EQ(c.typeName, c.expectedName);
        EXPECT_STREQ(c.descriptor->m_typename, c.expectedName.c_str());
        Names keys;
        for (uint32_t k = 0; k < c.descriptor->m_nkeys; ++k) {
            keys.emplace_back(c.descriptor->m_keys[k].m_name);
        }
        EXPECT_EQ(keys, c.expectedKeys);
    }
}

namespace {

struct DefaultBodyCase {
    std::function<void()> call;
    std::string warning;   // the qualified operation name in the warning
    std::string traceTail; // how the trace line of the call ends
};

std::string warningOf(const std::string& qualified)
{
    return "default implementation called: " + qualified + ". Forgot to override this method? ";
}

}  // namespace

// An operation left alone runs the body of the module that declares it: an inherited one
// warns with the base module's name, also when reached through a derived interface.
TEST(ModuleTables, DefaultBodiesWarnWithTheDeclaringModule)
{
    M_Gun::IService gunService;
    M_Gun::IClient gunClient;
    M_Effector::IService effectorService;
    M_MissileLauncher::IService launcherService;
    M_MissileLauncher::IClient launcherClient;

    M_FireCtrl::IService fireCtrlService;
    M_FireCtrl::IClient fireCtrlClient;
    M_Device::IService deviceService;
    M_Device::IClient deviceClient;
    M_BuiltInTest::IClient bitClient;
    M_BuiltInTestCtrl::IService bitCtrlService;
    M_BuiltInTestCtrl::IClient bitCtrlClient;
    const M_BuiltInTest::BitStatusType fatal("r", M_BuiltInTest::TestResult::Fatal_Error, {7u}, "bus", {});
    const std::string fatalText = "[RoutineName: r, Result: Type::Fatal_Error, ErrorCode: [7], "
                                  "ErrorCodeDescription: bus, AdditionalInfo: []]";
    const M_BuiltInTestCtrl::HistoricalBitRecordParamsType params("log", 4294967295u, "");
    const std::string paramsText = "[RecordListId: log, IndexOfFirstRecord: 4294967295, FilterExpression: ]";
    const M_BuiltInTestCtrl::BitRecordType record("a", fatal, M_Common::TimeType(5, 6));
    const std::string recordText = "[RecordName: a, Status: " + fatalText + ", Timestamp: [Seconds: 5, Nanoseconds: 6]]";

    M_SignalProcessing::IService signalProcessingService;
    M_SignalProcessing::IClient signalProcessingClient;
    M_SignalGenerator::IService signalGeneratorService;
    M_SignalGenerator::IClient signalGeneratorClient;
    M_GenericInputOutput::IService inputOutputService;
    M_GenericInputOutput::IClient inputOutputClient;
    M_AnalogueIo::IService analogueService;
    M_AnalogueIo::IClient analogueClient;
    M_GenericInputOutput::InputOutputData ok;
    ok.Data = {'O', 'K'};
    M_TerminalCtrl::IService terminalService;
    M_TerminalCtrl::IClient terminalClient;
    M_Dialogue::IService dialogueService;
    M_Dialogue::IClient dialogueClient;
    M_LanguageManager::IService languageService;
    M_LanguageManager::IClient languageClient;
    M_Auth::IService authService;
    M_Auth::IClient authClient;

    M_Camera::IService cameraService;
    M_Camera::IClient cameraClient;
    M_CameraManager::IService managerService;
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
    M_Camera::CameraSettingsType settings;
    settings.RenderSettings = {M_Camera::RenderSettingsType(640, 480, 0, -1)};
    settings.IsHdrSupported = true;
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
    M_Camera::SafetyCodeType code;
    code.SourceId = {'A'};
    code.DisplayMask = {'z'};
    code.StartBuffer = {65535};
    const std::string codeText = "[StartBuffer: [65535], SourceId: [A], TimeStamp: [], Checksum: [], "
                                 "DisplayMask: [z], RegionOfInterest: []]";

    M_LaserRangeFinder::IService rangeFinderService;
    M_LaserRangeFinder::IClient rangeFinderClient;
    M_Sensor::SensorDetectionType designator;
    designator.LwsClassification = {M_Sensor::LwsClassification::Designator};
    const std::string designatorText =
        "[TypeOfDetection: 0, Identity: 0, Classification: [], ObjectPositionList: [], ObjectVelocityList: [], "
        "ObjectDimensions: [], RangeMeasurementList: [], AcousticDetection: [], FlashDetection: [], "
        "LwsClassification: [Type::Designator], VideoTrackedObject: [], AdditionalInfo: []]";
    M_KinematicChain::IService chainService;
    M_MultiMount::IService mountService;
    M_MultiMount::IClient mountClient;
    M_CoordinateFrame::IClient frameClient;
    M_ActuationCtrl::IService actuationService;
    M_Manipulator::IService manipulatorService;
    M_Manipulator::IClient manipulatorClient;
    const std::string noInertia = "[GravityCentre: [], Mass: [], InertiaTensor: []]";
    std::ostringstream position;
    position << M_Common::PositionType();
    const std::string defaultPosition = position.str();
    M_Mount::IService mountCommands;
    M_Mount::IClient mountReports;
    M_MountMaintenance::IService mountMaintenanceCommands;
    M_MountMaintenance::IClient mountMaintenanceReports;
    M_ScanCtrl::IService scanCtrlCommands;
    M_ScanCtrl::IClient scanCtrlReports;
    M_SectorSelection::IService sectorSelectionCommands;
    M_SectorSelection::IClient sectorSelectionReports;
    const std::string scanCtrlDefaultPattern =
        "[PositionList: [], GridMotion: [], SearchTime: [], "
        "ScanParameter: [ScanVelocity: [], ScanPointWaitTime: [], ReferenceOffset: []]]";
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
             M_TerminalCtrl::TerminalStateType state;
             state.LightMode = {M_TerminalCtrl::LightMode::Lamp_Test};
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
             authClient.EventLogin("u1", M_Auth::LoginEventType(M_Auth::AuthStateKind::Authenticated,
                                                                {M_Auth::FailureReasonType(M_Auth::LoginFailureKind::Locked)}));
         },
         "M_Auth::IClient::EventLogin",
         ")  KeyUserId == u1 LoginEvent == [Result: Type::Authenticated, FailureReason: [[Reason: Type::Locked]]] "},
        {[&] { authClient.ReportAuthStatus("u1", M_Auth::AuthStatusType(), true); }, "M_Auth::IClient::ReportAuthStatus",
         ")  KeyUserId == u1 Status == [State: Type::Unauthenticated, UserIdentity: []] IsRemoved == true "},
        {[&] {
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        pelmo::test::LogCapture log(Level::Trace);
        c.call();
        EXPECT_EQ(log.count("default implementation called: "), 1u);
        EXPECT_TRUE(log.hasLine(warningOf(c.warning)));
        const auto entries = log.entries();
        ASSERT_FALSE(entries.empty());
        const std::string& trace = entries.front().message;
        EXPECT_EQ(entries.front().level, Level::Trace);
        ASSERT_GE(trace.size(), c.traceTail.size());
        EXPECT_EQ(trace.substr(trace.size() - c.traceTail.size()), c.traceTail) << trace;
        // The file name of the trace line is the declaring module's.
        const std::string file = c.warning.substr(2, c.warning.find("::") - 2);
        EXPECT_EQ(trace.rfind("( " + file + " : ", 0), 0u) << trace;
    }
}
