/*
 * Prints the probe topic types and converts them to and from the C structs used for sending and
 * receiving. The two directions treat strings differently: toC lends pointers into the C++ value,
 * fromC makes copies that the C++ value owns. A filled C sample is therefore usable only while its
 * source value is alive and unchanged, whereas a received value no longer depends on its sample.
 */
#include "ProbeTopics.hpp"

namespace VendorData::M_Probe {

std::ostream& operator<<(std::ostream& os, const ModeType& value)
{
    // ModeType(3, "fast") prints as [Level: 3, Label: fast]; the label is neither quoted nor
    // escaped.
    return os << "[Level: " << value.Level() << ", Label: " << value.Label() << "]";
}

std::ostream& operator<<(std::ostream& os, const ChannelType& value)
{
    // A bool prints as 1 or 0 unless the stream has boolalpha set, so ChannelType(0.5, true) gives
    // [Gain: 0.5, IsEnabled: 1].
    return os << "[Gain: " << value.Gain() << ", IsEnabled: " << value.IsEnabled() << "]";
}

}  // namespace VendorData::M_Probe

namespace VendorData::M_Probe::IService {

std::ostream& operator<<(std::ostream& os, const CmdSetMode& value)
{
    // Mode() is printed by the ModeType operator above, so brackets nest: [pelmo_sending_actor: a,
    // Mode: [Level: 3, Label: fast]].
    return os << "[pelmo_sending_actor: " << value.pelmo_sending_actor() << ", Mode: " << value.Mode() << "]";
}

std::ostream& operator<<(std::ostream& os, const ConfigGain& value)
{
    return os << "[pelmo_sending_actor: " << value.pelmo_sending_actor() << ", KeyChannel: " << value.KeyChannel()
              << ", Gain: " << value.Gain() << "]";
}

std::ostream& operator<<(std::ostream& os, const RequestEcho& value)
{
    return os << "[pelmo_sending_actor: " << value.pelmo_sending_actor() << ", Text: " << value.Text() << "]";
}

}  // namespace VendorData::M_Probe::IService

namespace VendorData::M_Probe::IClient {

std::ostream& operator<<(std::ostream& os, const ReportChannel& value)
{
    return os << "[pelmo_sending_actor: " << value.pelmo_sending_actor() << ", KeyChannel: " << value.KeyChannel()
              << ", Channel: " << value.Channel() << "]";
}

std::ostream& operator<<(std::ostream& os, const ResponseEcho& value)
{
    return os << "[pelmo_sending_actor: " << value.pelmo_sending_actor() << ", Text: " << value.Text() << "]";
}

}  // namespace VendorData::M_Probe::IClient

namespace dds::topic {

namespace {

// The C sample only borrows the string while it is written.
char* borrow(const std::string& s)
{
    // The cast only fits the text to a non-const C pointer. Nothing may write or free through it,
    // since the std::string still owns the buffer.
    return const_cast<char*>(s.c_str());
}

// The strings of a key-only sample are NULL.
std::string copyOut(const char* s)
{
    // The test has to come first, as building a std::string from a null pointer is undefined
    // behaviour. Null and "" both become an empty string.
    return s != nullptr ? std::string(s) : std::string();
}

}  // namespace

using namespace VendorData::M_Probe;

// The scratch parameter is unnamed because no extra storage is needed: numbers are copied and
// strings are borrowed.
void TopicTraits<IService::CmdSetMode>::toC(const IService::CmdSetMode& value, CType& sample, SampleScratch&)
{
    sample.pelmo_sending_actor = borrow(value.pelmo_sending_actor());
    sample.Mode.Level = value.Mode().Level();
    sample.Mode.Label = borrow(value.Mode().Label());
}

// Builds a complete new value and assigns it, so nothing that value held before survives.
void TopicTraits<IService::CmdSetMode>::fromC(const CType& sample, IService::CmdSetMode& value)
{
    value = IService::CmdSetMode(copyOut(sample.pelmo_sending_actor),
                                 ModeType(sample.Mode.Level, copyOut(sample.Mode.Label)));
}

void TopicTraits<IService::ConfigGain>::toC(const IService::ConfigGain& value, CType& sample, SampleScratch&)
{
    sample.pelmo_sending_actor = borrow(value.pelmo_sending_actor());
    sample.KeyChannel = value.KeyChannel();
    sample.Gain = value.Gain();
}

void TopicTraits<IService::ConfigGain>::fromC(const CType& sample, IService::ConfigGain& value)
{
    value = IService::ConfigGain(copyOut(sample.pelmo_sending_actor), sample.KeyChannel, sample.Gain);
}

// Borrowing works because the const getters return references to the members; a getter that
// returned by value would leave these pointers dangling.
void TopicTraits<IService::RequestEcho>::toC(const IService::RequestEcho& value, CType& sample, SampleScratch&)
{
    sample.pelmo_sending_actor = borrow(value.pelmo_sending_actor());
    sample.Text = borrow(value.Text());
}

void TopicTraits<IService::RequestEcho>::fromC(const CType& sample, IService::RequestEcho& value)
{
    value = IService::RequestEcho(copyOut(sample.pelmo_sending_actor), copyOut(sample.Text));
}

// The nested struct is filled field by field, so a member added to ChannelType must be added both
// here and in fromC, or it is lost on the way.
void TopicTraits<IClient::ReportChannel>::toC(const IClient::ReportChannel& value, CType& sample, SampleScratch&)
{
    sample.pelmo_sending_actor = borrow(value.pelmo_sending_actor());
    sample.KeyChannel = value.KeyChannel();
    sample.Channel.Gain = value.Channel().Gain();
    sample.Channel.IsEnabled = value.Channel().IsEnabled();
}

void TopicTraits<IClient::ReportChannel>::fromC(const CType& sample, IClient::ReportChannel& value)
{
    value = IClient::ReportChannel(copyOut(sample.pelmo_sending_actor), sample.KeyChannel,
                                   ChannelType(sample.Channel.Gain, sample.Channel.IsEnabled));
}

void TopicTraits<IClient::ResponseEcho>::toC(const IClient::ResponseEcho& value, CType& sample, SampleScratch&)
{
    sample.pelmo_sending_actor = borrow(value.pelmo_sending_actor());
    sample.Text = borrow(value.Text());
}

void TopicTraits<IClient::ResponseEcho>::fromC(const CType& sample, IClient::ResponseEcho& value)
{
    value = IClient::ResponseEcho(copyOut(sample.pelmo_sending_actor), copyOut(sample.Text));
}

}  // namespace dds::topic
