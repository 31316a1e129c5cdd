#pragma once

#include "pelmo/access/ITopic.hpp"
#include "pelmo/dds/core/Qos.hpp"
#include "pelmo/dds/detail/EntityCores.hpp"
#include "pelmo/dds/domain/DomainParticipant.hpp"
#include "pelmo/dds/topic/TypeSupport.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace pelmo::access {

class ReaderBase;
class WriterBase;

// One DDS topic of a topic pool, whatever its type (its TypeSupport), with the at most one
// reader and one writer the pool made on it, and the walk operations of the pools. Topic<T>
// only gives it back its type.
class TopicBase : public ITopic {
public:
    TopicBase(const TopicBase&) = delete;
    TopicBase& operator=(const TopicBase&) = delete;
    ~TopicBase() override;

    std::string topicName() override;
    bool hasReader() override;
    void unloadReader() override;
    void closeReader() override;
    bool hasWriter() override;
    void closeWriter() override;

    dds::domain::DomainParticipant& domainParticipant() { return m_domainParticipant; }
    // The registered type name of the topic's type, e.g. "VendorData::M_Auth::IClient::ReportAuthStatus".
    const char* typeName() const { return m_type.typeName; }
    const dds::topic::TypeSupport& typeSupport() const { return m_type; }
    const std::shared_ptr<dds::detail::TopicCore>& topicCore() const { return m_topicCore; }
    std::string topicNameModule() const { return m_topicNameModule; }
    std::string topicNameTopic() const { return m_topicNameTopic; }
    // Readers and writers keep the topic's listener alive: their DDS entities keep the DDS
    // topic, which calls its listener, even when they outlive this object.
    const std::shared_ptr<dds::detail::TopicListenerSink>& listener() const { return m_listener; }

    // Takes the reader off the topic and hands it to the caller, who ends it by dropping it
    // once it holds no lock that a delivery in progress may need. A reader closed from inside
    // its own callback takes no further sample and ends when that delivery returns; then
    // nothing is handed over.
    std::shared_ptr<ReaderBase> detachReader();
    void setReaderBase(std::shared_ptr<ReaderBase> reader);
    void setWriterBase(std::shared_ptr<WriterBase> writer);
    std::shared_ptr<ReaderBase> readerBase();
    std::shared_ptr<WriterBase> writerBase();
    // The writer without a share of it, null once closed: the write pool reaches it so on
    // every send, under its own mutex, through the topic a sender keeps.
    WriterBase* liveWriter() const { return m_liveWriter.load(std::memory_order_acquire); }

protected:
    // Logs the fatal line and throws std::runtime_error with the binding's text when the
    // DDS topic cannot be made; where the participant has begun to end, the binding's
    // dds::core::Exception (DDS_RETCODE_ALREADY_DELETED) passes as it is, logged at debug.
    TopicBase(dds::domain::DomainParticipant& domainParticipant, const dds::topic::TypeSupport& type,
              const std::string& topicName, const std::string& topicNameModule, const std::string& topicNameTopic,
              const dds::topic::qos::TopicQos& topicQos);

private:
    std::shared_ptr<dds::detail::TopicCore> createTopicCore(const dds::topic::qos::TopicQos& topicQos);

    dds::domain::DomainParticipant m_domainParticipant;
    const dds::topic::TypeSupport& m_type;
    const std::string m_topicName;
    const std::string m_topicNameModule;
    const std::string m_topicNameTopic;
    std::shared_ptr<dds::detail::TopicListenerSink> m_listener;
    std::shared_ptr<dds::detail::TopicCore> m_topicCore;
    std::recursive_mutex m_mutex;
    std::shared_ptr<ReaderBase> m_reader;
    std::shared_ptr<WriterBase> m_writer;
    // m_writer's object while it is there; changed under m_mutex, before the writer goes.
    std::atomic<WriterBase*> m_liveWriter{nullptr};
};

}  // namespace pelmo::access
