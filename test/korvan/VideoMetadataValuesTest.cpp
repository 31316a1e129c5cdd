// The video metadata records: the four conversions of every record, the constructors, the
// member ids of irregularly spelt names and the text forms.

#include "FullMetadata.hpp"
#include "TypeObjects.hpp"

#include "korvan/convert/VideoMetadata.hpp"
#include "korvan/dds/vendor/VideoMetadata.hpp"
#include "korvan/dds/vendor/VideoMetadataTraits.hpp"
#include "korvan/dds/vendor/VideoMetadataTypesTraits.hpp"

#include "TextForms.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace vm = M_VideoMetadata;
namespace vv = VendorData::M_VideoMetadata;
using korvan::test::FullMetadata;
using korvan::test::memberIds;
using pelmo_intern_reader::vendor2rmodel;
using pelmo_intern_writer::rmodel2vendor;

// A record with a single member converts implicitly from it; its topic twin does not.
static_assert(std::is_convertible_v<vm::LocationTruncationPackListType, vm::BoundarySeries>);
// Read with the assertion below it, this pins the twin's constructor as explicit: direct
// construction from the list compiles, but passing the list where a record is expected does not.
static_assert(!std::is_convertible_v<vv::LocationTruncationPackListType, vv::BoundarySeries>);
static_assert(std::is_constructible_v<vv::BoundarySeries, vv::LocationTruncationPackListType>);
// One member name, a type per record.
static_assert(std::is_same_v<decltype(vm::VTargetPack::TargetIdNumber), M_Common::StringOptionalType>);
// The two packs share the label but not the type, text in one and a 64-bit number in the other.
// Checking the declared types makes a mix-up fail at compile time, before any value is converted.
static_assert(std::is_same_v<decltype(vm::VTrackItemPack::TargetIdNumber), M_Common::ULongLongOptionalType>);
// A member named like a record type, and one named like the module constant.
static_assert(std::is_same_v<decltype(vm::UasDatalinkLS::UasCorner), vm::UasCornerOptionalType>);
static_assert(std::is_same_v<decltype(vm::SecurityMetadataLS::Version), M_Common::ULongOptionalType>);

namespace {

// The record through its topic twin and back, alone and among others in a list.
template <typename Record>
void expectConversionsKeep(const Record& record)
{
    // Overload resolution on the record type picks the conversion, so a record without its own
    // pair of functions stops this template from compiling.
    const auto twin = rmodel2vendor(record);
    // If the record handed in were empty, the round trip below would pass even with conversions
    // that copy nothing. This check makes sure there is something to lose.
    EXPECT_NE(twin, decltype(twin)()) << "a full record has no empty twin";
    EXPECT_EQ(vendor2rmodel(twin), record);
    // The empty record sits between two full ones, so values carried over from one element to the
    // next would show in the middle, and a conversion that stops at an empty element would lose
    // the last.
    const std::vector<Record> list = {record, Record(), record};
    const auto twins = rmodel2vendor(list);
    // Must stop here on a mismatch, because the indexing below would run past the end. The
    // assertion leaves only this helper, so the remaining records are still checked.
    ASSERT_EQ(twins.size(), 3u);
    EXPECT_EQ(twins[0], twin);
    EXPECT_EQ(twins[1], decltype(twin)());
    // The third element has no comparison of its own; it is covered by this comparison of the
    // whole list.
    EXPECT_EQ(vendor2rmodel(twins), list);
}

}  // namespace

