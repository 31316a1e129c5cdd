#pragma once

#include "korvan/type/Common.hpp"
#include "korvan/type/TestCarrier.hpp"

#include <string>
#include <vector>

// Interface values of M_Common with every kind of member filled in: optionals empty and
// full, lists of several elements, a ragged matrix, nested structures, enumerations. All of
// them fit the topic form, so they can be sent.
namespace korvan::test {

M_Common::PropertyType property(const char* name, M_Common::PropertyAccessKind::Type access);
M_Common::UncertaintyType raggedUncertainty();
M_Common::PositionType fullPosition();
M_Common::OperationStatusType fullOperationStatus();
M_Common::LinearVelocitySelectionType fullLinearVelocitySelection();
M_Common::CoordinateTransformationType fullTransformation();
M_Common::ObjectDimensionsType fullObjectDimensions();
M_Common::ImageType pngImage();
M_Common::EncryptionType encryption();
M_Common::UtcType fullUtc();
M_Common::ColourStyleType colourStyle();
M_Common::MultiPositionType multiPosition(std::size_t count);
// A bounded label, a nested sequence, a byte, a 16-bit number, a bool optional, strings.
M_TestCarrier::CarrierType carrier(std::string label);

}  // namespace korvan::test
