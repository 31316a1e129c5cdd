#pragma once

#include "pelmo/access/TopicBase.hpp"
#include "pelmo/dds/topic/Topic.hpp"
#include "pelmo/dds/topic/TypeSupport.hpp"

#include <memory>
#include <string>

namespace pelmo::access {

template <typename T>
class Reader;
template <typename T>
class Writer;

// The topic of T: TopicBase with its reader, writer and DDS topic typed. Created only by the
// pools.
template <typename T>
class Topic : public TopicBase {
public:
    Topic(dds::domain::DomainParticipant& domainParticipant, const std::string& topicName,
          const std::string& topicNameModule, const std::string& topicNameTopic, dds::topic::qos::TopicQos topicQos)
        : TopicBase(domainParticipant, dds::topic::typeSupport<T>(), topicName, topicNameModule, topicNameTopic,
                    topicQos)
    {
    }

    dds::topic::Topic<T> ddsTopic() const { return dds::topic::Topic<T>(topicCore()); }
    std::shared_ptr<Reader<T>> reader() { return std::static_pointer_cast<Reader<T>>(readerBase()); }
    std::shared_ptr<Writer<T>> writer() { return std::static_pointer_cast<Writer<T>>(writerBase()); }
    void setReader(std::shared_ptr<Reader<T>> reader) { setReaderBase(std::move(reader)); }
    void setWriter(std::shared_ptr<Writer<T>> writer) { setWriterBase(std::move(writer)); }
};

}  // namespace pelmo::access
