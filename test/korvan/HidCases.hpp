/*
 * Supplies sample traffic and printing endpoints for five modules, one struct for each, all with
 * the same member names so that a test can take any of them as a type parameter. In each,
 * reports() calls the client interface with sample values and commands() calls the service
 * interface, while commandReaders() waits for the readers of those commands. On the receiving side
 * Provider and Recorder turn each call into a line for the shared Out. A Provider whose reports
 * pointer is set also calls withdraw() once, on the first call of the operation that commands()
 * sends first, so the order inside commands() matters.
 */
#pragma once

// The HMI application control, joystick, HID display, HID manager and coordinate input modules
// as the end-to-end tests drive them: every kept operation once or more with values, and
// printing implementations of both sides (see ModuleCase.hpp). Events are volatile and are not
// among the reports written before the client joins; the events test sends them.

#include "ModuleCase.hpp"

#include "korvan/api/HidCoordInput.hpp"
#include "korvan/api/HidDisplay.hpp"
#include "korvan/api/HidJoystick.hpp"
#include "korvan/api/HidManager.hpp"
#include "korvan/api/HmiAppCtrl.hpp"
#include "korvan/dds/vendor/HidCoordInputTraits.hpp"
#include "korvan/dds/vendor/HidDisplayTraits.hpp"
#include "korvan/dds/vendor/HidJoystickTraits.hpp"
#include "korvan/dds/vendor/HidManagerTraits.hpp"
#include "korvan/dds/vendor/HmiAppCtrlTraits.hpp"

#include <limits>
#include <string>

namespace korvan::test::hid {

using namespace korvan::test::aux;
using pelmo::actors::SimpleActorPtr;

// Makes a property that has a text value only: the two optional numbers stay empty and the access
// is Read_Write. The joystick's ReportInputValue uses the opposite shape, with an empty text and
// both numbers set.
inline M_Common::PropertyType hidProperty(const char* name, const char* value)
{
    return M_Common::PropertyType(name, value, {}, {}, M_Common::PropertyAccessKind::Read_Write);
}

// ---- HMI application control ----

struct HmiAppCtrl {
    static constexpr const char* name = "M_HmiAppCtrl";
    using Service = M_HmiAppCtrl::Service;
    using Client = M_HmiAppCtrl::Client;

    // Every member set; the command and its parameters are carried, never run, so a parameter
    // that a shell would take apart arrives as one string.
    static M_HmiAppCtrl::ApplicationDescriptionType launch()
    {
        using namespace M_HmiAppCtrl;
        // The argument list has three entries, and the empty one in the middle must survive as an
        // entry of its own. The program path and the folder contain a space for the same reason as
        // the third argument. The restart entry carries -1, so a negative number passes through a
        // nested structure.
        return ApplicationDescriptionType(
            "map", true, "/opt/hmi/bin/map viewer", {"--fullscreen", "", "a b; rm -rf /"}, {"/var/lib/hmi map"},
            {"Tactical map"}, {FunctionalAreaKind::BMS}, {RestartOnFailureType(true, -1)},
            {hidProperty("DISPLAY", ":0"), hidProperty("LANG", "de_DE.UTF-8")}, {hidProperty("vendor", "x")});
    }
    static M_HmiAppCtrl::ViewDescriptionType view()
    {
        using namespace M_HmiAppCtrl;
        // The limits of int32_t show whether a value is carried in full width and with its sign; a
        // narrower or an unsigned type on the way would change at least one of them.
        const auto lowest = std::numeric_limits<int32_t>::min();
        const auto highest = std::numeric_limits<int32_t>::max();
        // The first rule fills all its optional values, the second none and the third just one. An
        // optional that holds false or 0, as in the first rule, is not the same as an empty one,
        // and the printed output has to keep them apart. The rules also go through three different
        // ViewAlwaysOnTopKind values.
        return ViewDescriptionType(
            true, {ViewRuleType(-2, true, "main", ViewAlwaysOnTopKind::SET_ALWAYS_ON_TOP, {false}, {lowest}, {0},
                                {highest}, {1080}),
                   ViewRuleType(0, false, "main", ViewAlwaysOnTopKind::REMOVE_ALWAYS_ON_TOP, {}, {}, {}, {}, {}),
                   ViewRuleType(7, true, "status", ViewAlwaysOnTopKind::IGNORE_ALWAYS_ON_TOP, {true}, {}, {}, {}, {})});
    }

