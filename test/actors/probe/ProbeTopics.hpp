/*
 * Defines value classes for the five probe topics and the two types nested in them, and ties each
 * topic class to its C struct through a TopicTraits specialization. Senders build these values,
 * the traits carry them to and from the C structs, and observers read them in their handlers. The
 * classes share one pattern: members start at zero or empty, a constructor takes all of them, each
 * member has a const getter, a reference getter and a setter, and equality compares every member.
 */
#pragma once

// C++ twins of the probe module's topic types (ProbeTopics.idl), tied to the C types idlc
// generates from it, in the form the interface library generates for every module.

#include <pelmo/dds/topic/TopicTraits.hpp>

#include "ProbeTopics.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

namespace VendorData::M_Probe {

// The topic-side mode, a different type from the M_Probe::ModeType that programs see; senders and
// observers convert between the two.
class ModeType {
public:
    ModeType() = default;
    // Being explicit, this rules out ModeType m = {3, "fast"}; the type has to be named, as in
    // ModeType(3, "fast").
    explicit ModeType(uint32_t Level, const std::string& Label) : Level_(Level), Label_(Label) {}

    uint32_t Level() const { return Level_; }
    // Chosen on any non-const object, even for reading. Assigning through the reference has the
    // same effect as the setter, which does nothing but assign.
    uint32_t& Level() { return Level_; }
    void Level(uint32_t value) { Level_ = value; }
    const std::string& Label() const { return Label_; }
    std::string& Label() { return Label_; }
    void Label(const std::string& value) { Label_ = value; }

    bool operator==(const ModeType& other) const { return Level_ == other.Level_ && Label_ == other.Label_; }
    bool operator!=(const ModeType& other) const { return !(*this == other); }

private:
    // Without the braces a default-constructed object would hold an indeterminate number.
    uint32_t Level_{};
    std::string Label_;
};

// The topic-side channel state; default-constructed it has gain 0.0 and is disabled.
class ChannelType {
public:
    ChannelType() = default;
    explicit ChannelType(double Gain, bool IsEnabled) : Gain_(Gain), IsEnabled_(IsEnabled) {}

    double Gain() const { return Gain_; }
    double& Gain() { return Gain_; }
    void Gain(double value) { Gain_ = value; }
    bool IsEnabled() const { return IsEnabled_; }
    bool& IsEnabled() { return IsEnabled_; }
    void IsEnabled(bool value) { IsEnabled_ = value; }

    // Compares the doubles exactly, without a tolerance: a gain computed as 0.1 + 0.2 differs from
    // 0.3, and a NaN gain makes an object unequal even to itself.
    bool operator==(const ChannelType& other) const { return Gain_ == other.Gain_ && IsEnabled_ == other.IsEnabled_; }
    bool operator!=(const ChannelType& other) const { return !(*this == other); }

private:
    double Gain_{};
    bool IsEnabled_{};
};

// These live in the namespace of their types so that argument-dependent lookup finds them. The
// operators declared in the nested IService and IClient namespaces hide them from ordinary lookup
// there.
std::ostream& operator<<(std::ostream& os, const ModeType& value);
std::ostream& operator<<(std::ostream& os, const ChannelType& value);

}  // namespace VendorData::M_Probe

namespace VendorData::M_Probe::IService {

// Carries one mode command to the service. The program gets Mode as its argument and the sending
// actor only through the callback information.
class CmdSetMode {
public:
    CmdSetMode() = default;
    // Copies both arguments, so the sample does not depend on the caller's objects afterwards.
    explicit CmdSetMode(const std::string& pelmo_sending_actor, const ModeType& Mode)
        : pelmo_sending_actor_(pelmo_sending_actor), Mode_(Mode)
    {
    }

    // Has to return a reference: toC takes c_str() from the result, and that pointer must stay
    // valid after the call.
    const std::string& pelmo_sending_actor() const { return pelmo_sending_actor_; }
    std::string& pelmo_sending_actor() { return pelmo_sending_actor_; }
    void pelmo_sending_actor(const std::string& value) { pelmo_sending_actor_ = value; }
    const ModeType& Mode() const { return Mode_; }
    ModeType& Mode() { return Mode_; }
    void Mode(const ModeType& value) { Mode_ = value; }

