// The values of the wide-area scan control module without DDS traffic: value types and
// operation records, text forms, conversions, operation topic types, method lists and the
// default bodies of the interfaces.

#include "korvan/api/WideAreaScanCtrl.hpp"
#include "korvan/convert/WideAreaScanCtrl.hpp"
#include "korvan/dds/vendor/WideAreaScanCtrlTraits.hpp"
#include "korvan/msg/WideAreaScanCtrl.hpp"
#include "korvan/support/MethodFilter.hpp"

#include "WasPeer.hpp"

#include <ErrorText.hpp>
#include <LogCapture.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace M_WideAreaScanCtrl;
namespace vendor = VendorData::M_WideAreaScanCtrl;
using M_Common::OpticalSensorMode::Daylight;
using M_Common::ZoomFactor::Zoom_0_25x;
using M_Common::ZoomFactor::Zoom_2x;
using pelmo::utils::log::Level;
using pelmo_intern_reader::vendor2rmodel;
using pelmo_intern_writer::rmodel2vendor;
using korvan::test::text;

namespace {

// Fills only some of the lists and leaves the rest empty, so the tests that use it cover both
// filled and empty optionals in one value. It holds no NaN, because a value with one would not
// equal its own copy.
WasParamsType fullParams()
{
    WasParamsType p;
    p.HorizontalFor = {30.0};
    p.VerticalFor = {10.0, 11.0};  // two elements: the interface form keeps them
    p.OriginAzimuth = {-45.5};
    p.RoiZoomFactor = Zoom_2x;
    p.SightSensorMode = static_cast<M_Common::OpticalSensorMode::Type>(7);  // no such enumerator
    return p;
}

// The zoom factors stand in descending order on purpose: later checks read them back by position,
// so a step that sorted or reversed them would be noticed.
WasSettingsType fullSettings()
{
    WasSettingsType s;
    s.SupportedRoiZoomFactors = {Zoom_2x, Zoom_0_25x};
    s.SupportedHorizontalFors = {1.0, 2.0, 3.0};
    s.MaxRoiElevation = {80.0};
    s.SupportedSensorModes = {Daylight};
    s.IsSetRegionOfInterestSupported = true;
    return s;
}

// The four plain numbers all differ, so a conversion that swapped two of them would give an
// unequal value. Both braced arguments are optionals with one element.
WasRegionOfInterestType fullRoi()
{
    return WasRegionOfInterestType({0.5}, 1.0, 2.0, 3.0, 4.0, Zoom_2x, {17u});
}

}  // namespace

// Every member takes part in the comparison: changing any one makes two values unequal.
TEST(WasValues, DefaultsAreEqualAndEveryMemberCounts)
{
    // Each entry changes one member, so an unequal result can only come from that member. A member
    // without an entry here is not covered by the loop.
    const std::vector<std::function<void(WasSettingsType&)>> settingsChanges = {
        [](WasSettingsType& v) { v.SupportedRoiZoomFactors = {Zoom_0_25x}; },
        [](WasSettingsType& v) { v.MaxHorizontalFors = {0.0}; },
        [](WasSettingsType& v) { v.SupportedSensorModes = {Daylight}; },
        [](WasSettingsType& v) { v.IsSetRegionOfInterestSupported = true; },
    };
    for (const auto& change : settingsChanges) {
        // A fresh default value for each change keeps an earlier change from hiding a member that
        // the comparison leaves out.
        WasSettingsType changed;
        change(changed);
        EXPECT_FALSE(changed == WasSettingsType());
        EXPECT_TRUE(changed != WasSettingsType());
    }
    WasVideoProcessingType video;
    EXPECT_EQ(video, WasVideoProcessingType());
    video.OriginElevation = 0.25;
    EXPECT_NE(video, WasVideoProcessingType());

    // Both lists begin with 1.0 and differ only in length, so comparing just the first element
    // would wrongly call them equal.
    WasParamsType one;
    one.HorizontalFor = {1.0};
    WasParamsType two;
    two.HorizontalFor = {1.0, 2.0};
    EXPECT_NE(one, two);
    // NaN is unequal to itself, and the members are compared as doubles. A shortcut that compared
    // addresses or raw bytes would make this value equal to itself and fail here.
    WasParamsType nan;
    nan.HorizontalFor = {std::numeric_limits<double>::quiet_NaN()};
    EXPECT_NE(nan, nan);
    EXPECT_EQ(WasParamsType().RoiZoomFactor, Zoom_0_25x);
    EXPECT_EQ(WasParamsType().SightSensorMode, M_Common::OpticalSensorMode::Infrared);

    // The constructor takes lists longer than one element as they are: three azimuths go in and
    // three are counted.
    const WasRegionOfInterestParamsType three({1.0, 2.0, 3.0}, {}, Zoom_0_25x);
    EXPECT_EQ(three.RoiAzimuth.size(), 3u);
}

