// The values of the video tracker, laser range finder and sensor modules in one process: text
// forms on both sides (the topic side reached through the conversion, so a member lost there
// shows), numbers outside an enumeration, and the round trip of a detection holding every part.

#include "SensorCases.hpp"
#include "TextOf.hpp"

#include "korvan/convert/LaserRangeFinder.hpp"
#include "korvan/convert/Sensor.hpp"
#include "korvan/convert/VideoTracker.hpp"

#include <ErrorText.hpp>
#include <LogCapture.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using korvan::test::text;
using pelmo::utils::log::Level;
using pelmo_intern_reader::vendor2rmodel;
using pelmo_intern_writer::rmodel2vendor;

namespace {

// Builds a detection that differs from a default one only in LwsClassification, which becomes a
// list of one element. The value is passed through unchecked, so the tests can also hand in a
// number that has no enumerator.
M_Sensor::SensorDetectionType classified(M_Sensor::LwsClassification::Type classification)
{
    M_Sensor::SensorDetectionType d;
    d.LwsClassification = {classification};
    return d;
}

}  // namespace

// Most values here are default-built, so the expected strings also pin the defaults: a plain
// number prints 0, an empty list prints [], and an enumeration prints its enumerator behind
// "Type::". Changing a default, a member's name or the order of members breaks the matching
// string.
TEST(SensorValues, TextFormsOnBothSides)
{
    // The run of members shared by both detection strings below. It ends in ", " because
    // LwsClassification follows it directly.
    const std::string emptyDetection = "ObjectDimensions: [], RangeMeasurementList: [], AcousticDetection: [], "
                                       "FlashDetection: [], ";
    // The topic form is reached through the conversion, so a member lost there shows.
    const auto expectBoth = [](const char* what, const auto& value, const std::string& expected) {
        // Both checks are EXPECT, so a mismatch on the interface side still lets the topic side be
        // compared, and the label tells which value failed.
        EXPECT_EQ(text(value), expected) << what;
        EXPECT_EQ(text(rmodel2vendor(value)), expected) << what;
    };
    expectBoth("wave", M_Sensor::WaveType(),
               "[Azimuth: 0, Elevation: [], Amplitude: [], Confidence: [], DetectionTime: []]");
    expectBoth("acoustic", M_Sensor::AcousticDetectionType(),
               "[WaveDetection: Type::MachWave, MachWave: [], SourceWave: [], TimeBetweenMachAndSourceWave: [], "
               "WaveWidth: [], TrajectoryDistance: [], SourceDistance: [], NumberOfDetections: [], Azimuth1: [], "
               "Azimuth2: []]");
    expectBoth("flash", M_Sensor::FlashDetectionType(),
               "[Position: [X: 0, Y: 0], Size: [Width: 0, Height: 0], Timestamp: [Seconds: 0, Nanoseconds: 0], "
               "FrameIndex: [], FlashDuration: 0, ScaledIntensity: 0, ScaledIntensityRate: 0, Confidence: 0, "
               "FlashType: 0]");
    expectBoth("detection", M_Sensor::SensorDetectionType(),
               "[TypeOfDetection: 0, Identity: 0, Classification: [], ObjectPositionList: [], ObjectVelocityList: [], " +
                   emptyDetection + "LwsClassification: [], VideoTrackedObject: [], AdditionalInfo: []]");
    // A member named like an enumeration of its module.
    expectBoth("designator", classified(M_Sensor::LwsClassification::Designator),
               "[TypeOfDetection: 0, Identity: 0, Classification: [], ObjectPositionList: [], ObjectVelocityList: [], " +
                   emptyDetection + "LwsClassification: [Type::Designator], VideoTrackedObject: [], AdditionalInfo: []]");
    expectBoth("lrf status", M_LaserRangeFinder::LrfStatusType(),
               "[State: Type::Unknown, UserDefinedMinimumRange: [], UserDefinedMaximumRange: [], "
               "StrongestMeasurement: Type::Undefined, MultiFireFrequency: [], LaserFireCountTotal: [], "
               "FiringInhibitingComponentIds: []]");
    // The strength is passed as a list of one, so it prints inside brackets of its own, unlike the
    // bare number of the range.
    expectBoth("weak range", M_LaserRangeFinder::RangeMeasurementType(812.5, {M_LaserRangeFinder::MeasurementStrength::Weak}),
               "[Range: 812.5, Strength: [Type::Weak]]");
    expectBoth("sensor status", M_Sensor::SensorStatusType(),
               "[OperationStatus: [Mode: [], PermittedModeTransitionList: [], SubmodeList: [], Faults: []], "
               "SensorPosition: [], IsDeactivated: 0]");
    expectBoth("camera", M_VideoTracker::CameraOrientationType("pan", 45.0, -1.5),
               "[AxisId: pan, Angle: 45, AbsoluteSpeed: -1.5]");
}

