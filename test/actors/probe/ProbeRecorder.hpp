#pragma once

// Test helpers over the probe module: a client that records what reaches it, and the
// connection states of an actor's probe topics.

#include "ProbeInterfaces.hpp"
#include "ProbeTopics.hpp"

#include "pelmo/actors/CallbackInfo.hpp"
#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/utils/callback/Wrapper.hpp"

#include <atomic>
#include <stdexcept>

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

// Records every command that reaches a service, with the callback information of the call.
class CommandRecorder : public M_Probe::IService {
public:
    void CmdSetMode(const M_Probe::ModeType& Mode) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_modes.push_back(Mode);
        m_infos.push_back(pelmo::actors::CallbackInfo::current());
    }

    std::vector<pelmo::actors::CallbackInfo> infos() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_infos;
    }

    bool hasCommandOn(const std::string& serviceName) const
    {
        for (const auto& info : infos()) {
            if (info.serviceName == serviceName) {
                return true;
            }
        }
        return false;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<M_Probe::ModeType> m_modes;
    std::vector<pelmo::actors::CallbackInfo> m_infos;
};

// A report callback of the callback-map form that counts the reports (not the removals) it
// receives, and its own deletion.
class CountedReportCallback
    : public pelmo::utils::callback::Wrapper<M_Probe::IClient, int32_t, const M_Probe::ChannelType&, bool> {
public:
    CountedReportCallback(std::atomic<int>& calls, std::atomic<int>& deletions)
        : Wrapper([&calls](int32_t, const M_Probe::ChannelType&, bool isRemoved) {
              if (!isRemoved) {
                  ++calls;
              }
          }), m_deletions(deletions)
    {
    }
    ~CountedReportCallback() override { ++m_deletions; }

private:
    std::atomic<int>& m_deletions;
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
