/*
 * Turns calls on the probe interfaces into topic samples, each stamped with the actor's id, which
 * the receiving observer passes on as the sending actor in its callback information. Structured
 * arguments go through rmodel2vendor on the way. Operations with a channel key branch on
 * IsRemoved: false writes the sample, true disposes its instance.
 */
#include "ProbeSenders.hpp"

#include "ProbeConversions.hpp"

#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/utils/Logger.hpp"

namespace M_Probe {

using pelmo_intern_writer::rmodel2vendor;

SenderIService::SenderIService(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolWrite& topicPoolWrite)
    : m_actor(actor), m_topicPoolWrite(topicPoolWrite)
{
}

void SenderIService::CmdSetMode(const ModeType& Mode)
{
    PELMO_TRACE();
    m_topicPoolWrite.write(m_cmdSetModeWriter,
                           VendorData::M_Probe::IService::CmdSetMode(m_actor.actorId(), rmodel2vendor(Mode)));
}

void SenderIService::ConfigGain(int32_t KeyChannel, double Gain, bool IsRemoved)
{
    PELMO_TRACE();
    // Built before the branch because dispose takes a sample too, to know which instance is meant:
    // with KeyChannel 2, removal concerns channel 2.
    const VendorData::M_Probe::IService::ConfigGain sample(m_actor.actorId(), KeyChannel, Gain);
    if (IsRemoved) {
        m_topicPoolWrite.dispose(sample);
    } else {
        m_topicPoolWrite.writeUnconnectedOk(m_configGainWriter, sample);
    }
}

void SenderIService::RequestEcho(const std::string& Text)
{
    PELMO_TRACE();
    m_topicPoolWrite.write(m_requestEchoWriter, VendorData::M_Probe::IService::RequestEcho(m_actor.actorId(), Text));
}

SenderIClient::SenderIClient(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolWrite& topicPoolWrite)
    : m_actor(actor), m_topicPoolWrite(topicPoolWrite)
{
}

void SenderIClient::ReportChannel(int32_t KeyChannel, const ChannelType& Channel, bool IsRemoved)
{
    PELMO_TRACE();
    const VendorData::M_Probe::IClient::ReportChannel sample(m_actor.actorId(), KeyChannel, rmodel2vendor(Channel));
    // The flag is not a member of the sample; the receiver learns it from which of its two
    // handlers runs.
    if (IsRemoved) {
        m_topicPoolWrite.dispose(sample);
    } else {
        m_topicPoolWrite.writeUnconnectedOk(m_reportChannelWriter, sample);
    }
}

void SenderIClient::ResponseEcho(const std::string& Text)
{
    PELMO_TRACE();
    m_topicPoolWrite.write(m_responseEchoWriter,
                           VendorData::M_Probe::IClient::ResponseEcho(m_actor.actorId(), Text));
}

}  // namespace M_Probe
