// The values of the video object export, recording control and replay control modules in one
// process: text forms on both sides (the topic side reached through the conversion, so a
// member lost there shows), the masking of encryption data, replay enumeration values that
// name no enumerator, and the samples' text forms.

#include "korvan/api/RecordingCtrl.hpp"
#include "korvan/api/ReplayCtrl.hpp"
#include "korvan/api/VideoObjectExport.hpp"
#include "korvan/convert/RecordingCtrl.hpp"
#include "korvan/convert/ReplayCtrl.hpp"
#include "korvan/convert/VideoObjectExport.hpp"
#include "korvan/dds/vendor/RecordingCtrl.hpp"
#include "korvan/dds/vendor/ReplayCtrl.hpp"
#include "korvan/dds/vendor/VideoObjectExport.hpp"
#include "TextForms.hpp"

#include <LogCapture.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using korvan::test::both;
using korvan::test::expectTextForms;
using korvan::test::text;
using pelmo::utils::log::Level;
using pelmo_intern_reader::vendor2rmodel;
using pelmo_intern_writer::rmodel2vendor;

namespace {

// The token holds a zero byte in fourth place and a newline in fifth. Code that handled it as a C
// string would stop after three bytes, so the length of five in the expected text and the
// comparison of tokens below would both show the loss.
M_Common::EncryptionType secret()
{
    return M_Common::EncryptionType("AES-256-GCM", {'T', 'O', 'K', 0, '\n'}, {'A', 'A', 'D'}, {'I', 'V', 'V'},
                                    {'M', 'A', 'C'}, {'N', 'O', 'U'});
}

// The algorithm name is printed in clear, while the five byte fields appear as lengths. The
// expected texts of channels, settings and samples are built from this one string, so a change to
// the masking is made here once. "Nounce" follows the spelling of the member.
const std::string maskedSecret =
    "[Algorithm: AES-256-GCM, Token: [5 bytes], Aad: [3 bytes], Iv: [3 bytes], Mac: [3 bytes], Nounce: [3 bytes]]";

}  // namespace

// Each row gives a label, a value and the one text expected for it on the interface side and on
// the topic side. Flags print as 1 or 0, and a list prints in brackets, with an empty one as [].
TEST(VideoValues, TextFormsOnBothSides)
{
    using namespace M_RecordingCtrl;
    // The two channels differ just in the encryption list, which is empty here and holds one entry
    // below. Any difference between their texts therefore comes from that member.
    const VideoChannelType day("c1", "Day", {});
    const VideoChannelType encrypted("c1", "Day", {secret()});
    // The last argument becomes a list with one number and prints as [7]; the default status
    // further down shows the same member without a value as [].
    const RecordingStatusType status({}, {"c1", "c2"}, {7u});
    // One flag is set and the others keep their defaults, so a conversion that confused the three
    // replay flags would print the 1 in the wrong place.
    M_ReplayCtrl::ReplaySettingsType stepping;
    stepping.IsStepReplaySupported = true;
    // Text members are printed as they stand, without quoting or escaping. The channel id "c, [x]"
    // and the description "]" thus give a text that cannot be split back into members reliably;
    // the row fixes that form.
    expectTextForms({
        both("default channel", VideoChannelType(), "[Id: , Name: , EncryptionInfo: []]"),
        both("settings on one channel", RecordingSettingsType(true, false, {day}, false, {}),
             "[IsStartStopRecordingSupported: 1, IsCaptureVideoCutoutSupported: 0, SupportedRecordingChannels: "
             "[[Id: c1, Name: Day, EncryptionInfo: []]], IsCaptureImageSupported: 0, SupportedImageCaptureChannels: []]"),
        both("encrypted channel", encrypted, "[Id: c1, Name: Day, EncryptionInfo: [" + maskedSecret + "]]"),
        both("encrypted channel inside settings", RecordingSettingsType(false, false, {}, true, {encrypted}),
             "[IsStartStopRecordingSupported: 0, IsCaptureVideoCutoutSupported: 0, SupportedRecordingChannels: [], "
             "IsCaptureImageSupported: 1, SupportedImageCaptureChannels: [[Id: c1, Name: Day, EncryptionInfo: [" +
                 maskedSecret + "]]]]"),
        both("default cut-out", VideoCutoutInfoType(),
             "[VideoChannelId: , StartTime: [Seconds: 0, Nanoseconds: 0], StopTime: [Seconds: 0, Nanoseconds: 0], "
             "Description: ]"),
        both("negative times and separators in text",
             VideoCutoutInfoType("c, [x]", M_Common::TimeType(-1, -2), M_Common::TimeType(3, 4), "]"),
             "[VideoChannelId: c, [x], StartTime: [Seconds: -1, Nanoseconds: -2], "
             "StopTime: [Seconds: 3, Nanoseconds: 4], Description: ]]"),
        both("default status", RecordingStatusType(),
             "[VideoCutoutList: [], InProgressRecordingsList: [], NumberOfCapturedImages: []]"),
        both("status", status, "[VideoCutoutList: [], InProgressRecordingsList: [c1, c2], NumberOfCapturedImages: [7]]"),

        both("export settings", M_VideoObjectExport::VideoObjectSettingsType({"a", "b"}),
             "[SupportedVideoChannels: [a, b]]"),
        both("default export settings", M_VideoObjectExport::VideoObjectSettingsType(), "[SupportedVideoChannels: []]"),
        both("marker position", M_VideoObjectExport::MarkerPositionType("front", {}, {}),
             "[VideoChannel: front, Position: [], ReferencePosition: []]"),
        both("default kinematics", M_VideoObjectExport::KinematicInfoType(),
             "[Position: [], Attitude: [], LinearVelocity: []]"),

        both("default replay", M_ReplayCtrl::ReplayChannelInfoType(), "[SourceVideoChannel: , ReplayVideoChannel: ]"),
        both("default replay settings", M_ReplayCtrl::ReplaySettingsType(),
             "[IsStartStopReplaySupported: 0, IsPauseResumeReplaySupported: 0, IsStepReplaySupported: 0, "
             "SupportedReplayChannels: []]"),
        both("stepping replay settings", stepping,
             "[IsStartStopReplaySupported: 0, IsPauseResumeReplaySupported: 0, IsStepReplaySupported: 1, "
             "SupportedReplayChannels: []]"),
        both("default replay status", M_ReplayCtrl::ReplayStatusType(),
             "[ReplayTimelines: [], InProgressReplays: [], RunningReplayChannels: [], PausedReplayChannels: [], "
             "LoopingReplayChannels: []]"),
        both("timeline",
             M_ReplayCtrl::ReplayTimelineType(
                 "c1", {M_Common::TimeIntervalType(M_Common::TimeType(1, 2), M_Common::TimeType(3, 4))}),
             "[SourceVideoChannel: c1, IntervalList: [[StartTime: [Seconds: 1, Nanoseconds: 2], "
             "StopTime: [Seconds: 3, Nanoseconds: 4]]]]"),
    });
}