// Each record has its own type, so the table hides the template instantiations behind
// std::function to let one loop run them. The lambdas capture `full` by reference, and it
// therefore has to be declared before the table and outlive the loop.
TEST(VideoMetadataValues, EveryRecordConvertsAloneAndAsAListBothWays)
{
    FullMetadata full;
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"SecurityMetadataUniversalLS", [&] { expectConversionsKeep(full.securityMetadataUniversalLS()); }},
        {"SecurityMetadataLS", [&] { expectConversionsKeep(full.securityMetadataLS()); }},
        {"VFeatureLS", [&] { expectConversionsKeep(full.vFeatureLS()); }},
        {"VChipLS", [&] { expectConversionsKeep(full.vChipLS()); }},
        {"VObjectLS", [&] { expectConversionsKeep(full.vObjectLS()); }},
        {"PixelNumberPlusRunLength", [&] { expectConversionsKeep(full.pixelNumberPlusRunLength()); }},
        {"VMaskLS", [&] { expectConversionsKeep(full.vMaskLS()); }},
        {"AccelerationTruncationPack", [&] { expectConversionsKeep(full.accelerationTruncationPack()); }},
        {"VelocityTruncationPack", [&] { expectConversionsKeep(full.velocityTruncationPack()); }},
        {"LocationTruncationPack", [&] { expectConversionsKeep(full.locationTruncationPack()); }},
        {"BoundarySeries", [&] { expectConversionsKeep(full.boundarySeries()); }},
        {"FpaIndexPack", [&] { expectConversionsKeep(full.fpaIndexPack()); }},
        {"VTrackItemPack", [&] { expectConversionsKeep(full.vTrackItemPack()); }},
        {"VTrackLS", [&] { expectConversionsKeep(full.vTrackLS()); }},
        {"VTrackerLS", [&] { expectConversionsKeep(full.vTrackerLS()); }},
        {"VTargetPack", [&] { expectConversionsKeep(full.vTargetPack()); }},
        {"VmtiLS", [&] { expectConversionsKeep(full.vmtiLS()); }},
        {"AreaOfInterestLS", [&] { expectConversionsKeep(full.areaOfInterestLS()); }},
        {"PointOfInterestLS", [&] { expectConversionsKeep(full.pointOfInterestLS()); }},
        {"RvtLS", [&] { expectConversionsKeep(full.rvtLS()); }},
        {"UasImageHorizonPixelPack", [&] { expectConversionsKeep(full.uasImageHorizonPixelPack()); }},
        {"SarMotionImageryMetadataLS", [&] { expectConversionsKeep(full.sarMotionImageryMetadataLS()); }},
        {"UasOffsetCorner", [&] { expectConversionsKeep(full.uasOffsetCorner()); }},
        {"UasCorner", [&] { expectConversionsKeep(full.uasCorner()); }},
        {"UasAlternatePlatform", [&] { expectConversionsKeep(full.uasAlternatePlatform()); }},
        {"UasSensor", [&] { expectConversionsKeep(full.uasSensor()); }},
        {"UasPlatform", [&] { expectConversionsKeep(full.uasPlatform()); }},
        {"UasTarget", [&] { expectConversionsKeep(full.uasTarget()); }},
        {"UasDatalinkLS", [&] { expectConversionsKeep(full.uasDatalinkLS()); }},
    };
    // Guards the table against a row lost in an edit. Adding a record means adding its row and
    // raising this number.
    ASSERT_EQ(cases.size(), 29u);
    for (const auto& c : cases) {
        // The helper's checks sit on the same source lines for every record, so the trace is what
        // tells which record failed.
        SCOPED_TRACE(c.first);
        c.second();
    }
}

// The interface form does not hold an optional to one element; only the wire does.
TEST(VideoMetadataValues, OptionalOfTwoElementsConvertsWhole)
{
    vm::UasDatalinkLS datalink;
    datalink.Platform = {vm::UasPlatform(), vm::UasPlatform()};
    // Only the second platform carries data, and its tail number itself holds two values. A
    // conversion that kept just the first element would fail at both levels.
    datalink.Platform[1].PlatformTailNumber = {"a", "b"};
    const auto twin = rmodel2vendor(datalink);
    ASSERT_EQ(twin.Platform().size(), 2u);
    EXPECT_EQ(twin.Platform()[1].PlatformTailNumber(), (VendorData::M_Common::StringOptionalType{"a", "b"}));
    EXPECT_EQ(vendor2rmodel(twin), datalink);
}