    // Reports two views and two applications, so that withdraw() can take away one of each and
    // leave the other.
    static void reports(M_HmiAppCtrl::IClient& c)
    {
        using namespace M_HmiAppCtrl;
        c.ReportView("main", view(), false);
        // A default description with IsRemoved false is a valid, living report. The flag alone
        // marks a removal, not an empty value.
        c.ReportView("aux", ViewDescriptionType(), false);
        c.ReportManagedApps({launch(), ApplicationDescriptionType()});
        // The last value of the state is an optional bool: {false} here, and empty for "radio"
        // below.
        c.ReportAppState("map", ApplicationStateType(true, true, {false}), false);
        c.ReportAppState("radio", ApplicationStateType(true, false, {}), false);
        c.ReportActiveContexts({"night", "combat"});
    }
    // Removes "main" and "map" with the same keys that reports() used; "aux" and "radio" stay. The
    // values are defaults, as the key is what identifies the instance to be removed.
    static void withdraw(M_HmiAppCtrl::IClient& c)
    {
        c.ReportView("main", M_HmiAppCtrl::ViewDescriptionType(), true);
        c.ReportAppState("map", M_HmiAppCtrl::ApplicationStateType(), true);
    }
    // The application commands name the application by an id that is no key: two runs of
    // one application are two commands.
    static void commands(M_HmiAppCtrl::IService& s)
    {
        // Stands first because its arrival is what makes a Provider with a reports pointer call
        // withdraw().
        s.ConfigView("main", view(), false);
        s.CmdActivateView("main");
        s.CmdRegisterApp("map", launch());
        // Sends an empty id and a description with nothing set, the smallest content this command
        // can have.
        s.CmdInstallApp("", M_HmiAppCtrl::ApplicationDescriptionType());
        s.CmdRunApp("map");
        s.CmdRunApp("map");
        s.CmdSwitchToApp("map");
        s.CmdTerminateApp("map");
        s.CmdUninstallApp("map");
        s.CmdUnregisterApp("map");
        // The same context is switched on and then off. Both must arrive, and in this order, or
        // the final state would be wrong.
        s.CmdActivateContext("night", true);
        s.CmdActivateContext("night", false);
    }
    // Names the topic type of each operation that commands() uses. Commands are volatile: what is
    // written before the reader is matched does not reach it. An operation added to commands()
    // therefore has to be added here as well, or its line may be missing from the output now and
    // then.
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_HmiAppCtrl::IService;
        return waitForReaders<v::ConfigView, v::CmdActivateView, v::CmdRegisterApp, v::CmdInstallApp, v::CmdRunApp,
                              v::CmdSwitchToApp, v::CmdTerminateApp, v::CmdUninstallApp, v::CmdUnregisterApp,
                              v::CmdActivateContext>(actor);
    }

