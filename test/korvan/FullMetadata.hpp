/*
 * Builds sample metadata records from the bottom up: small packs have methods of their own, and
 * larger records call these for their nested members. The widest tree hangs from uasDatalinkLS;
 * securityMetadataUniversalLS, vTrackLS and vTrackItemPack lie outside it and are called directly.
 * All methods draw from one counter, so the order of calls and of the draws inside each method
 * decides the values. Two records are equal only if both come from the same sequence of calls on
 * fresh objects.
 */
#pragma once

// Video metadata records with every member set, each number member to a value of its own, and
// every list holding two elements, down to the deepest nesting: a member that a conversion, the
// wire or a reader drops, moves or truncates makes the record unequal to a freshly made one.
// The same calls give the same values in every process.

#include "korvan/type/VideoMetadata.hpp"

#include <cstdint>

namespace korvan::test {

// One object is one running number sequence, and nothing resets it. Calling a method twice on the
// same object therefore gives two different records: securityMetadataLS draws 1 to 4 the first
// time and 5 to 8 the second. To check a received record, make the expected one with a new object
// and the same calls in the same order.
class FullMetadata {
public:
    M_VideoMetadata::SecurityMetadataUniversalLS securityMetadataUniversalLS();
    M_VideoMetadata::SecurityMetadataLS securityMetadataLS();
    M_VideoMetadata::VFeatureLS vFeatureLS();
    M_VideoMetadata::VChipLS vChipLS();
    M_VideoMetadata::VObjectLS vObjectLS();
    M_VideoMetadata::PixelNumberPlusRunLength pixelNumberPlusRunLength();
    M_VideoMetadata::VMaskLS vMaskLS();
    M_VideoMetadata::AccelerationTruncationPack accelerationTruncationPack();
    M_VideoMetadata::VelocityTruncationPack velocityTruncationPack();
    M_VideoMetadata::LocationTruncationPack locationTruncationPack();
    M_VideoMetadata::BoundarySeries boundarySeries();
    M_VideoMetadata::FpaIndexPack fpaIndexPack();
    M_VideoMetadata::VTrackItemPack vTrackItemPack();
    M_VideoMetadata::VTrackLS vTrackLS();
    M_VideoMetadata::VTrackerLS vTrackerLS();
    M_VideoMetadata::VTargetPack vTargetPack();
    M_VideoMetadata::VmtiLS vmtiLS();
    M_VideoMetadata::AreaOfInterestLS areaOfInterestLS();
    M_VideoMetadata::PointOfInterestLS pointOfInterestLS();
    M_VideoMetadata::RvtLS rvtLS();
    M_VideoMetadata::UasImageHorizonPixelPack uasImageHorizonPixelPack();
    M_VideoMetadata::SarMotionImageryMetadataLS sarMotionImageryMetadataLS();
    M_VideoMetadata::UasOffsetCorner uasOffsetCorner();
    M_VideoMetadata::UasCorner uasCorner();
    M_VideoMetadata::UasAlternatePlatform uasAlternatePlatform();
    M_VideoMetadata::UasSensor uasSensor();
    M_VideoMetadata::UasPlatform uasPlatform();
    M_VideoMetadata::UasTarget uasTarget();
    M_VideoMetadata::UasDatalinkLS uasDatalinkLS();

private:
    // Returns the current number and then advances, so the first draw gives 1. Every call shifts
    // all later values, which does no harm as long as the writing and the comparing side are built
    // from the same code.
    std::uint32_t next() { return m_number++; }
    // Shared by the two public pack methods, which differ only in the type they ask for.
    template <typename Pack>
    Pack componentPack();

