#pragma once

#include "ProbeInterfaces.hpp"

#include "pelmo/access/TopicPoolWrite.hpp"
#include "pelmo/actors/ISender.hpp"

namespace pelmo::actors {
class SimpleActor;
}

namespace M_Probe {

// The client side's sender: every command, configuration or request becomes one sample; a
// configuration with IsRemoved true removes its instance.
class SenderIService : public IService, public pelmo::actors::ISender {
public:
    using TypeUser = IService;

    SenderIService(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolWrite& topicPoolWrite);

    void CmdSetMode(const ModeType& Mode) override;
    void ConfigGain(int32_t KeyChannel, double Gain, bool IsRemoved) override;
    void RequestEcho(const std::string& Text) override;

    std::string module() override { return "Probe"; }
    bool isService() override { return false; }

private:
    pelmo::actors::SimpleActor& m_actor;
    pelmo::access::TopicPoolWrite& m_topicPoolWrite;
    // where the sends of each operation find their writer, filled by its first send
    pelmo::access::WriterSlot m_cmdSetModeWriter;
    pelmo::access::WriterSlot m_configGainWriter;
    pelmo::access::WriterSlot m_requestEchoWriter;
};

// The service side's sender; a report with IsRemoved true removes its instance.
class SenderIClient : public IClient, public pelmo::actors::ISender {
public:
    using TypeUser = IClient;

    SenderIClient(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolWrite& topicPoolWrite);

    void ReportChannel(int32_t KeyChannel, const ChannelType& Channel, bool IsRemoved) override;
    void ResponseEcho(const std::string& Text) override;

    std::string module() override { return "Probe"; }
    bool isService() override { return true; }

private:
    pelmo::actors::SimpleActor& m_actor;
    pelmo::access::TopicPoolWrite& m_topicPoolWrite;
    // where the sends of each operation find their writer, filled by its first send
    pelmo::access::WriterSlot m_reportChannelWriter;
    pelmo::access::WriterSlot m_responseEchoWriter;
};

}  // namespace M_Probe
