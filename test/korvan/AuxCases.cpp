#include "ModuleCase.hpp"

#include "korvan/api/AimingMark.hpp"
#include "korvan/api/Alignment.hpp"
#include "korvan/api/KelmSensor.hpp"
#include "korvan/api/MetSensor.hpp"
#include "korvan/api/SafetyUnit.hpp"
#include "korvan/dds/vendor/AimingMarkTraits.hpp"
#include "korvan/dds/vendor/AlignmentTraits.hpp"
#include "korvan/dds/vendor/KelmSensorTraits.hpp"
#include "korvan/dds/vendor/MetSensorTraits.hpp"
#include "korvan/dds/vendor/SafetyUnitTraits.hpp"

#include <stdexcept>

namespace korvan::test::aux {
namespace {

using pelmo::actors::SimpleActorPtr;

// ---- safety unit ----

struct SafetyUnit {
    static constexpr const char* name = "M_SafetyUnit";
    using Service = M_SafetyUnit::Service;
    using Client = M_SafetyUnit::Client;

    static void reports(M_SafetyUnit::IClient& c)
    {
        using namespace M_SafetyUnit;
        c.ReportSafetyUnitSettings(SafetyUnitSettingsType(true, false, true));
        c.ReportSafetyUnitStatus(SafetyUnitStatusType({true}), false);
        c.ReportSafetyZone(4, SafetyZoneType(SafetyZoneKind::User_Defined_Safety_Zone, true, false, {10.5}, {-2.0},
                                             {20.25}, {}), false);
        c.ReportSafetyZone(5, SafetyZoneType(SafetyZoneKind::Firing_Inhibit_Zone, false, true, {}, {}, {}, {45.0}),
                           false);
    }
    static void withdraw(M_SafetyUnit::IClient& c)
    {
        c.ReportSafetyZone(4, M_SafetyUnit::SafetyZoneType(), true);
        c.ReportSafetyUnitStatus(M_SafetyUnit::SafetyUnitStatusType(), true);
    }
    static void commands(M_SafetyUnit::IService& s)
    {
        s.CmdIsSafetyUnitAlive();
        s.CmdAddUserDefinedSafetyZone(1.5, -0.25, 30.0, 0.1);
        s.CmdRemoveUserDefinedSafetyZone(4294967295u);
        s.CmdActivateZone(4, true);
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_SafetyUnit::IService;
        return waitForReaders<v::CmdIsSafetyUnitAlive, v::CmdAddUserDefinedSafetyZone,
                              v::CmdRemoveUserDefinedSafetyZone, v::CmdActivateZone>(actor);
    }

    struct Provider : M_SafetyUnit::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdIsSafetyUnitAlive() override
        {
            out.add(say("CmdIsSafetyUnitAlive"));
            if (reports) {
                withdraw(*reports);
            }
        }
        void CmdAddUserDefinedSafetyZone(double StartPositionAzimuth, double StartPositionElevation,
                                         double EndPositionAzimuth, double EndPositionElevation) override
        {
            out.add(say("CmdAddUserDefinedSafetyZone", StartPositionAzimuth, StartPositionElevation,
                        EndPositionAzimuth, EndPositionElevation));
        }
        void CmdRemoveUserDefinedSafetyZone(std::uint32_t ZoneId) override
        {
            out.add(say("CmdRemoveUserDefinedSafetyZone", ZoneId));
        }
        void CmdActivateZone(std::uint32_t ZoneId, bool Activate) override
        {
            out.add(say("CmdActivateZone", ZoneId, Activate));
        }
        Out& out;
        M_SafetyUnit::IClient* reports = nullptr;
    };

    struct Recorder : M_SafetyUnit::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportSafetyUnitSettings(const M_SafetyUnit::SafetyUnitSettingsType& Settings) override
        {
            out.add(say("ReportSafetyUnitSettings", Settings));
        }
        void ReportSafetyUnitStatus(const M_SafetyUnit::SafetyUnitStatusType& Status, bool IsRemoved) override
        {
            out.add(say("ReportSafetyUnitStatus", Status, IsRemoved));
        }
        void ReportSafetyZone(std::uint32_t KeyZoneId, const M_SafetyUnit::SafetyZoneType& Zone,
                              bool IsRemoved) override
        {
            out.add(say("ReportSafetyZone", KeyZoneId, Zone, IsRemoved));
        }
        Out& out;
    };
};