TEST(WasValues, OperationRecordsHoldEveryParameterIsRemovedIncluded)
{
    EXPECT_EQ(ReportWasStatus(WasStatusType(true, false), false), ReportWasStatus(WasStatusType(true, false), false));
    // The status is the same on both sides, so the flag alone has to make the records unequal.
    EXPECT_NE(ReportWasStatus(WasStatusType(true, false), true), ReportWasStatus(WasStatusType(true, false), false));
    EXPECT_FALSE(ReportWasStatus().IsRemoved);
    // A record without parameters has nothing to differ in, so two of them are equal and != must
    // agree with that.
    EXPECT_EQ(CmdDisableWideAreaScan(), CmdDisableWideAreaScan());
    EXPECT_FALSE(CmdDisableWideAreaScan() != CmdDisableWideAreaScan());
    EXPECT_EQ(CmdEnableWideAreaScan(fullParams()).WasParams, fullParams());
}

TEST(WasValues, TextForms)
{
    // An empty optional prints as [], while the two enumerations are plain members and so print
    // their default enumerators, with the Type:: prefix.
    EXPECT_EQ(text(WasParamsType()),
              "[HorizontalFor: [], VerticalFor: [], OriginAzimuth: [], OriginElevation: [], RoiDisplayOffset: [], "
              "RoiAzimuth: [], RoiElevation: [], RoiZoomFactor: Type::Zoom_0_25x, SightSensorMode: Type::Infrared]");
    EXPECT_EQ(text(WasStatusType(true, false)), "[IsEnableScanAllowed: 1, IsWideAreaScanEnabled: 0]");
    // The topic form puts the sending actor before the parameters. Its text has no IsRemoved: the
    // topic sample is built from the actor and the status alone.
    EXPECT_EQ(text(vendor::IClient::ReportWasStatus("17-2", rmodel2vendor(WasStatusType(true, false)))),
              "[pelmo_sending_actor: 17-2, Status: [IsEnableScanAllowed: 1, IsWideAreaScanEnabled: 0]]");
    EXPECT_EQ(text(vendor::IService::CmdDisableWideAreaScan("17-2")), "[pelmo_sending_actor: 17-2]");
}

// Nothing is checked on the way: long optionals and numbers without enumerator come back.
TEST(WasValues, ConversionsRoundTripUnchanged)
{
    // Equality after the way there and back covers the two-element VerticalFor, the empty lists
    // and the sensor mode 7, which must pass as a bare number.
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(fullParams())), fullParams());
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(fullSettings())), fullSettings());
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(WasStatusType(true, true))), WasStatusType(true, true));
    const WasVideoProcessingType video(true, false, Daylight, 1.0, 2.0, -3.0, 4.5);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(video)), video);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(fullRoi())), fullRoi());
    const WasRegionOfInterestParamsType roiParams({1.0}, {2.0, 3.0}, Zoom_2x);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(roiParams)), roiParams);

    // A round trip would also succeed if both directions shared the same wrong numbering or order.
    // Looking at the topic value itself pins them: Zoom_2x comes first as 3, then Zoom_0_25x as 0.
    const auto topicSettings = rmodel2vendor(fullSettings());
    ASSERT_EQ(topicSettings.SupportedRoiZoomFactors().size(), 2u);
    EXPECT_EQ(static_cast<int>(topicSettings.SupportedRoiZoomFactors()[0]), 3);
    EXPECT_EQ(static_cast<int>(topicSettings.SupportedRoiZoomFactors()[1]), 0);
    // Empty optionals must stay empty instead of gaining a default element. The zoom factor is no
    // optional, so it arrives with its default enumerator.
    const auto topicRoi = rmodel2vendor(WasRegionOfInterestType());
    EXPECT_TRUE(topicRoi.DisplayOffset().empty());
    EXPECT_TRUE(topicRoi.FrameCount().empty());
    EXPECT_EQ(topicRoi.ZoomFactor(), VendorData::M_Common::ZoomFactor::Type::Zoom_0_25x);
}