// The encryption data crosses the conversion whole and is compared like every other member.
TEST(VideoValues, EncryptionDataConvertsWholeAndCounts)
{
    using namespace M_RecordingCtrl;
    // One channel carries a single encryption entry and the other carries two, so a conversion
    // that kept just the first entry would fail the round trip.
    const RecordingSettingsType settings(true, true, {VideoChannelType("c1", "Day", {secret()})}, true,
                                         {VideoChannelType("c2", "", {secret(), secret()})});
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(settings)), settings);
    // The round trip above relies on operator== noticing a loss. This line reads the topic side
    // directly and compares the token's bytes, including those from the zero byte on.
    EXPECT_EQ(rmodel2vendor(settings).SupportedRecordingChannels().front().EncryptionInfo().front().Token(),
              secret().Token);
    // Changing the last byte from 'U' to 'V' leaves the length at three, so both channels would
    // print the same masked text. Equality still has to tell them apart, which shows that it
    // compares the bytes and not the text.
    M_Common::EncryptionType other = secret();
    other.Nounce.back() = 'V';
    EXPECT_NE(VideoChannelType("c1", "Day", {secret()}), VideoChannelType("c1", "Day", {other}));
}

TEST(VideoValues, RoundTripsKeepEveryListInOrder)
{
    using namespace M_ReplayCtrl;
    // The interval stops before it starts, at -3 seconds against 1. The conversion has to carry
    // such a pair unchanged, without sorting or rejecting it.
    const M_Common::TimeIntervalType interval(M_Common::TimeType(1, 2), M_Common::TimeType(-3, 4));
    // The first timeline repeats an interval around a default one, and the second has no
    // intervals, so dropped duplicates or dropped empty entries would show. The three channel
    // lists at the end have different contents, so exchanging two of them would show as well.
    const ReplayStatusType status(
        {ReplayTimelineType("c1", {interval, M_Common::TimeIntervalType(), interval}), ReplayTimelineType("c2", {})},
        {ReplayChannelInfoType("c1", "r1"), ReplayChannelInfoType("c2", "r2")}, {"r1", "r2"}, {"r2"}, {"r1"});
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(status)), status);
    // Swapping turns r1, r2 into r2, r1. The entries stay the same, so the inequality below proves
    // that the order counts in the comparison, and with it that the round trip above kept the
    // order.
    ReplayStatusType reordered = status;
    std::swap(reordered.RunningReplayChannels.front(), reordered.RunningReplayChannels.back());
    EXPECT_NE(reordered, status);

    using namespace M_VideoObjectExport;
    // Naming the frame makes this position differ from a default one, so a position lost in
    // conversion and replaced by a default would be noticed.
    M_Common::PositionType position;
    position.CoordinateFrame = "f";
    // Marker "a" fills the first position list and "b" the second, so mixing up Position and
    // ReferencePosition breaks equality. The third marker is a default one and must survive as an
    // entry. The neighbouring numbers 3 and 4 differ for the same reason.
    const MarkerObjectType marker({1.0, 2.0}, {}, 3u, 4u, "s",
                                  {MarkerPositionType("a", {position}, {}), MarkerPositionType("b", {}, {position}),
                                   MarkerPositionType()},
                                  position, {}, {});
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(marker)), marker);
    MarkerObjectType swapped = marker;
    std::swap(swapped.MarkerPositionList[0], swapped.MarkerPositionList[1]);
    EXPECT_NE(swapped, marker);
}