TEST(VideoMetadataValues, ImplicitRecordFromItsOnlyMember)
{
    // The parameter type does the work: the call below passes a list of three default packs, and
    // the compiler builds a temporary record around it, whose member then has size 3.
    const auto boundaryOf = [](const vm::BoundarySeries& boundary) { return boundary.LocationPack.size(); };
    EXPECT_EQ(boundaryOf(vm::LocationTruncationPackListType(3)), 3u);
    // Each side has a constant of its own, so a version raised on one side alone fails here.
    EXPECT_EQ(vm::Version, "3.3.0");
    EXPECT_EQ(vv::Version, "3.3.0");
}

// Member ids are hashed from the names as spelt: a corrected spelling would be another member.
TEST(VideoMetadataValues, MemberIdsAreHashedFromTheNamesAsSpelt)
{
    // The event's descriptor also describes the types nested in its payload, which is why three
    // different records can be looked up in it by their qualified names.
    const auto& vmtiEvent = VendorData_M_VideoMetadata_IClient_EventVmtiLS_desc;
    const auto fpa = memberIds(vmtiEvent, "VendorData::M_VideoMetadata::FpaIndexPack", {"FpaRow", "FpaColumn"});
    // The expected ids are literals on purpose: computed from the same names, they would follow a
    // changed spelling and the test would still pass.
    EXPECT_EQ(fpa.at("FpaRow"), 29239996u);
    EXPECT_EQ(fpa.at("FpaColumn"), 252790218u);

    const auto corner = memberIds(VendorData_M_VideoMetadata_IClient_EventUasDatalinkLS_desc,
                                  "VendorData::M_VideoMetadata::UasCorner",
                                  {"CornerLatitudePoint1Full", "CornerLongitudePoint1Full", "CornerlatitudePoint2Full"});
    EXPECT_EQ(corner.at("CornerLatitudePoint1Full"), 236884268u);
    // Point 2 has a lower-case "latitude" where point 1 has a capital. The hash depends on case,
    // so the irregular letter is part of the wire contract.
    EXPECT_EQ(corner.at("CornerlatitudePoint2Full"), 122605755u);

    const auto vmti = memberIds(vmtiEvent, "VendorData::M_VideoMetadata::VmtiLS",
                                {"Checksum", "PrecisionTimeStampPosixMicroseconds", "VmtiSystemNameDescription",
                                 "VmtiLsVersionnumber"});
    EXPECT_EQ(vmti.at("Checksum"), 108065673u);
    // The lower-case "number" belongs to this record; the track record prints the similar label as
    // "VmtiLsVersionNumber". Aligning the two would change an id.
    EXPECT_EQ(vmti.at("VmtiLsVersionnumber"), 157274166u);

    const auto tracker = memberIds(vmtiEvent, "VendorData::M_VideoMetadata::VTrackerLS",
                                   {"TrackId", "DetectionStatus", "StartTimestamp", "EndTimeStamp"});
    // Start and end differ in the case of one letter, "Timestamp" against "TimeStamp", within the
    // same record.
    EXPECT_EQ(tracker.at("StartTimestamp"), 43587997u);
    EXPECT_EQ(tracker.at("EndTimeStamp"), 65464704u);
}