// The wire contract as the DDS core sees it: registered type names and key members.
TEST(WasTopics, TypeNamesAndKeysByOperation)
{
    // Pairs the name given by the traits with the descriptor that the DDS core uses, plus the key
    // members expected in that descriptor.
    struct Case {
        const char* typeName;
        const dds_topic_descriptor_t* descriptor;
        std::vector<std::string> keys;
    };
    using dds::topic::TopicTraits;
    // Only ReportWasStatus has a key, so each sending actor's status is an instance of its own
    // that can be removed separately. A topic without a key has a single instance.
    const std::vector<Case> cases = {
        {TopicTraits<vendor::IService::CmdEnableWideAreaScan>::typeName,
         TopicTraits<vendor::IService::CmdEnableWideAreaScan>::descriptor(), {}},
        {TopicTraits<vendor::IService::CmdSetRegionOfInterest>::typeName,
         TopicTraits<vendor::IService::CmdSetRegionOfInterest>::descriptor(), {}},
        {TopicTraits<vendor::IService::CmdDisableWideAreaScan>::typeName,
         TopicTraits<vendor::IService::CmdDisableWideAreaScan>::descriptor(), {}},
        {TopicTraits<vendor::IClient::ReportWasSettings>::typeName,
         TopicTraits<vendor::IClient::ReportWasSettings>::descriptor(), {}},
        {TopicTraits<vendor::IClient::ReportWasStatus>::typeName,
         TopicTraits<vendor::IClient::ReportWasStatus>::descriptor(), {"pelmo_sending_actor"}},
        {TopicTraits<vendor::IClient::ReportWasVideoProcessing>::typeName,
         TopicTraits<vendor::IClient::ReportWasVideoProcessing>::descriptor(), {}},
        {TopicTraits<vendor::IClient::ReportWasRegionOfInterest>::typeName,
         TopicTraits<vendor::IClient::ReportWasRegionOfInterest>::descriptor(), {}},
    };
    // Must have the same length and order as the cases above, since the loop pairs the two lists
    // by index.
    const std::vector<std::string> expectedNames = {
        "VendorData::M_WideAreaScanCtrl::IService::CmdEnableWideAreaScan",
        "VendorData::M_WideAreaScanCtrl::IService::CmdSetRegionOfInterest",
        "VendorData::M_WideAreaScanCtrl::IService::CmdDisableWideAreaScan",
        "VendorData::M_WideAreaScanCtrl::IClient::ReportWasSettings",
        "VendorData::M_WideAreaScanCtrl::IClient::ReportWasStatus",
        "VendorData::M_WideAreaScanCtrl::IClient::ReportWasVideoProcessing",
        "VendorData::M_WideAreaScanCtrl::IClient::ReportWasRegionOfInterest",
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(expectedNames[i]);
        // The name is held in two places, the traits and the descriptor, and both must agree with
        // the expected text. Comparing with a std::string compares characters, not pointers.
        EXPECT_EQ(cases[i].typeName, expectedNames[i]);
        EXPECT_STREQ(cases[i].descriptor->m_typename, expectedNames[i].c_str());
        std::vector<std::string> keys;
        // Collects the key names in descriptor order, so the comparison below fails on a missing,
        // additional or reordered key. For a topic without keys the list stays empty.
        for (uint32_t k = 0; k < cases[i].descriptor->m_nkeys; ++k) {
            keys.emplace_back(cases[i].descriptor->m_keys[k].m_name);
        }
        EXPECT_EQ(keys, cases[i].keys);
    }
}

TEST(WasMethods, ListsInDeclarationOrderAndFiltering)
{
    EXPECT_EQ(getMethodsAllIService(),
              (std::vector<std::string>{"CmdEnableWideAreaScan", "CmdSetRegionOfInterest", "CmdDisableWideAreaScan"}));
    EXPECT_EQ(getMethodsAllIClient(), (std::vector<std::string>{"ReportWasSettings", "ReportWasStatus",
                                                                "ReportWasVideoProcessing", "ReportWasRegionOfInterest"}));
    using korvan::support::filtered;
    // The second argument names the operations to leave out; those that remain keep their order.
    EXPECT_EQ(filtered(getMethodsAllIService(), "CmdSetRegionOfInterest"),
              (std::vector<std::string>{"CmdEnableWideAreaScan", "CmdDisableWideAreaScan"}));
    // Parts are not trimmed: " CmdDisableWideAreaScan" names nothing.
    EXPECT_EQ(filtered(getMethodsAllIService(), "CmdSetRegionOfInterest, CmdDisableWideAreaScan"),
              (std::vector<std::string>{"CmdEnableWideAreaScan", "CmdDisableWideAreaScan"}));
    // Unknown names are ignored, and so is the empty part after the trailing comma: only
    // CmdDisableWideAreaScan is taken out.
    EXPECT_EQ(filtered(getMethodsAllIService(), "CmdDisableWideAreaScan,NoSuchOperation,"),
              (std::vector<std::string>{"CmdEnableWideAreaScan", "CmdSetRegionOfInterest"}));
}