    // The service side of the test. It prints each call and, if asked to, answers the first
    // ConfigView with the removals of withdraw(). It holds a reference to the Out, which must
    // outlive it.
    struct Provider : M_HmiAppCtrl::IService {
        explicit Provider(Out& o) : out(o) {}
        void ConfigView(const std::string& KeyViewId, const M_HmiAppCtrl::ViewDescriptionType& ViewDesc,
                        bool IsRemoved) override
        {
            out.add(say("ConfigView", KeyViewId, ViewDesc, IsRemoved));
            // The call is printed first, so its line comes before anything the removals cause.
            // Clearing the pointer afterwards makes this happen once; a further ConfigView is only
            // printed. Inside this struct the name reports means the pointer, which hides the
            // function reports() of the enclosing struct, while withdraw() is still the outer
            // function.
            if (reports) {
                withdraw(*reports);
                reports = nullptr;
            }
        }
        void CmdActivateView(const std::string& ViewId) override { out.add(say("CmdActivateView", ViewId)); }
        void CmdRegisterApp(const std::string& AppId, const M_HmiAppCtrl::ApplicationDescriptionType& AppDesc) override
        {
            out.add(say("CmdRegisterApp", shown(AppId), AppDesc));
        }
        void CmdInstallApp(const std::string& AppId, const M_HmiAppCtrl::ApplicationDescriptionType& AppDesc) override
        {
            // The id goes through shown() because commands() sends this operation an empty one.
            out.add(say("CmdInstallApp", shown(AppId), AppDesc));
        }
        void CmdRunApp(const std::string& AppId) override { out.add(say("CmdRunApp", AppId)); }
        void CmdSwitchToApp(const std::string& AppId) override { out.add(say("CmdSwitchToApp", AppId)); }
        void CmdTerminateApp(const std::string& AppId) override { out.add(say("CmdTerminateApp", AppId)); }
        void CmdUninstallApp(const std::string& AppId) override { out.add(say("CmdUninstallApp", AppId)); }
        void CmdUnregisterApp(const std::string& AppId) override { out.add(say("CmdUnregisterApp", AppId)); }
        void CmdActivateContext(const std::string& ContextName, bool IsActive) override
        {
            out.add(say("CmdActivateContext", ContextName, IsActive));
        }
        Out& out;
        // Not owned. While it is null the Provider only prints, so a test without removals leaves
        // it alone; a test that sets it must keep the client alive until the first ConfigView has
        // been handled.
        M_HmiAppCtrl::IClient* reports = nullptr;
    };

    // The client side of the test. Removals arrive through the same methods as reports and can be
    // told from them by the IsRemoved value at the end of the line.
    struct Recorder : M_HmiAppCtrl::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportView(const std::string& KeyViewId, const M_HmiAppCtrl::ViewDescriptionType& ViewDesc,
                        bool IsRemoved) override
        {
            out.add(say("ReportView", KeyViewId, ViewDesc, IsRemoved));
        }
        void ReportManagedApps(const M_HmiAppCtrl::ApplicationDescriptionListType& AppList) override
        {
            out.add(say("ReportManagedApps", AppList));
        }
        void ReportAppState(const std::string& KeyAppId, const M_HmiAppCtrl::ApplicationStateType& AppState,
                            bool IsRemoved) override
        {
            out.add(say("ReportAppState", KeyAppId, AppState, IsRemoved));
        }
        void ReportActiveContexts(const M_Common::StringListType& ContextNameList) override
        {
            out.add(say("ReportActiveContexts", ContextNameList));
        }
        Out& out;
    };
};

// ---- joystick ----

struct HidJoystick {
    static constexpr const char* name = "M_HidJoystick";
    using Service = M_HidJoystick::Service;
    using Client = M_HidJoystick::Client;

    static M_HidJoystick::JoystickSettingsType settings()
    {
        using namespace M_HidJoystick;
        // The second axis leaves out what the first one has: its last text is empty and both
        // optionals are unset. The button ends with the highest int64_t, 9223372036854775807,
        // which neither a 32-bit number nor a double can hold exactly, so any such detour would
        // show in the printed value.
        return JoystickSettingsType({AxisInfoType(0, "x", "roll", {7}, {0x40}), AxisInfoType(1, "y", "", {}, {})},
                                    {ButtonInfoType(3, "trigger", "fire", {-1}, {std::numeric_limits<int64_t>::max()})},
                                    {IncrementEncoderInfoType(0, "wheel", "zoom", {}, {2})},
                                    {ValueInputInfoType(5, "gain", "slider")},
                                    DeviceInfoType("grip", "left grip", {7}, {}), true, {hidProperty("hand", "left")});
    }

