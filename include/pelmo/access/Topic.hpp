#pragma once

#include "pelmo/access/ListenerTopic.hpp"
#include "pelmo/access/TopicBase.hpp"
#include "pelmo/dds/core/Exception.hpp"
#include "pelmo/dds/topic/Topic.hpp"
#include "pelmo/dds/topic/TopicTraits.hpp"

#include <memory>
#include <string>

namespace pelmo::access {

template <typename T>
class Reader;
template <typename T>
class Writer;

// One DDS topic of a topic pool with the at most one reader and one writer the pool made on
// it. Created only by the pools.
template <typename T>
class Topic : public TopicBase {
public:
    Topic(dds::domain::DomainParticipant& domainParticipant, const std::string& topicName,
          const std::string& topicNameModule, const std::string& topicNameTopic, dds::topic::qos::TopicQos topicQos)
        : TopicBase(domainParticipant, dds::topic::TopicTraits<T>::typeName, topicName, topicNameModule,
                    topicNameTopic, std::make_shared<ListenerTopic<T>>()),
          m_ddsTopic(createDdsTopic(topicQos))
    {
        created();
    }
    ~Topic() override { releaseEndpoints(); }

    dds::topic::Topic<T>& ddsTopic() { return m_ddsTopic; }
    std::shared_ptr<Reader<T>> reader() { return std::static_pointer_cast<Reader<T>>(readerBase()); }
    std::shared_ptr<Writer<T>> writer() { return std::static_pointer_cast<Writer<T>>(writerBase()); }
    void setReader(std::shared_ptr<Reader<T>> reader) { setReaderBase(std::move(reader)); }
    void setWriter(std::shared_ptr<Writer<T>> writer) { setWriterBase(std::move(writer)); }

private:
    dds::topic::Topic<T> createDdsTopic(const dds::topic::qos::TopicQos& topicQos)
    {
        try {
            return dds::topic::Topic<T>(domainParticipant(), topicName(), topicQos,
                                        static_cast<ListenerTopic<T>*>(listener().get()),
                                        dds::core::status::StatusMask::all());
        } catch (const dds::core::Exception& e) {
            creationFailed(e);
        }
    }

    dds::topic::Topic<T> m_ddsTopic;
};

}  // namespace pelmo::access
