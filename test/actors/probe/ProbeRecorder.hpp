#pragma once

// Test helpers over the probe module: a client that records what reaches it, and the
// connection states of an actor's probe topics.

#include "ProbeInterfaces.hpp"
#include "ProbeTopics.hpp"

#include "pelmo/actors/CallbackInfo.hpp"
#include "pelmo/actors/SimpleActor.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace pelmo::test {

struct ReceivedReport {
    int32_t keyChannel;
    M_Probe::ChannelType channel;
    bool isRemoved;
    pelmo::actors::CallbackInfo info;
};

// Records every report and response, with the callback information current during the call.
// `throwOnKey` makes the report of that channel throw after it was recorded.
class ProbeRecorder : public M_Probe::IClient {
public:
    explicit ProbeRecorder(int32_t throwOnKey = -1) : m_throwOnKey(throwOnKey) {}

    void ReportChannel(int32_t KeyChannel, const M_Probe::ChannelType& Channel, bool IsRemoved) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_reports.push_back({KeyChannel, Channel, IsRemoved, pelmo::actors::CallbackInfo::current()});
        }
        if (KeyChannel == m_throwOnKey) {
            throw std::runtime_error("program callback failed on purpose");
        }
    }

    void ResponseEcho(const std::string& Text) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_responses.push_back(Text);
    }

    std::vector<ReceivedReport> reports() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }

    std::vector<std::string> responses() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_responses;
    }

    // Whether a report of this channel, removed or not, came from this service name.
    bool hasReport(const std::string& serviceName, int32_t keyChannel, bool isRemoved) const
    {
        for (const auto& report : reports()) {
            if (report.info.serviceName == serviceName && report.keyChannel == keyChannel &&
                report.isRemoved == isRemoved) {
                return true;
            }
        }
        return false;
    }

private:
    const int32_t m_throwOnKey;
    mutable std::mutex m_mutex;
    std::vector<ReceivedReport> m_reports;
    std::vector<std::string> m_responses;
};

// Whether the actor's writer of T has a matched reader; creates the writer when missing.
template <typename T>
bool isWriterConnected(pelmo::actors::SimpleActor& actor)
{
    auto writer = actor.topicPoolWrite().writer<T>();
    return writer && writer->connectState().isConnected();
}

// Whether the actor's reader of T has a matched writer.
template <typename T>
bool isReaderConnected(pelmo::actors::SimpleActor& actor)
{
    auto topic = actor.topicPoolRead().topicPool().topic<T>();
    auto reader = topic ? topic->readerBase() : nullptr;
    return reader && reader->connectState().isConnected();
}

}  // namespace pelmo::test