    // Curves are text that only the two sides understand; an empty curve is a curve too.
    static void reports(M_HidJoystick::IClient& c)
    {
        c.ReportJoystickSettings(settings());
        // The value -0.75 is exact in binary. The 1e-300 of the next axis is far below the range
        // of float, so it would arrive as 0 if the value were narrowed on the way.
        c.ReportAxis(0, -0.75, false);
        c.ReportAxis(1, 1e-300, false);
        c.ReportInputValue(5, M_Common::PropertyType("gain", "", {0.5}, {-3}, M_Common::PropertyAccessKind::Read_Only),
                           false);
        c.ReportMenuStatus(2, true, false);
        // Menu 2 is active and menu 9 is not. The second call has false twice, which means an
        // inactive menu that still exists, not a removed one.
        c.ReportMenuStatus(9, false, false);
        c.ReportJoystickCurve(0, "cubic 0.3", false);
        c.ReportJoystickCurve(1, "", false);
    }
    // Takes away one instance of each report that has an IsRemoved parameter: axis 0, input 5,
    // menu 2 and curve 0. Axis 1, menu 9 and curve 1 remain, so a removal that reached too far
    // would be noticed. The settings cannot be withdrawn, as their report has no such parameter.
    static void withdraw(M_HidJoystick::IClient& c)
    {
        c.ReportAxis(0, 0.0, true);
        c.ReportInputValue(5, M_Common::PropertyType(), true);
        c.ReportMenuStatus(2, false, true);
        c.ReportJoystickCurve(0, "", true);
    }
    static void commands(M_HidJoystick::IService& s)
    {
        // The first call sets off the removals in the Provider, as described there. The second
        // uses the highest uint32_t as key, which would turn into -1 if it were treated as signed.
        s.ConfigJoystickCurve(0, "points 0:0 0.5:0.2 1:1", false);
        s.ConfigJoystickCurve(4294967295u, "", false);
        // The command has no parameters, so the two calls are alike in content. They must still
        // arrive as two commands and give two lines.
        s.CmdIsJoystickAlive();
        s.CmdIsJoystickAlive();
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_HidJoystick::IService;
        return waitForReaders<v::CmdIsJoystickAlive, v::ConfigJoystickCurve>(actor);
    }

    struct Provider : M_HidJoystick::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdIsJoystickAlive() override { out.add(say("CmdIsJoystickAlive")); }
        void ConfigJoystickCurve(uint32_t KeyAxisIndex, const std::string& Curve, bool IsRemoved) override
        {
            out.add(say("ConfigJoystickCurve", KeyAxisIndex, shown(Curve), IsRemoved));
            // commands() leads here twice, for axis 0 and for axis 4294967295. The removals go out
            // on the first call; on the second the pointer is already null.
            if (reports) {
                withdraw(*reports);
                reports = nullptr;
            }
        }
        Out& out;
        M_HidJoystick::IClient* reports = nullptr;
    };

    struct Recorder : M_HidJoystick::IClient {
        explicit Recorder(Out& o) : out(o) {}
        // The name passes through shown(), like the curve texts in this struct, while the index is
        // printed as a plain number.
        void EventButton(uint32_t ButtonIndex, const std::string& ButtonName, bool IsSelected) override
        {
            out.add(say("EventButton", ButtonIndex, shown(ButtonName), IsSelected));
        }
        void EventIncrement(uint32_t Index, int32_t Steps) override { out.add(say("EventIncrement", Index, Steps)); }
        void ReportJoystickSettings(const M_HidJoystick::JoystickSettingsType& Settings) override
        {
            out.add(say("ReportJoystickSettings", Settings));
        }
        void ReportAxis(uint32_t KeyAxisIndex, double Value, bool IsRemoved) override
        {
            out.add(say("ReportAxis", KeyAxisIndex, Value, IsRemoved));
        }
        void ReportInputValue(uint32_t KeyValueInputIndex, const M_Common::PropertyType& Value, bool IsRemoved) override
        {
            out.add(say("ReportInputValue", KeyValueInputIndex, Value, IsRemoved));
        }
        void ReportMenuStatus(uint32_t KeyMenuIndex, bool IsActive, bool IsRemoved) override
        {
            out.add(say("ReportMenuStatus", KeyMenuIndex, IsActive, IsRemoved));
        }
        void ReportJoystickCurve(uint32_t KeyAxisIndex, const std::string& Curve, bool IsRemoved) override
        {
            out.add(say("ReportJoystickCurve", KeyAxisIndex, shown(Curve), IsRemoved));
        }
        Out& out;
    };
};