// ---- alignment ----

struct Alignment {
    static constexpr const char* name = "M_Alignment";
    using Service = M_Alignment::Service;
    using Client = M_Alignment::Client;

    static void reports(M_Alignment::IClient& c)
    {
        using namespace M_Alignment;
        c.ReportAlignmentSettings(AlignmentSettingsType({M_Common::SphericalPositionType(0.01, 0.02, {})},
                                                        {M_Common::SphericalPositionType(5.0, 2.5, {100.0})},
                                                        {0.001}, {}, true));
        c.ReportAlignmentStatus("gun", AlignmentStatusType(true, true, false,
                                                           {M_Common::SphericalPositionType(-0.5, 0.25, {})},
                                                           {1.75}, true), false);
        c.ReportAlignmentStatus("", AlignmentStatusType(false, true, true, {}, {}, false), false);
    }
    static void withdraw(M_Alignment::IClient& c)
    {
        c.ReportAlignmentStatus("gun", M_Alignment::AlignmentStatusType(), true);
    }
    static void commands(M_Alignment::IService& s)
    {
        s.CmdAlignmentState("gun", true, {false});
        s.CmdLateralAlignment("sight", M_Common::SphericalPositionType(1.25, -3.5, {2000.0}));
        s.CmdLongitudinalAlignment("sight", -0.125);
        s.CmdSaveAlignment("gun");
        s.CmdClearAlignment("");
        s.CmdAllowExternalAlignment("laser", true);
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_Alignment::IService;
        return waitForReaders<v::CmdAlignmentState, v::CmdLateralAlignment, v::CmdLongitudinalAlignment,
                              v::CmdSaveAlignment, v::CmdClearAlignment, v::CmdAllowExternalAlignment>(actor);
    }

    struct Provider : M_Alignment::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdAlignmentState(const std::string& ComponentId, bool IsActive,
                               const M_Common::BooleanOptionalType& ParallaxCorrection) override
        {
            out.add(say("CmdAlignmentState", ComponentId, IsActive, ParallaxCorrection));
            if (reports) {
                withdraw(*reports);
            }
        }
        void CmdLateralAlignment(const std::string& ComponentId, const M_Common::SphericalPositionType& Offset) override
        {
            out.add(say("CmdLateralAlignment", ComponentId, Offset));
        }
        void CmdLongitudinalAlignment(const std::string& ComponentId, double Offset) override
        {
            out.add(say("CmdLongitudinalAlignment", ComponentId, Offset));
        }
        void CmdSaveAlignment(const std::string& ComponentId) override
        {
            out.add(say("CmdSaveAlignment", ComponentId));
        }
        void CmdClearAlignment(const std::string& ComponentId) override
        {
            out.add(say("CmdClearAlignment", "[" + ComponentId + "]"));
        }
        void CmdAllowExternalAlignment(const std::string& ComponentId, bool IsAllowed) override
        {
            out.add(say("CmdAllowExternalAlignment", ComponentId, IsAllowed));
        }
        Out& out;
        M_Alignment::IClient* reports = nullptr;
    };

    struct Recorder : M_Alignment::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportAlignmentSettings(const M_Alignment::AlignmentSettingsType& Settings) override
        {
            out.add(say("ReportAlignmentSettings", Settings));
        }
        void ReportAlignmentStatus(const std::string& KeyComponentId, const M_Alignment::AlignmentStatusType& Status,
                                   bool IsRemoved) override
        {
            out.add(say("ReportAlignmentStatus", "[" + KeyComponentId + "]", Status, IsRemoved));
        }
        Out& out;
    };
};

// ---- meteorological sensor ----

struct MetSensor {
    static constexpr const char* name = "M_MetSensor";
    using Service = M_MetSensor::Service;
    using Client = M_MetSensor::Client;

