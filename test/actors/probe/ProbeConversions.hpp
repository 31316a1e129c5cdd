#pragma once

// Between the probe module's interface values and their topic twins.

#include "ProbeInterfaces.hpp"
#include "ProbeTopics.hpp"

namespace pelmo_intern_writer {

VendorData::M_Probe::ModeType rmodel2vendor(const M_Probe::ModeType& value);
VendorData::M_Probe::ChannelType rmodel2vendor(const M_Probe::ChannelType& value);

}  // namespace pelmo_intern_writer

namespace pelmo_intern_reader {

M_Probe::ModeType vendor2rmodel(const VendorData::M_Probe::ModeType& value);
M_Probe::ChannelType vendor2rmodel(const VendorData::M_Probe::ChannelType& value);

}  // namespace pelmo_intern_reader