// A number without enumerator stops the interface printer after what it wrote; the topic
// printer writes nothing for it and goes on.
TEST(SensorValues, NumberOutsideAnEnumerationOnBothSides)
{
    // The interface printer is handed a stream instead of returning a string: it throws midway,
    // and what it wrote before that must stay readable in the caller's stream. The topic printer
    // finishes, so it can return its whole text.
    struct Case {
        const char* what;
        std::function<void(std::ostream&)> printInterface;
        std::function<std::string()> topicText;
        // Compared with the end of the interface output only, so a case may leave out the members
        // printed earlier.
        std::string writtenBefore;
        std::string topicExpected;
    };
    M_Sensor::AcousticDetectionType wave;
    wave.WaveDetection = static_cast<M_Sensor::WaveDetectionKind::Type>(4);
    // The topic printer writes nothing for 7, so the list of one comes out as "LwsClassification:
    // []", the same text as an empty list. That is why this case expects the text of a default
    // detection.
    const auto lws = classified(static_cast<M_Sensor::LwsClassification::Type>(7));
    M_LaserRangeFinder::LrfStatusType state;
    state.State = static_cast<M_LaserRangeFinder::LrfState::Type>(6);
    // The lambdas capture wave, lws and state by reference, so those three must be declared before
    // this table and outlive it.
    const std::vector<Case> cases = {
        {"wave detection", [&](std::ostream& os) { os << wave; }, [&] { return text(rmodel2vendor(wave)); },
         "[WaveDetection: ",
         "[WaveDetection: , MachWave: [], SourceWave: [], TimeBetweenMachAndSourceWave: [], WaveWidth: [], "
         "TrajectoryDistance: [], SourceDistance: [], NumberOfDetections: [], Azimuth1: [], Azimuth2: []]"},
        {"classification", [&](std::ostream& os) { os << lws; }, [&] { return text(rmodel2vendor(lws)); },
         "FlashDetection: [], LwsClassification: [",
         text(rmodel2vendor(M_Sensor::SensorDetectionType()))},
        {"range finder state", [&](std::ostream& os) { os << state; }, [&] { return text(rmodel2vendor(state)); },
         "[State: ",
         "[State: , UserDefinedMinimumRange: [], UserDefinedMaximumRange: [], StrongestMeasurement: Type::Undefined, "
         "MultiFireFrequency: [], LaserFireCountTotal: [], FiringInhibitingComponentIds: []]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream os;
        pelmo::test::LogCapture log(Level::Fatal);
        // The error has to be caught here for the stream to be inspected afterwards. The logged
        // line expected next ends in a space that the error text lacks.
        EXPECT_EQ(pelmo::test::errorOf([&] { c.printInterface(os); }), "no such enum");
        EXPECT_TRUE(log.hasLine("no such enum "));
        const std::string written = os.str();
        // Guards the unsigned subtraction below: with shorter output it would wrap to a huge
        // offset and substr would throw.
        ASSERT_GE(written.size(), c.writtenBefore.size());
        // Anything written after the failing member would shift the tail and fail here. For the
        // wave, "[WaveDetection: " is 16 characters and its first member, so the offset is 16 - 16
        // = 0 and the whole output is compared.
        EXPECT_EQ(written.substr(written.size() - c.writtenBefore.size()), c.writtenBefore);
        EXPECT_EQ(c.topicText(), c.topicExpected);
    }
}

// Both conversions are exact inverses, numbers outside the enumerations included; equality
// is member by member with IEEE doubles and ordered vectors.
TEST(SensorValues, RoundTripAndEquality)
{
    auto full = korvan::test::sensor::detection(5u);
    full.AcousticDetection.front().WaveDetection = static_cast<M_Sensor::WaveDetectionKind::Type>(9);
    // 200 does not fit a signed byte, so a conversion that narrowed to one would return -56 and
    // fail the round trip.
    full.LwsClassification.push_back(static_cast<M_Sensor::LwsClassification::Type>(200));
    full.VideoTrackedObject.front().State = static_cast<M_VideoTracker::TrackingState::Type>(9);
    // Two positions that differ only in the frame set next, which makes their order visible to the
    // round trip and to the swap further down.
    full.ObjectPositionList = {M_Common::PositionType(), M_Common::PositionType()};
    full.ObjectPositionList.front().CoordinateFrame = "ned";
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(full)), full);
    const auto status = korvan::test::sensor::LaserRangeFinder::status();
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(status)), status);
    // Copied after the state was set to 9, so the conversion of a whole vector carries a number
    // outside the enumeration too.
    const std::vector<M_VideoTracker::VtObjectType> three(3, full.VideoTrackedObject.front());
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(three)), three);

    auto swapped = full;
    // The same two elements in the other order, the default one now before "ned": equality must
    // not treat the list as a set.
    std::swap(swapped.ObjectPositionList.front(), swapped.ObjectPositionList.back());
    EXPECT_NE(swapped, full);
    M_Sensor::WaveType nan;
    nan.Azimuth = std::numeric_limits<double>::quiet_NaN();
    // Compares the object with itself, so a shortcut by address or a comparison of bytes would
    // wrongly say equal. Both operators are called directly, since each is under test.
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    // The reverse of the NaN case: the two zeros differ in their sign bit but compare equal as
    // doubles.
    EXPECT_EQ(M_LaserRangeFinder::RangeMeasurementType(0.0, {}), M_LaserRangeFinder::RangeMeasurementType(-0.0, {}));
    EXPECT_EQ(M_Sensor::CmdIsSensorAlive(), M_Sensor::CmdIsSensorAlive());
    // Only the last argument differs, so the flag must take part in the comparison.
    EXPECT_NE(M_Sensor::ReportSensorTrack("t", {}, false), M_Sensor::ReportSensorTrack("t", {}, true));
}