// ---- HID display ----

struct HidDisplay {
    static constexpr const char* name = "M_HidDisplay";
    using Service = M_HidDisplay::Service;
    using Client = M_HidDisplay::Client;

    // Makes a small image whose first byte is the given letter, so that images can be told apart
    // in the output: 'L' gives the bytes 76, 0, 255 and 'F' gives 70, 0, 255. The 0 would end a C
    // string, and the 255 would become negative as a signed char. The three bytes are no decodable
    // PNG, so the image is fit for being carried, not for being drawn.
    static M_Common::ImageType image(char first)
    {
        // The cast is required: inside braces the change from a char variable to uint8_t is a
        // narrowing conversion and does not compile.
        return M_Common::ImageType(M_Common::ImageKind::Png, {M_Common::PixelRectSizeType(16, 8)},
                                   {static_cast<uint8_t>(first), 0, 255});
    }
    static M_HidDisplay::LedLightModeType blinking()
    {
        using namespace M_HidDisplay;
        // One step is on and has both optional numbers, the other is off and has neither, so a set
        // and an empty optional lie side by side in one list.
        return LedLightModeType({LedLightModeActionType(true, {0xff0000u}, {250u}), LedLightModeActionType(false, {}, {})},
                                {3u});
    }
    static M_HidDisplay::HidInfoType info()
    {
        using namespace M_HidDisplay;
        // Fills each list of the panel with at least one entry. In the value input the optional
        // properties are set and empty by turns, so that a mix-up of neighbours, which have the
        // same type and would compile, changes the printed text. The axis has an image on one side
        // and a default image on the other.
        return HidInfoType({AxisDisplayInfoType(0, "x", "left", image('L'), "right", M_Common::ImageType())},
                           {ButtonDisplayInfoType(3, "trigger", "FIRE", image('F'), true, false)},
                           {LedDisplayInfoType(1, "power", "PWR", blinking(), {0xff0000u, 0x00ff00u})},
                           {ValueInputInfoType(5, "gain", true, {hidProperty("mode", "slider")}, {}, {hidProperty("min", "0")},
                                               {}, {hidProperty("p1", "10"), hidProperty("p2", "20")})},
                           {MenuInfoType(2, "Main", true), MenuInfoType(4, "", false)}, {62.5}, true);
    }

    static void reports(M_HidDisplay::IClient& c) { c.ReportHidInfo(info()); }
    // The panel report has no key: on the first command the panel reports its next state.
    static void withdraw(M_HidDisplay::IClient& c) { c.ReportHidInfo(M_HidDisplay::HidInfoType()); }
    static void commands(M_HidDisplay::IService& s)
    {
        // The right label and its image are left empty while the left ones are set, which shows a
        // swap of the two sides. Being first, this is also the call on which the Provider reports
        // the next panel state.
        s.ConfigAxisLabel(0, "left", image('L'), "", M_Common::ImageType(), false);
        // The same LED is configured and then removed, so the two calls share the key 1. The
        // second carries a default mode, which has no meaning besides the removal flag.
        s.ConfigStatusLed(1, blinking(), false);
        s.ConfigStatusLed(1, M_HidDisplay::LedLightModeType(), true);
        // Negative zero compares equal to 0.0 and differs in the sign bit alone, so a comparison
        // of values would not notice its loss; printed text can.
        s.ConfigBackgroundIllumination(-0.0);
        s.ConfigBackgroundIllumination(100.0);
        s.ConfigBlackoutMode(true);
        s.ConfigButtonLabel(3, "FIRE", image('F'), true, true, false);
        // Of the four optional properties only the third, the minimum, is empty. Together with
        // different names inside the others this shows whether each value reaches its own
        // parameter.
        s.ConfigValueInput(5, "gain", false, {hidProperty("mode", "knob")}, {hidProperty("d", "1")}, {}, {hidProperty("max", "9")},
                           {hidProperty("p", "3")}, false);
        s.ConfigMenuLabel(2, "Main", true, false);
        // Button 3 is pressed and released. Both commands name the same button, and neither may
        // replace the other.
        s.CmdSelectButton(3, true);
        s.CmdSelectButton(3, false);
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_HidDisplay::IService;
        return waitForReaders<v::ConfigAxisLabel, v::ConfigStatusLed, v::ConfigBackgroundIllumination,
                              v::ConfigBlackoutMode, v::ConfigButtonLabel, v::ConfigValueInput, v::ConfigMenuLabel,
                              v::CmdSelectButton>(actor);
    }