// A replay enumeration value that names no enumerator keeps its number through both
// conversions, prints as nothing on the topic side, and on the interface side logs
// "no such enum" at level fatal and throws.
TEST(VideoValues, ReplayEnumerationValuesWithoutEnumerator)
{
    // Both enumerations are given the value 2 by a cast, as there is no name to write for it.
    const auto loop = static_cast<M_ReplayCtrl::ReplayLoopMode::Type>(2);
    const auto start = static_cast<M_ReplayCtrl::ReplayStartMode::Type>(2);
    // The loop mode is checked after the conversion to the topic side, the start mode after going
    // there and back, so the two lines together cover both directions.
    EXPECT_EQ(static_cast<int>(rmodel2vendor(loop)), 2);
    EXPECT_EQ(static_cast<unsigned>(vendor2rmodel(rmodel2vendor(start))), 2u);
    EXPECT_EQ(text(rmodel2vendor(loop)), "");
    EXPECT_EQ(text(rmodel2vendor(start)), "");
    // Named values print with the prefix "Type::" on both sides, which makes the empty texts above
    // distinct from a value that has a name.
    EXPECT_EQ(text(M_ReplayCtrl::ReplayLoopMode::Infinite_Loop), "Type::Infinite_Loop");
    EXPECT_EQ(text(rmodel2vendor(M_ReplayCtrl::ReplayStartMode::Pause)), "Type::Pause");

    // The printers capture the two values by reference and share one body, so both enumerations
    // have to meet the same expectations.
    for (const auto& print : std::vector<std::function<void(std::ostream&)>>{
             [&](std::ostream& os) { os << loop; }, [&](std::ostream& os) { os << start; }}) {
        // A new capture for each round keeps the second enumeration from passing on the line
        // logged by the first.
        pelmo::test::LogCapture log(Level::Fatal);
        std::ostringstream os;
        // A try block is used instead of EXPECT_THROW because the exception's text is checked too.
        // Without an exception, ADD_FAILURE reports the case and the checks after the block still
        // run.
        try {
            print(os);
            ADD_FAILURE() << "no exception";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "no such enum");
        }
        // The exception has to come before any output, so a caller's stream is not left with half
        // a value. The logged line ends in a space that the exception's text does not have.
        EXPECT_EQ(os.str(), "");
        EXPECT_TRUE(log.hasLine("no such enum "));
    }

    // Printing a whole sample with such a value does not throw: the text after "LoopMode: " is
    // simply empty. The start mode was not set and prints its default, Type::Play.
    VendorData::M_ReplayCtrl::IService::CmdStartReplay sample;
    sample.pelmo_sending_actor("5-1");
    sample.LoopMode(rmodel2vendor(loop));
    EXPECT_EQ(text(sample), "[pelmo_sending_actor: 5-1, ReplaysList: [], StartTime: [Seconds: 0, Nanoseconds: 0], "
                            "StopTime: [], LoopMode: , StartMode: Type::Play]");
}

// With the trace level in use the default body prints its arguments first: a start mode that
// names no enumerator throws out of it before the warning.
TEST(VideoValues, StartReplayDefaultBodyThrowsBeforeItsWarningOnAnUnnamedStartMode)
{
    pelmo::test::LogCapture log(Level::Trace);
    // The interface class is used directly, without an override, so the call runs the default
    // body.
    M_ReplayCtrl::IService service;
    EXPECT_THROW(service.CmdStartReplay({}, {}, {}, M_ReplayCtrl::ReplayLoopMode::No_Loop,
                                        static_cast<M_ReplayCtrl::ReplayStartMode::Type>(2)),
                 std::logic_error);
    // The two checks together fix the order: the enumeration's fatal line is there, and the count
    // of 0 shows that the body was left before it logged its own warning.
    EXPECT_TRUE(log.hasLine("no such enum "));
    EXPECT_EQ(log.count("default implementation called: "), 0u);
}