TEST(VideoMetadataValues, TextFormsOnBothSides)
{
    vm::LocationTruncationPack location;
    // 47.5 and 8.25 are exact in binary, so the expected text needs no rounding. The members left
    // unset print as empty brackets.
    location.Latitude = {47.5};
    location.Longitude = {8.25};
    const std::string locationText = "[Latitude: [47.5], Longitude: [8.25], Height: [], SigmaEast: [], SigmaNorth: [], "
                                     "SigmaUp: [], RhoEastNorth: [], RhoEastUp: [], RhoNorthUp: []]";
    vm::VChipLS chip;
    // The bytes are expected as the characters A and B, not as the numbers 65 and 66.
    chip.EmbeddedImage = {'A', 'B'};
    vm::UasCorner corner;
    // With six significant digits, the default of C++ streams, a value of 2500000 switches to
    // exponent notation, hence "2.5e+06" in the expected text.
    corner.CornerlatitudePoint2Full = {2.5e6};
    vm::SarMotionImageryMetadataLS oneEmptyRow;
    oneEmptyRow.RadarCrossSectionScaleFactorPolynomial = {{}};
    vm::FpaIndexPack twoRows;
    twoRows.FpaRow = {7, 8};
    vm::VTrackerLS tracker;
    // This is 2^64 - 1. Passing through a signed integer would print -1, and passing through a
    // double would lose digits.
    tracker.StartTimestamp = {18446744073709551615u};

    korvan::test::expectTextForms({
        korvan::test::both("default pack", vm::FpaIndexPack(), "[FpaRow: [], FpaColumn: []]"),
        korvan::test::both("optional of two elements", twoRows, "[FpaRow: [7, 8], FpaColumn: []]"),
        korvan::test::both("location", location, locationText),
        korvan::test::both("boundary of one pack", vm::BoundarySeries({location}), "[LocationPack: [" + locationText + "]]"),
        korvan::test::both("bytes", chip, "[ImageType: [], ImageUri: [], EmbeddedImage: [A, B]]"),
        korvan::test::both("irregular label", corner,
                           "[CornerLatitudePoint1Full: [], CornerLongitudePoint1Full: [], CornerlatitudePoint2Full: "
                           "[2.5e+06], CornerLongitudePoint2Full: [], CornerLatitudePoint3Full: [], "
                           "CornerLongitudePoint3Full: [], CornerLatitudePoint4Full: [], CornerLongitudePoint4Full: []]"),
        korvan::test::both("largest 64-bit number", tracker,
                           "[TrackId: [], DetectionStatus: [], StartTimestamp: [18446744073709551615], EndTimeStamp: [], "
                           "BoundingBox: [], Algorithm: [], Confidence: [], NumberOfTrackPoints: [], Locus: [], "
                           "Velocity: [], Acceleration: []]"),
    });
    // A matrix of one empty row is not a matrix of none.
    const std::string sar = korvan::test::text(oneEmptyRow);
    // The separators on both sides are part of the pattern, so the match covers the member's
    // complete value without pinning the rest of this long record.
    EXPECT_NE(sar.find(", RadarCrossSectionScaleFactorPolynomial: [[]], "), std::string::npos) << sar;
    EXPECT_NE(korvan::test::text(vm::SarMotionImageryMetadataLS()).find(", RadarCrossSectionScaleFactorPolynomial: [], "),
              std::string::npos);

    // Every one of the 40 members of a default datalink prints, empty.
    const std::string datalink = korvan::test::text(vm::UasDatalinkLS());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    EXPECT_EQ(datalink.rfind("[Checksum: [], PrecisionTimeStamp: [], MissionId: [], Platform: [], ", 0), 0u) << datalink;
    // The expected tail is 53 characters long, closing bracket included. A shorter text would wrap
    // the unsigned subtraction and make substr throw, which also fails the test.
    EXPECT_EQ(datalink.substr(datalink.size() - 53), "MiisCoreIdentifier: [], SarMotionImageryLocalSet: []]");
    std::size_t labels = 0;
    // Counts labels by their empty value, which works because a default record has nothing nested
    // to print. Restarting one character after each match keeps the loop moving.
    for (auto at = datalink.find(": []"); at != std::string::npos; at = datalink.find(": []", at + 1)) {
        ++labels;
    }
    EXPECT_EQ(labels, 40u);

    // The sender's id is the first constructor argument and is printed ahead of the payload, so
    // the text of an event shows who sent it as well as what.
    const vv::IClient::EventVTrackLS sample("actor-1", rmodel2vendor(vm::VTrackLS()));
    EXPECT_EQ(korvan::test::text(sample),
              "[pelmo_sending_actor: actor-1, VTrack: [Checksum: [], TrackTimeStamp: [], TrackId: [], TrackStatus: [], "
              "TrackStartTime: [], TrackEndTime: [], TrackBoundingBox: [], TrackerAlgorithm: [], TrackConfidence: [], "
              "VmtiSystemNameDescription: [], VmtiLsVersionNumber: [], VmtiSourceSensor: [], NumberOfTrackpoints: [], "
              "VTrackItemSeries: []]]");
}