    struct Provider : M_HidDisplay::IService {
        explicit Provider(Out& o) : out(o) {}
        void ConfigAxisLabel(uint32_t KeyAxisIndex, const std::string& NegativeLabel,
                             const M_Common::ImageType& NegativeImage, const std::string& PositiveLabel,
                             const M_Common::ImageType& PositiveImage, bool IsRemoved) override
        {
            out.add(say("ConfigAxisLabel", KeyAxisIndex, shown(NegativeLabel), NegativeImage, shown(PositiveLabel),
                        PositiveImage, IsRemoved));
            // The next panel state is sent after the line for this call was added, and once only.
            // It is an ordinary ReportHidInfo with a default value, since this module has no
            // removable report.
            if (reports) {
                withdraw(*reports);
                reports = nullptr;
            }
        }
        void ConfigStatusLed(uint32_t KeyLedIndex, const M_HidDisplay::LedLightModeType& LedLightMode,
                             bool IsRemoved) override
        {
            out.add(say("ConfigStatusLed", KeyLedIndex, LedLightMode, IsRemoved));
        }
        void ConfigBackgroundIllumination(double Level) override { out.add(say("ConfigBackgroundIllumination", Level)); }
        void ConfigBlackoutMode(bool Enable) override { out.add(say("ConfigBlackoutMode", Enable)); }
        void ConfigButtonLabel(uint32_t KeyButtonIndex, const std::string& Label, const M_Common::ImageType& Image,
                               bool IsEnabled, bool IsHighlighted, bool IsRemoved) override
        {
            out.add(say("ConfigButtonLabel", KeyButtonIndex, shown(Label), Image, IsEnabled, IsHighlighted, IsRemoved));
        }
        void ConfigValueInput(uint32_t KeyValueInputIndex, const std::string& Label, bool IsEnabled,
                              const M_Common::PropertyOptionalType& ValueInputMode,
                              const M_Common::PropertyOptionalType& DefaultValue,
                              const M_Common::PropertyOptionalType& MinValue,
                              const M_Common::PropertyOptionalType& MaxValue,
                              const M_Common::PropertyListType& PresetList, bool IsRemoved) override
        {
            // The values are printed in the order of the parameters. Four of them have the same
            // type, so changing this order would compile and make the output misleading.
            out.add(say("ConfigValueInput", KeyValueInputIndex, shown(Label), IsEnabled, ValueInputMode, DefaultValue,
                        MinValue, MaxValue, PresetList, IsRemoved));
        }
        void ConfigMenuLabel(uint32_t KeyMenuIndex, const std::string& Label, bool IsEnabled, bool IsRemoved) override
        {
            out.add(say("ConfigMenuLabel", KeyMenuIndex, shown(Label), IsEnabled, IsRemoved));
        }
        void CmdSelectButton(uint32_t ButtonIndex, bool IsSelected) override
        {
            out.add(say("CmdSelectButton", ButtonIndex, IsSelected));
        }
        Out& out;
        M_HidDisplay::IClient* reports = nullptr;
    };