    static M_MetSensor::AtmosphericType atmosphere()
    {
        using M_Common::SelectedValueKind::Auto;
        using M_Common::SelectedValueKind::Manual;
        M_MetSensor::AtmosphericType a;
        a.Temperature = {M_Common::TemperatureKelvinsSelectionType({288.15}, {}, {291.4}, Auto)};
        a.Pressure = {M_Common::PressurePascalsSelectionType({101325.0}, {99000.5}, {}, Manual)};
        a.RelativeHumidity = {M_Common::PercentSelectionType({}, {}, {0.1}, Auto)};
        return a;
    }
    static void reports(M_MetSensor::IClient& c)
    {
        M_MetSensor::MetSensorSettingsType s;
        s.IsTemperatureSupported = true;
        s.MinTemperature = {253.15};
        s.MaxTemperature = {323.15};
        s.MaxPressure = {110000.0};
        s.IsRelativeHumiditySupported = true;
        s.MaxRelativeHumidity = {100.0};
        s.AdditionalInfo = {M_Common::PropertyType("vendor", "acme", {}, {}, M_Common::PropertyAccessKind::Type{})};
        c.ReportMetSensorSettings(s);
        c.ReportMetSensorStatus(atmosphere(), false);
    }
    static void withdraw(M_MetSensor::IClient& c)
    {
        c.ReportMetSensorStatus(M_MetSensor::AtmosphericType(), true);
    }
    static void commands(M_MetSensor::IService& s) { s.CmdIsMetSensorAlive(); }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        return waitForReaders<VendorData::M_MetSensor::IService::CmdIsMetSensorAlive>(actor);
    }

    struct Provider : M_MetSensor::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdIsMetSensorAlive() override
        {
            out.add(say("CmdIsMetSensorAlive"));
            if (reports) {
                withdraw(*reports);
            }
        }
        Out& out;
        M_MetSensor::IClient* reports = nullptr;
    };

    struct Recorder : M_MetSensor::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportMetSensorSettings(const M_MetSensor::MetSensorSettingsType& Settings) override
        {
            out.add(say("ReportMetSensorSettings", Settings));
        }
        void ReportMetSensorStatus(const M_MetSensor::AtmosphericType& AtmosphericData, bool IsRemoved) override
        {
            out.add(say("ReportMetSensorStatus", AtmosphericData, IsRemoved));
        }
        Out& out;
    };
};

// ---- aiming mark ----

struct AimingMark {
    static constexpr const char* name = "M_AimingMark";
    using Service = M_AimingMark::Service;
    using Client = M_AimingMark::Client;

    static M_Common::ColourStyleType style()
    {
        return M_Common::ColourStyleType({M_Common::ColourScheme::RGB}, {0xff8800u}, {75.0}, {}, {12.5});
    }
    static void reports(M_AimingMark::IClient& c)
    {
        using namespace M_AimingMark;
        // 9 names no kind: it travels as the number it is.
        c.ReportAimingMarkSettings(AimingMarkSettingsType(
            {SupportedAimingMarkType("cross", AimingMarkKind::CrossTargetMark), SupportedAimingMarkType("odd", 9u)},
            true, false));
        AimingMarkType mark({AimingMarkPointType(M_Common::PixelOffsetType(12, -3), {4u}, {}),
                             AimingMarkPointType(M_Common::PixelOffsetType(-2147483647 - 1, 2147483647), {}, {1u})},
                            true, {style()},
                            {PixelLineType("edge", {M_Common::PixelOffsetType(0, 0), M_Common::PixelOffsetType(5, 6)})},
                            "main cross", true);
        c.ReportAimingMark("cross", mark, false);
        c.ReportAimingMark("laser", AimingMarkType(), false);
    }
    static void withdraw(M_AimingMark::IClient& c)
    {
        c.ReportAimingMark("cross", M_AimingMark::AimingMarkType(), true);
    }
    static void commands(M_AimingMark::IService& s)
    {
        s.CmdIsAimingMarkAlive();
        s.ConfigVisibility("cross", true, false);
        s.ConfigColourStyle("cross", style(), false);
        s.ConfigAllowExternalControl("laser", true, false);
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        return waitForReaders<VendorData::M_AimingMark::IService::CmdIsAimingMarkAlive>(actor);
    }

