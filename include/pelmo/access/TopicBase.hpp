#pragma once

#include "pelmo/access/ITopic.hpp"
#include "pelmo/dds/detail/EntityCores.hpp"
#include "pelmo/dds/domain/DomainParticipant.hpp"

#include <memory>
#include <mutex>
#include <string>

namespace pelmo::access {

class ReaderBase;
class WriterBase;

// What a typed topic does whatever its type: its names, its one reader and one writer, and
// the walk operations of the pools. Topic<T> adds only the DDS topic and its listener.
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
    const char* typeName() const { return m_typeName; }
    std::string topicNameModule() const { return m_topicNameModule; }
    std::string topicNameTopic() const { return m_topicNameTopic; }
    // Readers and writers keep the topic's listener alive: their DDS entities keep the DDS
    // topic, which calls its listener, even when they outlive this object.
    const std::shared_ptr<dds::detail::TopicListenerSink>& listener() const { return m_listener; }

    void setReaderBase(std::shared_ptr<ReaderBase> reader);
    void setWriterBase(std::shared_ptr<WriterBase> writer);
    std::shared_ptr<ReaderBase> readerBase();
    std::shared_ptr<WriterBase> writerBase();

protected:
    TopicBase(dds::domain::DomainParticipant& domainParticipant, const char* typeName, const std::string& topicName,
              const std::string& topicNameModule, const std::string& topicNameTopic,
              std::shared_ptr<dds::detail::TopicListenerSink> listener);

    // The destructor of the typed topic releases writer and reader before its DDS topic.
    void releaseEndpoints();
    // Logs the fatal line and throws std::runtime_error with the binding's text.
    [[noreturn]] void creationFailed(const std::exception& e) const;
    void created() const;

private:
    dds::domain::DomainParticipant m_domainParticipant;
    const char* m_typeName;
    const std::string m_topicName;
    const std::string m_topicNameModule;
    const std::string m_topicNameTopic;
    std::shared_ptr<dds::detail::TopicListenerSink> m_listener;
    std::recursive_mutex m_mutex;
    std::shared_ptr<ReaderBase> m_reader;
    std::shared_ptr<WriterBase> m_writer;
};

}  // namespace pelmo::access
