// The camera and camera manager values in one process: text forms on both sides (the topic
// side reached through the conversion, so a member lost there shows), numbers without an
// enumerator, conversions member for member, comparisons and versions.

#include "CameraCase.hpp"
#include "TextOf.hpp"

#include "korvan/convert/Camera.hpp"
#include "korvan/convert/CameraManager.hpp"
#include "korvan/dds/vendor/Camera.hpp"
#include "korvan/dds/vendor/CameraManager.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

using korvan::test::text;
using pelmo_intern_reader::vendor2rmodel;
using pelmo_intern_writer::rmodel2vendor;
using namespace korvan::test::camera;

TEST(CameraValues, TextFormsOnBothSides)
{
    using namespace M_Camera;
    const struct {
        std::string interfaceText;
        std::string topicText;
        std::string expected;
    } cases[] = {
        {text(RenderSettingsType(640, 480, 0, 0)), text(rmodel2vendor(RenderSettingsType(640, 480, 0, 0))),
         "[renderWidth: 640, renderHeight: 480, renderPosX: 0, renderPosY: 0]"},
        {text(ZoomStateType()), text(rmodel2vendor(ZoomStateType())),
         "[Level: 0, Fov: [Offset: [Azimuth: 0, Elevation: 0], Size: [Width: 0, Height: 0]]]"},
        // Bytes print as the characters they are.
        {text(safetyCode('A')), text(rmodel2vendor(safetyCode('A'))),
         "[StartBuffer: [43605], SourceId: [A], TimeStamp: [7], Checksum: [65535], DisplayMask: [m], "
         "RegionOfInterest: [[Offset: [X: 0, Y: -1], Size: [Width: 16, Height: 9]]]]"},
        {text(SupportedPolarityHotColorType(true, false, true)),
         text(rmodel2vendor(SupportedPolarityHotColorType(true, false, true))),
         "[IsWhiteSupported: 1, IsBlackSupported: 0, IsRedSupported: 1]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.interfaceText, c.expected);
        EXPECT_EQ(c.topicText, c.expected);
    }
    for (const auto& s : {settings("day"), CameraSettingsType()}) {
        EXPECT_EQ(text(rmodel2vendor(s)), text(s));
    }
    for (const auto& s : {status("day"), CameraStatusType()}) {
        EXPECT_EQ(text(rmodel2vendor(s)), text(s));
    }
    EXPECT_EQ(text(settings("day")).rfind("[ZoomStateList: [[Level: 12.5, ", 0), 0u);
    EXPECT_EQ(text(CameraStatusType()).rfind("[OperationStatus: ", 0), 0u);

    namespace v = VendorData::M_Camera;
    EXPECT_EQ(text(v::IService::ConfigZoomLevel("17-2", 25.5)), "[pelmo_sending_actor: 17-2, Level: 25.5]");
    EXPECT_EQ(text(v::IService::CmdFreezeImage("17-2")), "[pelmo_sending_actor: 17-2]");
    EXPECT_EQ(text(v::IService::CmdSetFalseColour("17-2", true, "iron")),
              "[pelmo_sending_actor: 17-2, Enable: 1, Name: iron]");
    EXPECT_EQ(text(v::IClient::EventSafetyCode("17-2", {})), "[pelmo_sending_actor: 17-2, SafetyCodeList: []]");
    namespace m = VendorData::M_CameraManager;
    EXPECT_EQ(text(m::IService::CmdDeleteCamera("17-2", "cam1")), "[pelmo_sending_actor: 17-2, KeyId: cam1]");
    EXPECT_EQ(text(m::IClient::ReportCameraSettings("17-2", "cam1", rmodel2vendor(settings("day")))),
              "[pelmo_sending_actor: 17-2, KeyId: cam1, Settings: " + text(settings("day")) + "]");
}

TEST(CameraValues, NumbersWithoutEnumerator)
{
    using namespace M_Camera;
    namespace v = VendorData::M_Camera;
    // The topic side keeps the label and writes no value; the interface side refuses.
    EXPECT_EQ(text(v::IService::CmdStartZoomEngine("17-2", static_cast<v::ScaleDirection::Type>(7))),
              "[pelmo_sending_actor: 17-2, Direction: ]");
    EXPECT_THROW(text(static_cast<AutoFocusKind::Type>(4)), std::logic_error);
    EXPECT_THROW(text(static_cast<ScaleDirection::Type>(2)), std::logic_error);

    CameraStatusType s;
    s.PolarityHotIs = {static_cast<PolarityHotColor::Type>(7), PolarityHotColor::Red};
    const std::string topic = text(rmodel2vendor(s));
    EXPECT_NE(topic.find(", PolarityHotIs: [, Type::Red], "), std::string::npos) << topic;
    std::ostringstream os;
    EXPECT_THROW(os << s, std::logic_error);
    EXPECT_EQ(os.str().substr(os.str().size() - 16), "PolarityHotIs: [");

    // Conversions pass every number through, the largest one as -1.
    const auto largest = static_cast<AutoFocusKind::Type>(std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(static_cast<std::int32_t>(rmodel2vendor(largest)), -1);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(largest)), largest);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(static_cast<AutoFocusKind::Type>(9))), 9u);
}