    bool operator==(const CmdSetMode& other) const
    {
        return pelmo_sending_actor_ == other.pelmo_sending_actor_ && Mode_ == other.Mode_;
    }
    bool operator!=(const CmdSetMode& other) const { return !(*this == other); }

private:
    // Senders put their actor's id here, and deliver copies it into the sendingActor field of the
    // callback information.
    std::string pelmo_sending_actor_;
    ModeType Mode_;
};

// Carries the gain of one channel. There is no member for removal, which is expressed by disposing
// the instance instead of writing it.
class ConfigGain {
public:
    ConfigGain() = default;
    explicit ConfigGain(const std::string& pelmo_sending_actor, int32_t KeyChannel, double Gain)
        : pelmo_sending_actor_(pelmo_sending_actor), KeyChannel_(KeyChannel), Gain_(Gain)
    {
    }

    const std::string& pelmo_sending_actor() const { return pelmo_sending_actor_; }
    std::string& pelmo_sending_actor() { return pelmo_sending_actor_; }
    void pelmo_sending_actor(const std::string& value) { pelmo_sending_actor_ = value; }
    int32_t KeyChannel() const { return KeyChannel_; }
    int32_t& KeyChannel() { return KeyChannel_; }
    void KeyChannel(int32_t value) { KeyChannel_ = value; }
    double Gain() const { return Gain_; }
    double& Gain() { return Gain_; }
    void Gain(double value) { Gain_ = value; }

    // The sender counts as well: channel 2 with gain 0.5 from two different actors gives two
    // unequal samples.
    bool operator==(const ConfigGain& other) const
    {
        return pelmo_sending_actor_ == other.pelmo_sending_actor_ && KeyChannel_ == other.KeyChannel_ &&
               Gain_ == other.Gain_;
    }
    bool operator!=(const ConfigGain& other) const { return !(*this == other); }

private:
    std::string pelmo_sending_actor_;
    // Also read from a removal sample, to tell the program which channel has gone.
    int32_t KeyChannel_{};
    double Gain_{};
};

// Has the same members as ResponseEcho but must stay a separate class, because TopicTraits is
// specialized by class and each topic needs its own C type and name.
class RequestEcho {
public:
    RequestEcho() = default;
    explicit RequestEcho(const std::string& pelmo_sending_actor, const std::string& Text)
        : pelmo_sending_actor_(pelmo_sending_actor), Text_(Text)
    {
    }

    const std::string& pelmo_sending_actor() const { return pelmo_sending_actor_; }
    std::string& pelmo_sending_actor() { return pelmo_sending_actor_; }
    void pelmo_sending_actor(const std::string& value) { pelmo_sending_actor_ = value; }
    const std::string& Text() const { return Text_; }
    std::string& Text() { return Text_; }
    void Text(const std::string& value) { Text_ = value; }

    bool operator==(const RequestEcho& other) const
    {
        return pelmo_sending_actor_ == other.pelmo_sending_actor_ && Text_ == other.Text_;
    }
    bool operator!=(const RequestEcho& other) const { return !(*this == other); }

private:
    std::string pelmo_sending_actor_;
    std::string Text_;
};

std::ostream& operator<<(std::ostream& os, const CmdSetMode& value);
std::ostream& operator<<(std::ostream& os, const ConfigGain& value);
std::ostream& operator<<(std::ostream& os, const RequestEcho& value);

}  // namespace VendorData::M_Probe::IService

namespace VendorData::M_Probe::IClient {

// Nests a ChannelType, so gain and enabled state of a channel travel together in one sample.
class ReportChannel {
public:
    ReportChannel() = default;
    explicit ReportChannel(const std::string& pelmo_sending_actor, int32_t KeyChannel, const ChannelType& Channel)
        : pelmo_sending_actor_(pelmo_sending_actor), KeyChannel_(KeyChannel), Channel_(Channel)
    {
    }

    const std::string& pelmo_sending_actor() const { return pelmo_sending_actor_; }
    std::string& pelmo_sending_actor() { return pelmo_sending_actor_; }
    void pelmo_sending_actor(const std::string& value) { pelmo_sending_actor_ = value; }
    int32_t KeyChannel() const { return KeyChannel_; }
    int32_t& KeyChannel() { return KeyChannel_; }
    void KeyChannel(int32_t value) { KeyChannel_ = value; }
    const ChannelType& Channel() const { return Channel_; }
    // Returns the member itself, so sample.Channel().Gain(1.5) changes the sample and not a copy.
    ChannelType& Channel() { return Channel_; }
    void Channel(const ChannelType& value) { Channel_ = value; }