namespace {

// Overrides one operation only: the others keep their default bodies.
class OneOverride : public IClient {
public:
    // Counts the call and does not forward to the base, so this operation adds no default-body
    // message to the log.
    void ReportWasSettings(const WasSettingsType&) override { ++settings; }
    int settings = 0;
};

}  // namespace

TEST(WasDefaultBodies, TraceTheArgumentsAndWarnWithoutThem)
{
    // Has to exist before the calls and to capture at Trace level, because the arguments are
    // logged only there.
    pelmo::test::LogCapture log(Level::Trace);
    OneOverride client;
    client.ReportWasSettings(fullSettings());
    client.ReportWasStatus(WasStatusType(true, false), false);
    IService service;
    service.CmdDisableWideAreaScan();

    EXPECT_EQ(client.settings, 1);
    // Three operations are called, but one is overridden, which leaves two warnings:
    // ReportWasStatus and CmdDisableWideAreaScan.
    EXPECT_EQ(log.count("default implementation called: "), 2u);
    EXPECT_TRUE(log.hasLine("default implementation called: M_WideAreaScanCtrl::IClient::ReportWasStatus. Forgot to "
                            "override this method? "));
    EXPECT_TRUE(log.hasLine("default implementation called: M_WideAreaScanCtrl::IService::CmdDisableWideAreaScan. "
                            "Forgot to override this method? "));
    bool statusTraced = false;
    bool disableTraced = false;
    for (const auto& entry : log.entries()) {
        const std::string& m = entry.message;
        if (entry.level == Level::Trace && m.find("ReportWasStatus(") != std::string::npos) {
            statusTraced = true;
            // Only the start and the end of the trace line are fixed; what lies between them is
            // left open. Calling rfind with position 0 tests for a prefix.
            EXPECT_EQ(m.rfind("( WideAreaScanCtrl : ", 0), 0u) << m;
            const std::string tail = ")  Status == [IsEnableScanAllowed: 1, IsWideAreaScanEnabled: 0] IsRemoved == false ";
            // Guards the unsigned subtraction below: with a shorter message it would wrap around
            // and substr would throw.
            ASSERT_GE(m.size(), tail.size());
            EXPECT_EQ(m.substr(m.size() - tail.size()), tail) << m;
        }
        if (entry.level == Level::Trace && m.find("CmdDisableWideAreaScan(") != std::string::npos) {
            disableTraced = true;
            // Without parameters nothing follows the closing parenthesis except the two blanks.
            EXPECT_EQ(m.substr(m.size() - 3), ")  ") << m;
        }
        // Arguments are written as "name == value", so a warning without "==" carries none of
        // them.
        if (entry.level == Level::Warn) {
            EXPECT_EQ(m.find("=="), std::string::npos) << m;
        }
    }
    // The checks inside the loop run only for matching entries. Without these flags the test would
    // pass even if no trace line had been logged.
    EXPECT_TRUE(statusTraced);
    EXPECT_TRUE(disableTraced);
}

TEST(WasDefaultBodies, ListArgumentsUseTheContainerForm)
{
    pelmo::test::LogCapture log(Level::Trace);
    IClient().ReportWasSettings(fullSettings());
    EXPECT_TRUE(log.contains("Settings == [SupportedRoiZoomFactors: [Type::Zoom_2x, Type::Zoom_0_25x], "
                             "SupportedHorizontalFors: [1, 2, 3], "));
}

// With trace logging on, a number without enumerator stops the default body in its printer.
TEST(WasDefaultBodies, EnumerationWithoutEnumeratorThrowsBeforeTheWarning)
{
    pelmo::test::LogCapture log(Level::Trace);
    // All other members keep their defaults, which TextForms shows to be printable, so the zoom
    // factor 9 alone causes the exception.
    WasParamsType params;
    params.RoiZoomFactor = static_cast<M_Common::ZoomFactor::Type>(9);
    EXPECT_EQ(pelmo::test::errorOf([&] { IService().CmdEnableWideAreaScan(params); }), "no such enum");
    EXPECT_EQ(log.count("default implementation called: "), 0u);
}
