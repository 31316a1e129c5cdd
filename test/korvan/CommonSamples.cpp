/*
 * Builds fixed interface values for the tests to compare, print or send. A call returns a fresh
 * value, so a test may change its own without touching another's. The larger values are put
 * together from the small builders: fullPosition() takes its uncertainty from raggedUncertainty()
 * and its list from property(), and carrier() embeds fullPosition(). A change to a small builder
 * therefore also reaches the values built on it.
 */
#include "CommonSamples.hpp"

namespace korvan::test {

using namespace M_Common;

PropertyType property(const char* name, PropertyAccessKind::Type access)
{
    // The std::string is needed for the joining, as two character pointers cannot be added. The
    // name "a" gives the text "value of a"; the name must not be null.
    return PropertyType(name, std::string("value of ") + name, {2.5}, {-7}, access);
}

UncertaintyType raggedUncertainty()
{
    // The matrix rows hold three, two and no elements, so code that takes the length of the first
    // row for the others fails on this value.
    return UncertaintyType({0.1, 0.2}, {}, {{1, 2, 3}, {4, 5}, {}}, {{0.5}}, {0.95});
}

PositionType fullPosition()
{
    // The time carries more than a second's worth of nanoseconds on purpose: TimeType keeps both
    // numbers as given and does not carry the surplus into the seconds.
    return PositionType({CartesianPositionType(-4, 5.5, 0)},
                        {SphericalPositionType(10, -2.5, {})},
                        {EllipsoidalPositionType(48.1, 11.5, {520})},
                        "WGS84",
                        {raggedUncertainty()},
                        {TimeType(-1, 1500000000)},
                        StorageKind::Persistent,
                        {property("a", PropertyAccessKind::Read_Only), property("b", PropertyAccessKind::Write_Only),
                         property("c", PropertyAccessKind::Read_Write)});
}

OperationStatusType fullOperationStatus()
{
    OperationModeType on("on", {OperationModeStateKind::On}, {}, {"running"}, {ModeTransitionKind::Complete},
                         {property("since", PropertyAccessKind::Read_Only)});
    OperationModeType standby("standby", {OperationModeStateKind::Standby}, {3}, {}, {}, {});
    OperationFaultType fault("overheat", {OperationFaultStateKind::Warning}, {}, {"hot"});
    // The same mode stands as the current one and again in the list after standby, while the third
    // argument stays empty.
    return OperationStatusType({on}, {standby, on}, {}, {fault});
}

LinearVelocitySelectionType fullLinearVelocitySelection()
{
    LinearVelocityType velocity({CartesianLinearVelocityType(1, 0, -1)}, {SphericalLinearVelocityType({90}, {}, 3)},
                                {SphericalPositionRateType(0.5, -0.5, {2})},
                                {EllipsoidalPositionRateType(0.01, 0.02, {})}, "body", {}, {TimeType(5, 250)},
                                StorageKind::Not_Persistent, {});
    // Copied from the first velocity, so that the two differ in the frame name alone.
    LinearVelocityType other = velocity;
    other.CoordinateFrame = "other";
    return LinearVelocitySelectionType({}, {velocity}, {other}, SelectedValueKind::Manual);
}

CoordinateTransformationType fullTransformation()
{
    return CoordinateTransformationType("platform", {"sensor"}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                        {CartesianPositionType(0.1, 0.2, 0.3)},
                                        {EulerAttitudeType({1}, {}, {-3})}, {TimeType(7, 8)},
                                        StorageKind::Undefined, {});
}

ObjectDimensionsType fullObjectDimensions()
{
    return ObjectDimensionsType({CartesianDimensionsType({2}, {1.5}, {})}, {SphericalDimensionsType({}, {0.2}, {40})},
                                {PixelRectSizeType(640, 480)}, {12.5}, {raggedUncertainty()});
}

ImageType pngImage()
{
    // 65, 66 and 67 are the character codes of A, B and C, which is how the text form shows them.
    return ImageType(ImageKind::Png, {}, {65, 66, 67});
}

EncryptionType encryption()
{
    // Round brackets make these a count and a fill value: 32 bytes of 0xA5. Braces would make a
    // list of two bytes.
    return EncryptionType("AES-256-GCM", ByteSeqType(32, 0xA5), {}, ByteSeqType(12, 0x01), ByteSeqType(16, 0xFE),
                          ByteSeqType(12, 0x00));
}

UtcType fullUtc()
{
    return UtcType({"2026-12-21T23:00:00Z"}, {TimeType(1798239600, 0)}, {60}, {TimeType(3, 4)});
}

ColourStyleType colourStyle()
{
    return ColourStyleType({ColourScheme::HSV}, {0xFF00FFu}, {50}, {}, {100});
}

MultiPositionType multiPosition(std::size_t count)
{
    MultiPositionType value;
    for (std::size_t i = 0; i < count; ++i) {
        // The index becomes a double before the minus sign, since negating an unsigned number
        // would wrap round. Index 3 gives (3, -3, 1.5); a count of 0 leaves this list empty and
        // the other members filled.
        value.Cartesian.push_back(CartesianPositionType(double(i), -double(i), 0.5 * double(i)));
    }
    value.Spherical = {SphericalPositionType(1, 2, {3})};
    value.CoordinateFrame = "grid";
    value.StorageMode = StorageKind::Persistent;
    return value;
}

M_TestCarrier::CarrierType carrier(std::string label)
{
    // 4294967295 and 65535 are the largest values of 32 and 16 unsigned bits. The label goes in at
    // whatever length the caller gives it.
    return M_TestCarrier::CarrierType(std::move(label), {{1, 2, 3}, {}, {4294967295u}}, 'Z', 65535, {true},
                                      {"x", "", "yz"}, fullPosition(), Availability::Reduced_Performance);
}

}  // namespace korvan::test