    struct Recorder : M_HidDisplay::IClient {
        explicit Recorder(Out& o) : out(o) {}
        // Handles the first panel report and the one that withdraw() sends. They differ in content
        // alone: the later one is a default HidInfoType.
        void ReportHidInfo(const M_HidDisplay::HidInfoType& Info) override { out.add(say("ReportHidInfo", Info)); }
        Out& out;
    };
};

// ---- HID manager ----

struct HidManager {
    static constexpr const char* name = "M_HidManager";
    using Service = M_HidManager::Service;
    using Client = M_HidManager::Client;

    // The menu lists the ids 11, 12 and 11 again. The repetition is intended: the list is a
    // sequence, and both its order and its duplicate must arrive. The ids belong to the value
    // input and the button given after it.
    static M_HidManager::RequestedMenuType requestedMenu()
    {
        using namespace M_HidManager;
        return RequestedMenuType(10, {11, 12, 11}, "weapons", "popup", {RequestedValueInputType(11, "rate", "dial")},
                                 {RequestedButtonType(12, "arm", "toggle")});
    }
    // The counterpart to requestedMenu(), with the same ids 10, 11 and 12. Each is now joined by a
    // second, different number, as in 11 with 5 and 12 with 3, so exchanging the two numbers of an
    // entry becomes visible.
    static M_HidManager::AssignedMenuType assignedMenu()
    {
        using namespace M_HidManager;
        return AssignedMenuType(10, {11, 12, 11}, 2, "popup", "grip_left",
                                {AssignedValueInputType(11, 5, "grip_left", "dial")},
                                {AssignedButtonType(12, 3, "toggle", "grip_left")});
    }

    static void reports(M_HidManager::IClient& c)
    {
        using namespace M_HidManager;
        // "map" fills all four lists and "radio" only the one for buttons. Empty lists before and
        // after a filled one show that the contents do not slip into a neighbouring parameter.
        c.ReportHidAssignment("map", {AssignedAxisType(1, 0, "grip_left"), AssignedAxisType(2, 1, "grip_right")},
                              {AssignedValueInputType(3, 5, "panel", "slider")},
                              {AssignedButtonType(4, 3, "push", "grip_left")}, {assignedMenu()}, false);
        c.ReportHidAssignment("radio", {}, {}, {AssignedButtonType(1, 7, "ptt", "grip_right")}, {}, false);
    }
    // Only "map" is removed, with empty lists; the assignment of "radio" stays.
    static void withdraw(M_HidManager::IClient& c) { c.ReportHidAssignment("map", {}, {}, {}, {}, true); }
    static void commands(M_HidManager::IService& s)
    {
        using namespace M_HidManager;
        // The second axis has an empty text, which must not make the entry disappear from the
        // list. This call also comes first on purpose, as the Provider sends its removal on it.
        s.ConfigHidAssignment("map", {RequestedAxisType(1, "pan"), RequestedAxisType(2, "")},
                              {RequestedValueInputType(3, "zoom", "slider")}, {RequestedButtonType(4, "mark", "push")},
                              {requestedMenu()}, false);
        s.ConfigHidAssignment("radio", {}, {}, {RequestedButtonType(1, "talk", "ptt")}, {}, false);
        s.CmdIsHidManagerAlive();
        s.CmdIsHidManagerAlive();
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_HidManager::IService;
        return waitForReaders<v::CmdIsHidManagerAlive, v::ConfigHidAssignment>(actor);
    }

