/*
 * Copies the probe module's two value types field by field, into the topic types through their
 * constructors and back out through their accessors.
 */
#include "ProbeConversions.hpp"

namespace pelmo_intern_writer {

VendorData::M_Probe::ModeType rmodel2vendor(const M_Probe::ModeType& value)
{
    return VendorData::M_Probe::ModeType(value.Level, value.Label);
}

VendorData::M_Probe::ChannelType rmodel2vendor(const M_Probe::ChannelType& value)
{
    return VendorData::M_Probe::ChannelType(value.Gain, value.IsEnabled);
}

}  // namespace pelmo_intern_writer

namespace pelmo_intern_reader {

M_Probe::ModeType vendor2rmodel(const VendorData::M_Probe::ModeType& value)
{
    // Brace initialization goes by position, so these arguments must keep the order in which
    // ModeType declares its members.
    return M_Probe::ModeType{value.Level(), value.Label()};
}

M_Probe::ChannelType vendor2rmodel(const VendorData::M_Probe::ChannelType& value)
{
    return M_Probe::ChannelType{value.Gain(), value.IsEnabled()};
}

}  // namespace pelmo_intern_reader
