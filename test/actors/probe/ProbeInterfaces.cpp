/*
 * Gives both interfaces default bodies that drop their arguments and log a warning naming the
 * operation. A program so overrides just what it expects: FollowingProgram takes ReportChannel and
 * ConfigGain, and an echo that reached it would show up as a warning.
 */
#include "ProbeInterfaces.hpp"

#include "pelmo/utils/Logger.hpp"

namespace M_Probe {

namespace {

void warnDefault(const char* operation)
{
    pelmo::utils::log::warn() << "default implementation called: " << operation << ". Forgot to override this method?";
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const ModeType& value)
{
    return os << "[Level: " << value.Level << ", Label: " << value.Label << "]";
}

std::ostream& operator<<(std::ostream& os, const ChannelType& value)
{
    // With default stream flags a bool prints as a digit: {2.0, true} gives [Gain: 2, IsEnabled:
    // 1].
    return os << "[Gain: " << value.Gain << ", IsEnabled: " << value.IsEnabled << "]";
}

void IService::CmdSetMode(const ModeType&)
{
    warnDefault("M_Probe::IService::CmdSetMode");
}

void IService::ConfigGain(int32_t, double, bool)
{
    warnDefault("M_Probe::IService::ConfigGain");
}

void IService::RequestEcho(const std::string&)
{
    warnDefault("M_Probe::IService::RequestEcho");
}

void IClient::ReportChannel(int32_t, const ChannelType&, bool)
{
    warnDefault("M_Probe::IClient::ReportChannel");
}

void IClient::ResponseEcho(const std::string&)
{
    warnDefault("M_Probe::IClient::ResponseEcho");
}

}  // namespace M_Probe