// A sample's text starts with the sending actor and continues with the operation's parameters; an
// operation without parameters prints the actor alone.
TEST(VideoValues, SampleTextForms)
{
    VendorData::M_RecordingCtrl::IService::CmdRemoveAllVideoCutouts removeAll;
    removeAll.pelmo_sending_actor("5-1");
    EXPECT_EQ(text(removeAll), "[pelmo_sending_actor: 5-1]");

    VendorData::M_RecordingCtrl::IService::CmdStartRecording start;
    start.pelmo_sending_actor("5-1");
    // The masking has to hold in command samples too, since their text also shows the channels
    // with their encryption entries.
    start.VideoChannelList(rmodel2vendor(M_RecordingCtrl::VideoChannelListType{
        M_RecordingCtrl::VideoChannelType("c1", "Day", {secret()})}));
    EXPECT_EQ(text(start), "[pelmo_sending_actor: 5-1, VideoChannelList: [[Id: c1, Name: Day, EncryptionInfo: [" +
                               maskedSecret + "]]]]");

    // The status is left unset on purpose: the sample prints the default status in full instead of
    // leaving the member out.
    VendorData::M_RecordingCtrl::IClient::ReportRecordingStatus status;
    status.pelmo_sending_actor("5-1");
    EXPECT_EQ(text(status), "[pelmo_sending_actor: 5-1, Status: [VideoCutoutList: [], InProgressRecordingsList: [], "
                            "NumberOfCapturedImages: []]]");

    VendorData::M_ReplayCtrl::IService::CmdPauseReplay pause;
    pause.pelmo_sending_actor("5-1");
    EXPECT_EQ(text(pause), "[pelmo_sending_actor: 5-1, ReplayVideoChannelList: []]");
    // Setting the list on the sample already printed above shows that the text follows the current
    // contents.
    pause.ReplayVideoChannelList({"r1", "r2"});
    EXPECT_EQ(text(pause), "[pelmo_sending_actor: 5-1, ReplayVideoChannelList: [r1, r2]]");

    VendorData::M_VideoObjectExport::IService::ConfigRecorderExport config;
    config.pelmo_sending_actor("5-1");
    config.Enable(true);
    EXPECT_EQ(text(config), "[pelmo_sending_actor: 5-1, Enable: 1]");
}

TEST(VideoValues, RecordsCompareIsRemovedAndVersionsAreSet)
{
    // Without parameters there is nothing to tell two such records apart, so default ones have to
    // be equal.
    EXPECT_EQ(M_RecordingCtrl::CmdRemoveAllVideoCutouts(), M_RecordingCtrl::CmdRemoveAllVideoCutouts());
    M_RecordingCtrl::ReportRecordingStatus removed;
    // The flag is the single difference here. Were it left out of the comparison, a withdrawn
    // status with default values would equal a live one.
    removed.IsRemoved = true;
    EXPECT_NE(removed, M_RecordingCtrl::ReportRecordingStatus());
    M_VideoObjectExport::ReportMountPosition mount;
    // NaN is unequal to itself, so this record must be unequal to itself as well. A comparison by
    // bytes, or a shortcut for identical addresses, would break that.
    mount.Azimuth = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(mount, mount);

    // These are the defaults a record has before its members are filled; the empty list means that
    // no stop time is given.
    const M_ReplayCtrl::CmdStartReplay start;
    EXPECT_EQ(start.LoopMode, M_ReplayCtrl::ReplayLoopMode::No_Loop);
    EXPECT_EQ(start.StartMode, M_ReplayCtrl::ReplayStartMode::Play);
    EXPECT_TRUE(start.StopTime.empty());

    // Each version is stated on the interface side and on the topic side, so a module's new
    // version has to be entered in both and in its two lines here. The modules are versioned
    // separately.
    EXPECT_EQ(M_VideoObjectExport::Version, "3.1.0");
    EXPECT_EQ(VendorData::M_VideoObjectExport::Version, "3.1.0");
    EXPECT_EQ(M_RecordingCtrl::Version, "3.0.0");
    EXPECT_EQ(VendorData::M_RecordingCtrl::Version, "3.0.0");
    EXPECT_EQ(M_ReplayCtrl::Version, "2.0.1");
    EXPECT_EQ(VendorData::M_ReplayCtrl::Version, "2.0.1");
}