    // The nested comparison uses ChannelType's own operator, so its exact treatment of doubles
    // applies here too.
    bool operator==(const ReportChannel& other) const
    {
        return pelmo_sending_actor_ == other.pelmo_sending_actor_ && KeyChannel_ == other.KeyChannel_ &&
               Channel_ == other.Channel_;
    }
    bool operator!=(const ReportChannel& other) const { return !(*this == other); }

private:
    std::string pelmo_sending_actor_;
    int32_t KeyChannel_{};
    ChannelType Channel_;
};

// Carries the answer text back to the client. It has no member that links it to a particular
// request, so a program that needs such a link must put it into the text.
class ResponseEcho {
public:
    ResponseEcho() = default;
    explicit ResponseEcho(const std::string& pelmo_sending_actor, const std::string& Text)
        : pelmo_sending_actor_(pelmo_sending_actor), Text_(Text)
    {
    }

    const std::string& pelmo_sending_actor() const { return pelmo_sending_actor_; }
    std::string& pelmo_sending_actor() { return pelmo_sending_actor_; }
    void pelmo_sending_actor(const std::string& value) { pelmo_sending_actor_ = value; }
    const std::string& Text() const { return Text_; }
    std::string& Text() { return Text_; }
    void Text(const std::string& value) { Text_ = value; }

    bool operator==(const ResponseEcho& other) const
    {
        return pelmo_sending_actor_ == other.pelmo_sending_actor_ && Text_ == other.Text_;
    }
    bool operator!=(const ResponseEcho& other) const { return !(*this == other); }

private:
    std::string pelmo_sending_actor_;
    std::string Text_;
};

std::ostream& operator<<(std::ostream& os, const ReportChannel& value);
std::ostream& operator<<(std::ostream& os, const ResponseEcho& value);

}  // namespace VendorData::M_Probe::IClient

namespace dds::topic {

// Declares the traits of one topic. CName##_desc joins the C type's name to the suffix of its idlc
// descriptor, so VendorData_M_Probe_IService_CmdSetMode leads to
// VendorData_M_Probe_IService_CmdSetMode_desc. toC and fromC are only declared here; a new topic
// also needs their definitions in ProbeTopics.cpp, or linking fails where they are used. The
// closing semicolon is part of the macro, so its uses need none.
#define PELMO_PROBE_TOPIC_TRAITS(Type, CName, Name)                                              \
    template <>                                                                                  \
    struct TopicTraits<Type> {                                                                   \
        using CType = CName;                                                                     \
        static const dds_topic_descriptor_t* descriptor() { return &CName##_desc; }            \
        static constexpr const char* typeName = Name;                                            \
        static void toC(const Type& value, CType& sample, SampleScratch& scratch);               \
        static void fromC(const CType& sample, Type& value);                                     \
    };

// The class, the C struct and the name string must all denote the same topic; the macro does not
// compare them with each other.
PELMO_PROBE_TOPIC_TRAITS(VendorData::M_Probe::IService::CmdSetMode, VendorData_M_Probe_IService_CmdSetMode,
                         "VendorData::M_Probe::IService::CmdSetMode")
PELMO_PROBE_TOPIC_TRAITS(VendorData::M_Probe::IService::ConfigGain, VendorData_M_Probe_IService_ConfigGain,
                         "VendorData::M_Probe::IService::ConfigGain")
PELMO_PROBE_TOPIC_TRAITS(VendorData::M_Probe::IService::RequestEcho, VendorData_M_Probe_IService_RequestEcho,
                         "VendorData::M_Probe::IService::RequestEcho")
PELMO_PROBE_TOPIC_TRAITS(VendorData::M_Probe::IClient::ReportChannel, VendorData_M_Probe_IClient_ReportChannel,
                         "VendorData::M_Probe::IClient::ReportChannel")
PELMO_PROBE_TOPIC_TRAITS(VendorData::M_Probe::IClient::ResponseEcho, VendorData_M_Probe_IClient_ResponseEcho,
                         "VendorData::M_Probe::IClient::ResponseEcho")

#undef PELMO_PROBE_TOPIC_TRAITS

}  // namespace dds::topic