TEST(CameraValues, ConversionsAndComparisonsFollowEveryMember)
{
    using namespace M_Camera;
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(settings("day"))), settings("day"));
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(status("day"))), status("day"));
    const SafetyCodeListType codes = {safetyCode('1'), SafetyCodeType(), safetyCode('3')};
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(codes)), codes);

    // A single flag among its neighbours, and the last members, keep their place.
    CameraStatusType zooming;
    zooming.IsZoomLevelChangeInProgress = true;
    const auto twin = rmodel2vendor(zooming);
    EXPECT_TRUE(twin.IsZoomLevelChangeInProgress());
    EXPECT_FALSE(twin.IsDigitalZoomChangeInProgress() || twin.IsPredefinedZoomFovChangeInProgress() ||
                 twin.IsZoomFovRegionChangeInProgress());
    EXPECT_EQ(vendor2rmodel(twin), zooming);
    EXPECT_NE(zooming, CameraStatusType());

    CameraSettingsType hdr;
    hdr.IsHdrSupported = true;
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(hdr)), hdr);
    EXPECT_NE(hdr, CameraSettingsType());
    CameraSettingsType red;
    red.SupportedHotColors.IsRedSupported = true;
    EXPECT_NE(red, CameraSettingsType());
    CameraStatusType preset;
    preset.Preset = "p";
    EXPECT_NE(preset, CameraStatusType());
    CameraStatusType focus;
    focus.FocusLevel = {0.0};
    EXPECT_NE(focus, CameraStatusType());

    ZoomStateType nan(std::numeric_limits<double>::quiet_NaN(), {});
    EXPECT_NE(nan, nan);
    EXPECT_EQ(M_Camera::ConfigFocusLevel(0.0), M_Camera::ConfigFocusLevel(-0.0));
    EXPECT_EQ(M_Camera::CmdFreezeImage(), M_Camera::CmdFreezeImage());
    EXPECT_NE(M_Camera::ReportCameraStatus(status("day"), true), M_Camera::ReportCameraStatus(status("day"), false));
    EXPECT_NE(M_CameraManager::ReportCameraSettings("a", {}, true), M_CameraManager::ReportCameraSettings("a", {}, false));
    EXPECT_EQ(M_CameraManager::CmdDeleteCamera("a"), M_CameraManager::CmdDeleteCamera("a"));
}

TEST(CameraValues, Versions)
{
    EXPECT_EQ(M_Camera::Version, "14.0.0");
    EXPECT_EQ(VendorData::M_Camera::Version, "14.0.0");
    EXPECT_EQ(M_CameraManager::Version, "1.0.0");
    EXPECT_EQ(VendorData::M_CameraManager::Version, "1.0.0");
}
