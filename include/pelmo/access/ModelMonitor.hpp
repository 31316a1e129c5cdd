#pragma once

#include "pelmo/access/Dispatcher.hpp"
#include "pelmo/access/IQosStrategy.hpp"
#include "pelmo/access/ITopicStrategy.hpp"
#include "pelmo/access/Participant.hpp"
#include "pelmo/access/PrintedSample.hpp"
#include "pelmo/access/TopicPoolRead.hpp"
#include "pelmo/access/TopicPoolWrite.hpp"
#include "pelmo/base/Config.hpp"

#include <map>
#include <memory>
#include <string>

namespace pelmo::access {

// For a monitoring program: on one domain it creates the readers (or writers) of the topic
// types it is given, counts them per module, reports the counts and then listens (read
// mode) or leaves the waiting for Ctrl-C to its program (write mode).
class ModelMonitor {
public:
    ModelMonitor(pelmo::base::Config& config, bool isWrite, bool isRmodel, const std::string& header, int domain,
                 const IQosStrategyPtr& qosStrategy, const ITopicStrategyPtr& topicStrategy);
    ModelMonitor(const ModelMonitor&) = delete;
    ModelMonitor& operator=(const ModelMonitor&) = delete;
    ~ModelMonitor();

    // Closes the count of the current module and starts counting the next one.
    void startModule(const std::string& moduleName);

    // Creates the writer (write mode) or the reader (read mode) of T and counts it in the
    // current module. In read mode the reader logs what it receives at level info.
    template <typename T>
    void addTopic()
    {
        if (m_isWrite) {
            auto topic = m_topicPoolWrite.topicPool().topic<T>();
            const bool hadWriter = topic != nullptr && topic->hasWriter();
            m_topicPoolWrite.writer<T>();
            counted(topic, hadWriter);
            return;
        }
        auto topic = m_topicPoolRead.topicPool().topic<T>();
        const bool hadReader = topic != nullptr && topic->hasReader();
        m_topicPoolRead.createTopicRead<T>([this](const T& sample) { received(printed(sample), false); },
                                           [this](const T& sample) { received(printed(sample), true); });
        counted(topic, hadReader);
    }

    // Reports the counts, then starts listening in read mode; returns at once either way.
    void doRun();

    int total() const { return m_ctTotal; }
    const std::map<std::string, int>& counts() const { return m_module2ct; }

private:
    // Counts the topic's reader or writer (by mode) when this call made it.
    void counted(const std::shared_ptr<TopicBase>& topic, bool hadEndpoint);
    void received(const PrintedSample& sample, bool isRemoval) const;

    pelmo::base::Config& m_config;
    bool m_isWrite;
    bool m_isRmodel;
    std::string m_header;
    int m_domain;
    std::shared_ptr<Dispatcher> m_dispatcher;
    Participant m_participant;
    TopicPoolWrite m_topicPoolWrite;
    TopicPoolRead m_topicPoolRead;
    std::string m_moduleCurrent;
    int m_ctCurrent;
    int m_ctTotal;
    std::map<std::string, int> m_module2ct;
    bool m_isListening = false;
};

}  // namespace pelmo::access