    struct Provider : M_AimingMark::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdIsAimingMarkAlive() override
        {
            out.add(say("CmdIsAimingMarkAlive"));
            if (reports) {
                withdraw(*reports);
            }
        }
        void ConfigVisibility(const std::string& KeyAimingMarkName, bool IsVisible, bool IsRemoved) override
        {
            out.add(say("ConfigVisibility", KeyAimingMarkName, IsVisible, IsRemoved));
        }
        void ConfigColourStyle(const std::string& KeyAimingMarkName, const M_Common::ColourStyleType& ColourStyle,
                               bool IsRemoved) override
        {
            out.add(say("ConfigColourStyle", KeyAimingMarkName, ColourStyle, IsRemoved));
        }
        void ConfigAllowExternalControl(const std::string& KeyAimingMarkName, bool IsAllowed, bool IsRemoved) override
        {
            out.add(say("ConfigAllowExternalControl", KeyAimingMarkName, IsAllowed, IsRemoved));
        }
        Out& out;
        M_AimingMark::IClient* reports = nullptr;
    };

    struct Recorder : M_AimingMark::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportAimingMarkSettings(const M_AimingMark::AimingMarkSettingsType& Settings) override
        {
            out.add(say("ReportAimingMarkSettings", Settings));
        }
        void ReportAimingMark(const std::string& KeyAimingMarkName, const M_AimingMark::AimingMarkType& AimingMarkData,
                              bool IsRemoved) override
        {
            out.add(say("ReportAimingMark", KeyAimingMarkName, AimingMarkData, IsRemoved));
        }
        Out& out;
    };
};

// ---- Kelm sensor ----

struct KelmSensor {
    static constexpr const char* name = "M_KelmSensor";
    using Service = M_KelmSensor::Service;
    using Client = M_KelmSensor::Client;

    static void reports(M_KelmSensor::IClient& c)
    {
        using namespace M_KelmSensor;
        c.ReportKelmSensorSettings(KelmSensorSettingsType(KelmSensorVersionType("fpga", "1.2.3", "2026-01-02", "10:11"),
                                                          KelmSensorVersionType("appl", "", "", "")));
        // Floats that a trip through double or a narrower type would change in their last bits.
        KelmSensorStatusType status(
            MeasurementDataType({{1.0, 0.0}, {0.5, 2.0, 1e-300}}, 0.1f, 1e-7f, -3.4028235e38f, 16777217.0f, 1.17549435e-38f),
            MeasurementDataType({}, 0.0f, -0.0f, 0.3f, -40.0f, 85.0f), 0.1f, 2.7182817f,
            TempCoeffType(1.0f, 2.0f, 3.0f, 4.0f), TempCoeffType(0.1f, 0.2f, 0.3f, 0.4f), TempCoeffType(),
            TempCoeffType(-1.5f, 0.0f, 0.0f, 1e-45f), TempCoeffType(), TempCoeffType(9.0f, 8.0f, 7.0f, 6.0f));
        c.ReportKelmSensorStatus(status, false);
    }
    static void withdraw(M_KelmSensor::IClient& c)
    {
        c.ReportKelmSensorStatus(M_KelmSensor::KelmSensorStatusType(), true);
    }
    static void commands(M_KelmSensor::IService& s) { s.CmdIsKelmSensorAlive(); }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        return waitForReaders<VendorData::M_KelmSensor::IService::CmdIsKelmSensorAlive>(actor);
    }

    struct Provider : M_KelmSensor::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdIsKelmSensorAlive() override
        {
            out.add(say("CmdIsKelmSensorAlive"));
            if (reports) {
                withdraw(*reports);
            }
        }
        Out& out;
        M_KelmSensor::IClient* reports = nullptr;
    };

    struct Recorder : M_KelmSensor::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportKelmSensorSettings(const M_KelmSensor::KelmSensorSettingsType& Settings) override
        {
            out.add(say("ReportKelmSensorSettings", Settings));
        }
        void ReportKelmSensorStatus(const M_KelmSensor::KelmSensorStatusType& Status, bool IsRemoved) override
        {
            out.add(say("ReportKelmSensorStatus", Status, IsRemoved));
        }
        Out& out;
    };
};

}  // namespace

const std::vector<std::shared_ptr<AuxCase>>& auxCases()
{
    static const std::vector<std::shared_ptr<AuxCase>> cases = {
        std::make_shared<ModuleCase<SafetyUnit>>(), std::make_shared<ModuleCase<Alignment>>(),
        std::make_shared<ModuleCase<MetSensor>>(), std::make_shared<ModuleCase<AimingMark>>(),
        std::make_shared<ModuleCase<KelmSensor>>()};
    return cases;
}

std::shared_ptr<AuxCase> auxCase(const std::string& module)
{
    return caseOf(auxCases(), module);
}

}  // namespace korvan::test::aux