    // The upper 32 bits are all ones and the lower 32 are free for a drawn number. Adding 1 gives
    // 18446744069414584321: cut to 32 bits it becomes 1, read as signed it turns negative, and a
    // double cannot hold it exactly, so each of these mistakes changes the value.
    static constexpr std::uint64_t bigNumber = 0xFFFFFFFF00000000u;
    // Starting at 1 keeps the first drawn number apart from a member that was left at zero.
    std::uint32_t m_number = 1;
};

// The definitions outside the class are marked inline so that several source files can include
// this header without duplicate definitions at link time.
inline M_VideoMetadata::SecurityMetadataUniversalLS FullMetadata::securityMetadataUniversalLS()
{
    // A member added to the type needs a line here as well. Without one it keeps its default on
    // both sides of a comparison, and its loss would go unnoticed.
    M_VideoMetadata::SecurityMetadataUniversalLS v;
    // Text members carry their own member name, so a text that lands in the wrong member is
    // visible by its content.
    v.SecurityClassification = {"SecurityClassification"};
    v.ClassifyingCountryAndReleasingInstructionsCountryCodingMethod = {"ClassifyingCountryAndReleasingInstructionsCountryCodingMethod"};
    v.ClassifyingCountry = {"ClassifyingCountry"};
    v.SecuritySciShiInformation = {"SecuritySciShiInformation"};
    v.Caveats = {"Caveats"};
    v.ReleasingInstructions = {"ReleasingInstructions"};
    v.ClassifiedBy = {"ClassifiedBy"};
    v.DerivedFrom = {"DerivedFrom"};
    v.ClassificationReason = {"ClassificationReason"};
    v.DeclassificationDate = {"DeclassificationDate"};
    v.ClassificationAndMarkingSystem = {"ClassificationAndMarkingSystem"};
    v.ObjectCountryCodingMethod = {"ObjectCountryCodingMethod"};
    v.ObjectCountryCodes = {"ObjectCountryCodes"};
    v.ClassificationComments = {"ClassificationComments"};
    v.Umid = {"Umid"};
    v.StreamId = {"StreamId"};
    v.TransportStreamId = {"TransportStreamId"};
    v.ItemDesignatorId = {"ItemDesignatorId"};
    // The only draw in this record, since both country coding methods and the classification are
    // text here, unlike in securityMetadataLS.
    v.Version = {next()};
    v.ClassifyingCountryAndReleasingInstructionsCountryCodingMethodVersionDate = {"ClassifyingCountryAndReleasingInstructionsCountryCodingMethodVersionDate"};
    v.ObjectCountryCodingMethodVersionDate = {"ObjectCountryCodingMethodVersionDate"};
    return v;
}

inline M_VideoMetadata::SecurityMetadataLS FullMetadata::securityMetadataLS()
{
    M_VideoMetadata::SecurityMetadataLS v;
    // Here the classification and the two coding methods are numbers, so with Version the record
    // draws four. The remaining members are the same texts as in the universal set.
    v.SecurityClassification = {next()};
    v.ClassifyingCountryAndReleasingInstructionsCountryCodingMethod = {next()};
    v.ClassifyingCountry = {"ClassifyingCountry"};
    v.SecuritySciShiInformation = {"SecuritySciShiInformation"};
    v.Caveats = {"Caveats"};
    v.ReleasingInstructions = {"ReleasingInstructions"};
    v.ClassifiedBy = {"ClassifiedBy"};
    v.DerivedFrom = {"DerivedFrom"};
    v.ClassificationReason = {"ClassificationReason"};
    v.DeclassificationDate = {"DeclassificationDate"};
    v.ClassificationAndMarkingSystem = {"ClassificationAndMarkingSystem"};
    v.ObjectCountryCodingMethod = {next()};
    v.ObjectCountryCodes = {"ObjectCountryCodes"};
    v.ClassificationComments = {"ClassificationComments"};
    v.Umid = {"Umid"};
    v.StreamId = {"StreamId"};
    v.TransportStreamId = {"TransportStreamId"};
    v.ItemDesignatorId = {"ItemDesignatorId"};
    v.Version = {next()};
    v.ClassifyingCountryAndReleasingInstructionsCountryCodingMethodVersionDate = {"ClassifyingCountryAndReleasingInstructionsCountryCodingMethodVersionDate"};
    v.ObjectCountryCodingMethodVersionDate = {"ObjectCountryCodingMethodVersionDate"};
    return v;
}

inline M_VideoMetadata::VFeatureLS FullMetadata::vFeatureLS()
{
    M_VideoMetadata::VFeatureLS v;
    // Text only, so the counter stays where it is and every call gives an equal record. The same
    // holds for vChipLS and vObjectLS.
    v.Schema = {"Schema"};
    v.SchemaFeature = {"SchemaFeature"};
    return v;
}

inline M_VideoMetadata::VChipLS FullMetadata::vChipLS()
{
    M_VideoMetadata::VChipLS v;
    v.ImageType = {"ImageType"};
    v.ImageUri = {"ImageUri"};
    // The leading zero shows up code that treats the bytes as zero-terminated text, and 255 shows
    // up code that reads them as signed or as 7-bit characters.
    v.EmbeddedImage = {0, 65, 255};
    return v;
}

inline M_VideoMetadata::VObjectLS FullMetadata::vObjectLS()
{
    M_VideoMetadata::VObjectLS v;
    v.Ontology = {"Ontology"};
    v.OntologyClass = {"OntologyClass"};
    return v;
}

inline M_VideoMetadata::PixelNumberPlusRunLength FullMetadata::pixelNumberPlusRunLength()
{
    M_VideoMetadata::PixelNumberPlusRunLength v;
    // Both values need the full 64 bits, and they differ from each other by one, so an exchange of
    // number and length is noticed as well.
    v.PixelNumber = {bigNumber + next()};
    v.RunLength = {bigNumber + next()};
    return v;
}

inline M_VideoMetadata::VMaskLS FullMetadata::vMaskLS()
{
    M_VideoMetadata::VMaskLS v;
    // Three elements of very different size: one that needs 64 bits, a small drawn one, and a zero
    // at the end that must not be taken for a terminator or trimmed.
    v.Polygon = {bigNumber, next(), 0};
    // Elements of a braced list are evaluated from left to right, so the first pair gets the lower
    // numbers. On a fresh object Polygon takes 1, the first pair bigNumber plus 2 and 3, the
    // second bigNumber plus 4 and 5.
    v.BitMask = {pixelNumberPlusRunLength(), pixelNumberPlusRunLength()};
    return v;
}

// Velocity and acceleration packs have the same members.
template <typename Pack>
Pack FullMetadata::componentPack()
{
    Pack v;
    // Adding 0.25 makes the value a double that binary floating point holds exactly, so the
    // records can be compared for strict equality, while a detour through an integer loses the
    // fraction: 1.25 would come back as 1.
    v.EastComponent = {next() + 0.25};
    v.NorthComponent = {next() + 0.25};
    v.UpComponent = {next() + 0.25};
    v.SigmaEast = {next() + 0.25};
    v.SigmaNorth = {next() + 0.25};
    v.SigmaUp = {next() + 0.25};
    v.RhoEastNorth = {next() + 0.25};
    v.RhoEastUp = {next() + 0.25};
    v.RhoNorthUp = {next() + 0.25};
    return v;
}

inline M_VideoMetadata::AccelerationTruncationPack FullMetadata::accelerationTruncationPack()
{
    // The type must be named, as the template has no argument to deduce it from. Each pack takes
    // nine numbers.
    return componentPack<M_VideoMetadata::AccelerationTruncationPack>();
}

inline M_VideoMetadata::VelocityTruncationPack FullMetadata::velocityTruncationPack()
{
    return componentPack<M_VideoMetadata::VelocityTruncationPack>();
}

inline M_VideoMetadata::LocationTruncationPack FullMetadata::locationTruncationPack()
{
    M_VideoMetadata::LocationTruncationPack v;
    // The values are made to be distinct, not plausible. In a fresh vmtiLS the second target's
    // TargetLocation has a Latitude of 138.25, so these records suit comparison but not code that
    // checks ranges.
    v.Latitude = {next() + 0.25};
    v.Longitude = {next() + 0.25};
    v.Height = {next() + 0.25};
    v.SigmaEast = {next() + 0.25};
    v.SigmaNorth = {next() + 0.25};
    v.SigmaUp = {next() + 0.25};
    v.RhoEastNorth = {next() + 0.25};
    v.RhoEastUp = {next() + 0.25};
    v.RhoNorthUp = {next() + 0.25};
    return v;
}

inline M_VideoMetadata::BoundarySeries FullMetadata::boundarySeries()
{
    M_VideoMetadata::BoundarySeries v;
    // Two complete locations, 18 numbers in all. Since the second continues where the first
    // stopped, a swap of the two is visible.
    v.LocationPack = {locationTruncationPack(), locationTruncationPack()};
    return v;
}

inline M_VideoMetadata::FpaIndexPack FullMetadata::fpaIndexPack()
{
    M_VideoMetadata::FpaIndexPack v;
    // Row and column are drawn separately, so exchanging them makes the pack unequal.
    v.FpaRow = {next()};
    v.FpaColumn = {next()};
    return v;
}

inline M_VideoMetadata::VTrackItemPack FullMetadata::vTrackItemPack()
{
    M_VideoMetadata::VTrackItemPack v;
    // The identifier, the time stamp and the pixel positions are 64-bit values in this pack. In
    // vTargetPack the identifier is text, and the centroid row and column are plain draws.
    v.TargetIdNumber = {bigNumber + next()};
    v.TargetTimeStamp = {bigNumber + next()};
    v.TargetCentroidPixelNumber = {bigNumber + next()};
    v.TargetCentroidPixelRow = {bigNumber + next()};
    v.TargetCentroidPixelColumn = {bigNumber + next()};
    v.BoundingBoxTopLeftPixelNumber = {bigNumber + next()};
    v.BoundingBoxBottomRightPixelNumber = {bigNumber + next()};
    // Braces reject an implicit narrowing from 32 to 16 bits, hence the cast. It keeps the number
    // intact as long as the counter is below 65536; even uasDatalinkLS, the largest record, draws
    // only 662.
    v.TargetPriority = {static_cast<std::uint16_t>(next())};
    v.TargetConfidenceLevel = {static_cast<std::uint16_t>(next())};
    v.NewDetectionFlagTargetHistory = {static_cast<std::uint16_t>(next())};
    v.PercentageOfTargetPixels = {static_cast<std::uint16_t>(next())};
    v.TargetColor = {next()};
    v.TargetIntensity = {next()};
    // Nested records are made at the point of assignment, so moving one of these lines changes the
    // numbers of everything after it.
    v.TargetLocation = {locationTruncationPack()};
    v.TargetBoundary = {boundarySeries()};
    v.Velocity = {velocityTruncationPack()};
    v.Acceleration = {accelerationTruncationPack()};
    v.FpaIndex = {fpaIndexPack()};
    v.MotionImageryFrameNumber = {next()};
    v.MotionImageryId = {"MotionImageryId"};
    v.FrameWidth = {next()};
    v.FrameHeight = {next()};
    v.SensorHorizontalFieldOfView = {next() + 0.25};
    v.SensorVerticalFieldOfView = {next() + 0.25};
    v.MotionImageryUrl = {"MotionImageryUrl"};
    v.VMaskLs = {vMaskLS()};
    v.VObject = {vObjectLS()};
    v.VFeatureLs = {vFeatureLS()};
    v.VChip = {vChipLS()};
    // vChipLS draws no number, so the two elements are equal to each other and to VChip. A lost
    // element shows in the length of the list.
    v.VChipSeries = {vChipLS(), vChipLS()};
    return v;
}

inline M_VideoMetadata::VTrackLS FullMetadata::vTrackLS()
{
    M_VideoMetadata::VTrackLS v;
    // A drawn number like any other, not computed over the record. Code that verifies checksums
    // would need a record made in another way.
    v.Checksum = {static_cast<std::uint16_t>(next())};
    v.TrackTimeStamp = {bigNumber + next()};
    v.TrackId = {"TrackId"};
    v.TrackStatus = {static_cast<std::uint16_t>(next())};
    v.TrackStartTime = {bigNumber + next()};
    v.TrackEndTime = {bigNumber + next()};
    v.TrackBoundingBox = {boundarySeries()};
    v.TrackerAlgorithm = {"TrackerAlgorithm"};
    v.TrackConfidence = {static_cast<std::uint16_t>(next())};
    v.VmtiSystemNameDescription = {"VmtiSystemNameDescription"};
    v.VmtiLsVersionNumber = {static_cast<std::uint16_t>(next())};
    v.VmtiSourceSensor = {"VmtiSourceSensor"};
    v.NumberOfTrackpoints = {bigNumber + next()};
    // Each item draws 70 numbers. On a fresh object the members before this one use 1 to 26, the
    // first item 27 to 96 and the second 97 to 166.
    v.VTrackItemSeries = {vTrackItemPack(), vTrackItemPack()};
    return v;
}

inline M_VideoMetadata::VTrackerLS FullMetadata::vTrackerLS()
{
    M_VideoMetadata::VTrackerLS v;
    v.TrackId = {"TrackId"};
    v.DetectionStatus = {static_cast<std::uint16_t>(next())};
    v.StartTimestamp = {bigNumber + next()};
    v.EndTimeStamp = {bigNumber + next()};
    v.BoundingBox = {boundarySeries()};
    v.Algorithm = {"Algorithm"};
    v.Confidence = {static_cast<std::uint16_t>(next())};
    v.NumberOfTrackPoints = {static_cast<std::uint16_t>(next())};
    // A list of locations directly in the record, whereas BoundingBox above wraps its two
    // locations in a boundary series. Both take 18 numbers.
    v.Locus = {locationTruncationPack(), locationTruncationPack()};
    v.Velocity = {velocityTruncationPack()};
    v.Acceleration = {accelerationTruncationPack()};
    return v;
}

inline M_VideoMetadata::VTargetPack FullMetadata::vTargetPack()
{
    M_VideoMetadata::VTargetPack v;
    // Text in this pack, so both targets of a series carry the same identifier and are told apart
    // by their numbers.
    v.TargetIdNumber = {"TargetIdNumber"};
    v.TargetCentroidPixelNumber = {bigNumber + next()};
    v.BoundingBoxTopLeftPixelNumber = {bigNumber + next()};
    v.BoundingBoxBottomRightPixelNumber = {bigNumber + next()};
    v.TargetPriority = {static_cast<std::uint16_t>(next())};
    v.TargetConfidenceLevel = {static_cast<std::uint16_t>(next())};
    v.NewDetectionFlagTargetHistory = {static_cast<std::uint16_t>(next())};
    v.PercentageOfTargetPixels = {static_cast<std::uint16_t>(next())};
    v.TargetColor = {next()};
    v.TargetIntensity = {next()};
    // The offsets and the absolute TargetLocation further down have separate numbers, so a reader
    // that fills one from the other is caught.
    v.TargetLocationLatitudeOffset = {next() + 0.25};
    v.TargetLocationLongitudeOffset = {next() + 0.25};
    v.TargetHeight = {next() + 0.25};
    v.BoundingBoxTopLeftLatitudeOffset = {next() + 0.25};
    v.BoundingBoxTopLeftLongitudeOffset = {next() + 0.25};
    v.BoundingBoxBottomRightLatitudeOffset = {next() + 0.25};
    v.BoundingBoxbottomRightLongitudeOffset = {next() + 0.25};
    v.TargetLocation = {locationTruncationPack()};
    v.TargetBoundary = {boundarySeries()};
    v.TargetCentroidPixelRow = {next()};
    v.TargetCentroidPixelColumn = {next()};
    v.FpaIndex = {fpaIndexPack()};
    v.VMaskLs = {vMaskLS()};
    v.VObjectLs = {vObjectLS()};
    v.VFeatureLs = {vFeatureLS()};
    // The tracker takes 59 of the 111 numbers of a target and brings in the velocity and
    // acceleration packs, which the target does not hold itself.
    v.VTrackerLs = {vTrackerLS()};
    v.VChip = {vChipLS()};
    v.VChipSeries = {vChipLS(), vChipLS()};
    return v;
}

inline M_VideoMetadata::VmtiLS FullMetadata::vmtiLS()
{
    M_VideoMetadata::VmtiLS v;
    v.Checksum = {static_cast<std::uint16_t>(next())};
    v.PrecisionTimeStampPosixMicroseconds = {bigNumber + next()};
    v.VmtiSystemNameDescription = {"VmtiSystemNameDescription"};
    v.VmtiLsVersionnumber = {static_cast<std::uint16_t>(next())};
    // The two counts are draws and do not describe VTargetSeries. On a fresh object they are 4 and
    // 5, while the series holds two targets.
    v.TotalNumberOfTargetsDetectedInTheFrame = {next()};
    v.NumberOfReportedTargets = {next()};
    v.MotionImageryFrameNumber = {next()};
    v.FrameWidth = {next()};
    v.FrameHeight = {next()};
    v.VmtiSourceSensor = {"VmtiSourceSensor"};
    v.VmtiSensorHorizontalFieldOfView = {next() + 0.25};
    v.VmtiSensorVerticalFieldOfView = {next() + 0.25};
    v.MotionImageryId = {"MotionImageryId"};
    // This is where most of the numbers go. On a fresh object the first target starts at 11 and
    // the second at 122, and the record ends at 232.
    v.VTargetSeries = {vTargetPack(), vTargetPack()};
    return v;
}

inline M_VideoMetadata::AreaOfInterestLS FullMetadata::areaOfInterestLS()
{
    M_VideoMetadata::AreaOfInterestLS v;
    v.PoiAoiNumber = {bigNumber + next()};
    // Only corners 1 and 3 exist in this record, each with its own latitude and longitude, so
    // neither can stand in for the other.
    v.CornerLatitudePoint1 = {next() + 0.25};
    v.CornerLongitudePoint1 = {next() + 0.25};
    v.CornerLatitudePoint3 = {next() + 0.25};
    v.CornerLongitudePoint3 = {next() + 0.25};
    v.PoiAoiType = {bigNumber + next()};
    v.PoiAoiText = {"PoiAoiText"};
    v.PoiAoiSourceId = {"PoiAoiSourceId"};
    v.PoiAoiLabel = {"PoiAoiLabel"};
    v.OperationId = {"OperationId"};
    return v;
}

inline M_VideoMetadata::PointOfInterestLS FullMetadata::pointOfInterestLS()
{
    M_VideoMetadata::PointOfInterestLS v;
    // Number and type are 64-bit values with the coordinates drawn between them, five draws in all
    // against six for an area.
    v.PoiAoiNumber = {bigNumber + next()};
    v.PoiLatitude = {next() + 0.25};
    v.PoiLongitude = {next() + 0.25};
    v.PoiAltitude = {next() + 0.25};
    v.PoiAoiType = {bigNumber + next()};
    v.PoiAoiText = {"PoiAoiText"};
    v.PoiSourceIcon = {"PoiSourceIcon"};
    v.PoiAoiSourceId = {"PoiAoiSourceId"};
    v.PoiAoiLabel = {"PoiAoiLabel"};
    v.OperationId = {"OperationId"};
    return v;
}

inline M_VideoMetadata::RvtLS FullMetadata::rvtLS()
{
    M_VideoMetadata::RvtLS v;
    v.Crc32 = {bigNumber + next()};
    v.UserDefinedTimestampMicrosecondsSince1970 = {bigNumber + next()};
    v.PlatformTrueAirspeed = {next() + 0.25};
    v.PlatformIndicatedAirspeed = {next() + 0.25};
    v.TelemetryAccuracyIndicator = {next() + 0.25};
    v.FragCircleRadius = {next() + 0.25};
    v.FrameCode = {next() + 0.25};
    v.UasLsVersionNumber = {bigNumber + next()};
    v.VideoDataRate = {next() + 0.25};
    v.DigitalVideoFileFormat = {"DigitalVideoFileFormat"};
    // The first property has every argument set, with a fraction of 0.75 and a negative number;
    // the second is default constructed. An element made only of defaults must still keep its
    // place in the list. On a fresh object the drawn value is 10.75.
    v.UserDefinedLs = {M_Common::PropertyType("p", "text", {next() + 0.75}, {-7}, M_Common::PropertyAccessKind::Read_Only), M_Common::PropertyType()};
    // Points come before areas: on a fresh object the points use 11 to 20 and the areas 21 to 32.
    v.PointOfInterest = {pointOfInterestLS(), pointOfInterestLS()};
    v.AreaOfInterest = {areaOfInterestLS(), areaOfInterestLS()};
    v.MgrsZone = {next()};
    v.MgrsLatitudeBandAndGridSquare = {"MgrsLatitudeBandAndGridSquare"};
    v.MgrsEasting = {next()};
    v.MgrsNorthing = {next()};
    // The second set of grid values continues the count, 36 to 38 after 33 to 35 on a fresh
    // object, so a reader that copies the first set into the second is noticed.
    v.MgrsZoneSecondValue = {next()};
    v.MgrsLatitudeBandandGridSquareSecondValue = {"MgrsLatitudeBandandGridSquareSecondValue"};
    v.MgrsEastingSecondValue = {next()};
    v.MgrsNorthingSecondValue = {next()};
    return v;
}

inline M_VideoMetadata::UasImageHorizonPixelPack FullMetadata::uasImageHorizonPixelPack()
{
    M_VideoMetadata::UasImageHorizonPixelPack v;
    // Pixel positions need 64 bits while the matching coordinates below are fractions, so the two
    // groups cannot be exchanged unnoticed.
    v.StartX0 = {bigNumber + next()};
    v.StartY0 = {bigNumber + next()};
    v.EndX1 = {bigNumber + next()};
    v.EndY1 = {bigNumber + next()};
    v.StartLatitude = {next() + 0.25};
    v.StartLongitude = {next() + 0.25};
    v.EndLatitude = {next() + 0.25};
    v.EndLongitude = {next() + 0.25};
    return v;
}

inline M_VideoMetadata::SarMotionImageryMetadataLS FullMetadata::sarMotionImageryMetadataLS()
{
    M_VideoMetadata::SarMotionImageryMetadataLS v;
    v.GrazingAngle = {next() + 0.25};
    v.GroundPlaneSquintAngle = {next() + 0.25};
    // These two are whole 16-bit numbers in the middle of fractional members, so they carry no
    // 0.25.
    v.LookDirection = {static_cast<std::uint16_t>(next())};
    v.ImagePlane = {static_cast<std::uint16_t>(next())};
    v.RangeResolution = {next() + 0.25};
    v.CrossRangeResolution = {next() + 0.25};
    v.RangeImagePlanePixelSize = {next() + 0.25};
    v.CrossRangeImagePlanePixelSize = {next() + 0.25};
    v.ImageRows = {bigNumber + next()};
    v.ImageColumns = {bigNumber + next()};
    v.RangeDirectionAngleRelativeToTrueNorth = {next() + 0.25};
    v.TrueNorthDirectionRelativeToTopImageEdge = {next() + 0.25};
    v.RangeLayoverAngleRelativeToTrueNorth = {next() + 0.25};
    v.GroundApertureAngularExtent = {next() + 0.25};
    v.ApertureDuration = {bigNumber + next()};
    v.GroundTrackAngle = {next() + 0.25};
    v.MinimumDetectableVelocity = {next() + 0.25};
    v.TruePulseRepetitionFrequency = {next() + 0.25};
    v.PulseRepetitionFrequencyScaleFactor = {next() + 0.25};
    v.TransmitRfCenterFrequency = {next() + 0.25};
    v.TransmitRfBandwidth = {next() + 0.25};
    // The inner lists have two, no and one value. The uneven lengths and the empty list in the
    // middle show whether the nesting survives and not just the flat sequence of numbers. On a
    // fresh object the first value is 22.5.
    v.RadarCrossSectionScaleFactorPolynomial = {{next() + 0.5, 1.0}, {}, {2.0}};
    v.ReferenceFramePrecisionTimeStamp = {bigNumber + next()};
    // The reference frame repeats angles that the record already holds, each with a new number:
    // GrazingAngle is 1.25 on a fresh object and this one 24.25.
    v.ReferenceFrameGrazingAngle = {next() + 0.25};
    v.ReferenceFrameGroundPlaneSquintAngle = {next() + 0.25};
    v.ReferenceFrameRangeDirectionAngleRelativeToTrueNorth = {next() + 0.25};
    v.ReferenceFrameRangeLayoverAngleRelativeToTrueNorth = {next() + 0.25};
    v.DocumentVersion = {static_cast<std::uint16_t>(next())};
    return v;
}

inline M_VideoMetadata::UasOffsetCorner FullMetadata::uasOffsetCorner()
{
    M_VideoMetadata::UasOffsetCorner v;
    // Latitude and longitude alternate from point 1 to point 4, so both a swapped pair and a
    // shifted point change the values.
    v.OffsetCornerLatitudePoint1 = {next() + 0.25};
    v.OffsetCornerLongitudePoint1 = {next() + 0.25};
    v.OffsetCornerLatitudePoint2 = {next() + 0.25};
    v.OffsetCornerLongitudePoint2 = {next() + 0.25};
    v.OffsetCornerLatitudePoint3 = {next() + 0.25};
    v.OffsetCornerLongitudePoint3 = {next() + 0.25};
    v.OffsetCornerLatitudePoint4 = {next() + 0.25};
    v.OffsetCornerLongitudePoint4 = {next() + 0.25};
    return v;
}

inline M_VideoMetadata::UasCorner FullMetadata::uasCorner()
{
    M_VideoMetadata::UasCorner v;
    // The same eight positions as in uasOffsetCorner but a record of its own. In a fresh
    // uasDatalinkLS the offsets use 43 to 50 and these members 627 to 634.
    v.CornerLatitudePoint1Full = {next() + 0.25};
    v.CornerLongitudePoint1Full = {next() + 0.25};
    v.CornerlatitudePoint2Full = {next() + 0.25};
    v.CornerLongitudePoint2Full = {next() + 0.25};
    v.CornerLatitudePoint3Full = {next() + 0.25};
    v.CornerLongitudePoint3Full = {next() + 0.25};
    v.CornerLatitudePoint4Full = {next() + 0.25};
    v.CornerLongitudePoint4Full = {next() + 0.25};
    return v;
}

inline M_VideoMetadata::UasAlternatePlatform FullMetadata::uasAlternatePlatform()
{
    M_VideoMetadata::UasAlternatePlatform v;
    v.AlternatePlatformLatitude = {next() + 0.25};
    v.AlternatePlatformLongitude = {next() + 0.25};
    // Altitude and ellipsoid height are separate members with separate numbers, even though both
    // are heights of the same platform.
    v.AlternatePlatformAltitude = {next() + 0.25};
    v.AlternatePlatformName = {"AlternatePlatformName"};
    v.AlternatePlatformHeading = {next() + 0.25};
    v.AlternatePlatformEllipsoidHeight = {next() + 0.25};
    return v;
}

inline M_VideoMetadata::UasSensor FullMetadata::uasSensor()
{
    M_VideoMetadata::UasSensor v;
    v.SensorLatitude = {next() + 0.25};
    v.SensorLongitude = {next() + 0.25};
    v.SensorTrueAltitude = {next() + 0.25};
    v.SensorHorizontalFieldOfView = {next() + 0.25};
    v.SensorVerticalFieldOfView = {next() + 0.25};
    v.SensorRelativeAzimuthAngle = {next() + 0.25};
    v.SensorRelativeElevationAngle = {next() + 0.25};
    v.SensorRelativeRollAngle = {next() + 0.25};
    // A number despite its name, and the only 16-bit one in this record.
    v.SensorFieldOfViewName = {static_cast<std::uint16_t>(next())};
    v.SensorEllipsoidHeight = {next() + 0.25};
    v.SensorNorthVelocity = {next() + 0.25};
    v.SensorEastVelocity = {next() + 0.25};
    return v;
}

inline M_VideoMetadata::UasPlatform FullMetadata::uasPlatform()
{
    M_VideoMetadata::UasPlatform v;
    v.PlatformTailNumber = {"PlatformTailNumber"};
    v.PlatformHeadingAngle = {next() + 0.25};
    v.PlatformPitchAngle = {next() + 0.25};
    v.PlatformRollAngle = {next() + 0.25};
    v.PlatformTrueAirspeed = {next() + 0.25};
    v.PlatformIndicatedAirspeed = {next() + 0.25};
    v.PlatformDesignation = {"PlatformDesignation"};
    v.PlatformAngleOfAttack = {next() + 0.25};
    v.PlatformVerticalSpeed = {next() + 0.25};
    v.PlatformSideslipAngle = {next() + 0.25};
    // The only whole number in this record; the two airspeeds and the vertical speed carry a
    // fraction.
    v.PlatformGroundSpeed = {static_cast<std::uint16_t>(next())};
    v.PlatformFuelRemaining = {next() + 0.25};
    v.PlatformCallSign = {"PlatformCallSign"};
    v.PlatformMagneticHeading = {next() + 0.25};
    // The Full members stand beside the shorter ones and must not be merged with them. In a fresh
    // uasDatalinkLS PlatformPitchAngle is 4.25 and PlatformPitchAngleFull is 14.25.
    v.PlatformPitchAngleFull = {next() + 0.25};
    v.PlatformRollAngleFull = {next() + 0.25};
    v.PlatformAngleOfAttackFull = {next() + 0.25};
    v.PlatformSideSlipAngleFull = {next() + 0.25};
    return v;
}

inline M_VideoMetadata::UasTarget FullMetadata::uasTarget()
{
    M_VideoMetadata::UasTarget v;
    v.TargetWidth = {next() + 0.25};
    v.TargetLocationLatitude = {next() + 0.25};
    v.TargetLocationLongitude = {next() + 0.25};
    v.TargetLocationElevation = {next() + 0.25};
    v.TargetTrackGateWidth = {static_cast<std::uint16_t>(next())};
    v.TargetTrackGateHeight = {static_cast<std::uint16_t>(next())};
    v.TargetErrorEstimateCe90 = {next() + 0.25};
    v.TargetErrorEstimateLe90 = {next() + 0.25};
    // Differs from TargetWidth, 9.25 against 1.25 on a fresh object, so filling one member from
    // the other is noticed.
    v.TargetWidthExtended = {next() + 0.25};
    return v;
}

inline M_VideoMetadata::UasDatalinkLS FullMetadata::uasDatalinkLS()
{
    // The whole tree draws 662 numbers, so on a fresh object it holds the values from 1 to 662.
    M_VideoMetadata::UasDatalinkLS v;
    v.Checksum = {static_cast<std::uint16_t>(next())};
    v.PrecisionTimeStamp = {bigNumber + next()};
    v.MissionId = {"MissionId"};
    v.Platform = {uasPlatform()};
    v.ImageSourceSensor = {"ImageSourceSensor"};
    v.ImageCoordinateSystem = {"ImageCoordinateSystem"};
    v.Sensor = {uasSensor()};
    v.SlantRange = {next() + 0.25};
    v.Target = {uasTarget()};
    v.FrameCenterLatitude = {next() + 0.25};
    v.FrameCenterLongitude = {next() + 0.25};
    v.FrameCenterElevation = {next() + 0.25};
    v.OffsetCorner = {uasOffsetCorner()};
    v.IcingDetected = {static_cast<std::uint16_t>(next())};
    v.WindDirection = {next() + 0.25};
    v.WindSpeed = {next() + 0.25};
    v.StaticPressure = {next() + 0.25};
    v.DensityAltitude = {next() + 0.25};
    // The cast has to come before the minus. On a fresh object the draw is 56, which gives -56;
    // negating the unsigned number would wrap to 4294967240. The negative value also shows up a
    // reader that treats the member as unsigned.
    v.OutsideAirTemperature = {-static_cast<std::int32_t>(next())};
    v.GenericFlagData = {static_cast<std::uint16_t>(next())};
    v.SecurityLocalSet = {securityMetadataLS()};
    v.DifferentialPressure = {next() + 0.25};
    v.AirfieldBarometricPressure = {next() + 0.25};
    v.AirfieldElevation = {next() + 0.25};
    v.RelativeHumidity = {next() + 0.25};
    v.GroundRange = {next() + 0.25};
    v.WeaponLoad = {static_cast<std::uint16_t>(next())};
    v.WeaponFired = {static_cast<std::uint16_t>(next())};
    v.LaserPrfCode = {static_cast<std::uint16_t>(next())};
    v.UasDatalinkLsVersionNumber = {static_cast<std::uint16_t>(next())};
    v.AlternatePlatform = {uasAlternatePlatform()};
    v.EventStartTimeUtc = {bigNumber + next()};
    // Two full sets of 38 numbers each, 77 to 114 and 115 to 152 on a fresh object.
    v.RvtLocalSet = {rvtLS(), rvtLS()};
    // By far the largest part of the record: 464 of the 662 numbers, up to 616.
    v.VmtiLocalSet = {vmtiLS(), vmtiLS()};
    v.OperationalMode = {static_cast<std::uint16_t>(next())};
    v.FrameCenterHeightAboveEllipsoid = {next() + 0.25};
    v.ImageHorizonPixelPack = {uasImageHorizonPixelPack()};
    v.UasCorner = {uasCorner()};
    v.MiisCoreIdentifier = {"MiisCoreIdentifier"};
    // Last in the sequence, so on a fresh object it takes 635 to 662.
    v.SarMotionImageryLocalSet = {sarMotionImageryMetadataLS()};
    return v;
}
}  // namespace korvan::test
