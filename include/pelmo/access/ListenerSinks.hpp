#pragma once

#include "pelmo/access/ConnectState.hpp"
#include "pelmo/dds/detail/EntityCores.hpp"

#include <memory>

// The listeners the access layer's readers, writers and topics install, one class for every
// topic type: the type is known to them only by its registered name.
namespace pelmo::access {

// Keeps a reader's connection state in step with its matched writers and logs the reader's
// DDS status events. Delivers no data: samples go through the reader's read condition.
class ReaderEventsSink : public dds::detail::ReaderListenerSink {
public:
    ReaderEventsSink(ConnectStatePtr connectState, const char* typeName);
    ReaderEventsSink(const ReaderEventsSink&) = delete;
    ReaderEventsSink& operator=(const ReaderEventsSink&) = delete;
    ~ReaderEventsSink() override;

private:
    using CorePtr = std::shared_ptr<dds::detail::ReaderCore>;
    void requestedDeadlineMissed(const CorePtr&, const dds::core::status::RequestedDeadlineMissedStatus&) override;
    void requestedIncompatibleQos(const CorePtr&,
                                  const dds::core::status::RequestedIncompatibleQosStatus& status) override;
    void sampleRejected(const CorePtr&, const dds::core::status::SampleRejectedStatus& status) override;
    void livelinessChanged(const CorePtr&, const dds::core::status::LivelinessChangedStatus& status) override;
    void dataAvailable(const CorePtr&) override {}
    void subscriptionMatched(const CorePtr&, const dds::core::status::SubscriptionMatchedStatus& status) override;
    void sampleLost(const CorePtr&, const dds::core::status::SampleLostStatus&) override;

    ConnectStatePtr m_connectUpdate;
    const char* m_typeName;
};

// Keeps a writer's connection state in step with its matched readers and logs the writer's
// DDS status events.
class WriterEventsSink : public dds::detail::WriterListenerSink {
public:
    WriterEventsSink(ConnectStatePtr connectState, const char* typeName);
    WriterEventsSink(const WriterEventsSink&) = delete;
    WriterEventsSink& operator=(const WriterEventsSink&) = delete;
    ~WriterEventsSink() override;

private:
    using CorePtr = std::shared_ptr<dds::detail::WriterCore>;
    void offeredDeadlineMissed(const CorePtr&, const dds::core::status::OfferedDeadlineMissedStatus&) override;
    void offeredIncompatibleQos(const CorePtr&, const dds::core::status::OfferedIncompatibleQosStatus& status) override;
    void livelinessLost(const CorePtr&, const dds::core::status::LivelinessLostStatus&) override;
    void publicationMatched(const CorePtr&, const dds::core::status::PublicationMatchedStatus& status) override;

    ConnectStatePtr m_connectUpdate;
    const char* m_typeName;
};

// Logs the inconsistent-topic events of a topic.
class TopicEventsSink : public dds::detail::TopicListenerSink {
public:
    explicit TopicEventsSink(const char* typeName) : m_typeName(typeName) {}

private:
    void inconsistentTopic(const std::shared_ptr<dds::detail::TopicCore>&,
                           const dds::core::status::InconsistentTopicStatus& status) override;

    const char* m_typeName;
};

}  // namespace pelmo::access
