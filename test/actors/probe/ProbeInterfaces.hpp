#pragma once

// The program-facing side of the probe module: its value types and its two interfaces, with
// default bodies that only warn.

#include <cstdint>
#include <ostream>
#include <string>

namespace M_Probe {

struct ModeType {
    unsigned int Level = 0;
    std::string Label;
    bool operator==(const ModeType& other) const { return Level == other.Level && Label == other.Label; }
};

struct ChannelType {
    double Gain = 0.0;
    bool IsEnabled = false;
    bool operator==(const ChannelType& other) const { return Gain == other.Gain && IsEnabled == other.IsEnabled; }
};

std::ostream& operator<<(std::ostream& os, const ModeType& value);
std::ostream& operator<<(std::ostream& os, const ChannelType& value);

// What a provider of the probe function receives.
class IService {
public:
    virtual ~IService() = default;
    virtual void CmdSetMode(const ModeType& Mode);
    virtual void ConfigGain(int32_t KeyChannel, double Gain, bool IsRemoved);
    virtual void RequestEcho(const std::string& Text);
};

// What a user of the probe function receives.
class IClient {
public:
    virtual ~IClient() = default;
    virtual void ReportChannel(int32_t KeyChannel, const ChannelType& Channel, bool IsRemoved);
    virtual void ResponseEcho(const std::string& Text);
};

}  // namespace M_Probe