    struct Provider : M_HidManager::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdIsHidManagerAlive() override { out.add(say("CmdIsHidManagerAlive")); }
        void ConfigHidAssignment(const std::string& KeyAppName, const M_HidManager::RequestedAxisListType& RequestedAxes,
                                 const M_HidManager::RequestedValueInputListType& RequestedValueInputs,
                                 const M_HidManager::RequestedButtonListType& RequestedButtons,
                                 const M_HidManager::RequestedMenuListType& RequestedMenus, bool IsRemoved) override
        {
            out.add(say("ConfigHidAssignment", shown(KeyAppName), RequestedAxes, RequestedValueInputs, RequestedButtons,
                        RequestedMenus, IsRemoved));
            // Runs for "map", the first assignment to arrive. The one for "radio" finds the
            // pointer null and is only printed.
            if (reports) {
                withdraw(*reports);
                reports = nullptr;
            }
        }
        Out& out;
        M_HidManager::IClient* reports = nullptr;
    };

    // Prints assignments and their removal through one method. For the removal of "map" the four
    // lists are empty and the last value is true.
    struct Recorder : M_HidManager::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportHidAssignment(const std::string& KeyAppName, const M_HidManager::AssignedAxisListType& AxisAssignments,
                                 const M_HidManager::AssignedValueInputListType& ValueInputAssignments,
                                 const M_HidManager::AssignedButtonListType& ButtonAssignments,
                                 const M_HidManager::AssignedMenuListType& MenuAssignments, bool IsRemoved) override
        {
            out.add(say("ReportHidAssignment", shown(KeyAppName), AxisAssignments, ValueInputAssignments,
                        ButtonAssignments, MenuAssignments, IsRemoved));
        }
        Out& out;
    };
};

// ---- coordinate input ----

struct HidCoordInput {
    static constexpr const char* name = "M_HidCoordInput";
    using Service = M_HidCoordInput::Service;
    using Client = M_HidCoordInput::Client;

    static void reports(M_HidCoordInput::IClient& c)
    {
        // The two flags differ, and so do the two coordinates below, so an exchange within either
        // pair would be seen. The second coordinate is the highest uint32_t and would become -1 in
        // a signed field.
        c.ReportCoordInputSettings(M_HidCoordInput::CoordInputSettingsType(true, false));
        c.ReportCursorPosition(M_Common::PixelPoint2DType(1919, 4294967295u), false);
    }
    // The cursor position is keyed by the sending actor alone; its removal arrives at (0, 0).
    static void withdraw(M_HidCoordInput::IClient& c) { c.ReportCursorPosition(M_Common::PixelPoint2DType(), true); }
    static void commands(M_HidCoordInput::IService& s)
    {
        // The service is driven with this one command, so its first arrival has to set off the
        // removal, and the second shows that a repeated command is not dropped.
        s.CmdIsCoordInputAlive();
        s.CmdIsCoordInputAlive();
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        return waitForReaders<VendorData::M_HidCoordInput::IService::CmdIsCoordInputAlive>(actor);
    }

    struct Provider : M_HidCoordInput::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdIsCoordInputAlive() override
        {
            out.add(say("CmdIsCoordInputAlive"));
            // The first of the two commands leads to the removal of the cursor position. The
            // pointer is cleared then, so the second adds its line and nothing else.
            if (reports) {
                withdraw(*reports);
                reports = nullptr;
            }
        }
        Out& out;
        // Not owned, and null unless a test wants the removal. The client it points to must live
        // until the first command has been handled.
        M_HidCoordInput::IClient* reports = nullptr;
    };

    struct Recorder : M_HidCoordInput::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportCoordInputSettings(const M_HidCoordInput::CoordInputSettingsType& Settings) override
        {
            out.add(say("ReportCoordInputSettings", Settings));
        }
        void EventClick(const M_Common::PixelPoint2DType& Point, bool IsPressed) override
        {
            out.add(say("EventClick", Point, IsPressed));
        }
        // The removal arrives here as well. Its point is (0, 0), which is also a possible cursor
        // position, so only IsRemoved tells the two apart.
        void ReportCursorPosition(const M_Common::PixelPoint2DType& Point, bool IsRemoved) override
        {
            out.add(say("ReportCursorPosition", Point, IsRemoved));
        }
        Out& out;
    };
};

}  // namespace korvan::test::hid
