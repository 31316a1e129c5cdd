#pragma once

#include "pelmo/access/Dispatcher.hpp"
#include "pelmo/access/QosPattern.hpp"
#include "pelmo/access/Reader.hpp"
#include "pelmo/access/Topic.hpp"
#include "pelmo/access/Writer.hpp"
#include "pelmo/dds/topic/TypeSupport.hpp"

#include <memory>
#include <string>

namespace pelmo::access {

// How the pools make the typed topic, reader and writer objects of one topic type. All the
// rest they do without knowing the type, so that a type costs the pools only these three
// small functions and its TypeSupport.
struct TopicKind {
    using TopicMaker = std::shared_ptr<TopicBase> (*)(dds::domain::DomainParticipant& participant,
                                                      const std::string& topicName,
                                                      const std::string& topicNameModule,
                                                      const std::string& topicNameTopic,
                                                      const dds::topic::qos::TopicQos& topicQos);
    using ReaderMaker = std::shared_ptr<ReaderBase> (*)(DispatcherPtr dispatcher,
                                                        const std::shared_ptr<TopicBase>& topic, QosPattern& pattern,
                                                        ReaderBase::ErasedCallback funcWrite,
                                                        ReaderBase::ErasedCallback funcDispose, bool keepsHanded);
    using WriterMaker = std::shared_ptr<WriterBase> (*)(const std::shared_ptr<TopicBase>& topic, QosPattern& pattern);

    const dds::topic::TypeSupport* type;
    TopicMaker makeTopic;
    ReaderMaker makeReader;
    WriterMaker makeWriter;
};

template <typename T>
struct TopicKindOf {
    static std::shared_ptr<TopicBase> makeTopic(dds::domain::DomainParticipant& participant,
                                                const std::string& topicName, const std::string& topicNameModule,
                                                const std::string& topicNameTopic,
                                                const dds::topic::qos::TopicQos& topicQos)
    {
        return std::make_shared<Topic<T>>(participant, topicName, topicNameModule, topicNameTopic, topicQos);
    }

    // The callbacks take a `const T*` as `const void*`.
    static std::shared_ptr<ReaderBase> makeReader(DispatcherPtr dispatcher, const std::shared_ptr<TopicBase>& topic,
                                                  QosPattern& pattern, ReaderBase::ErasedCallback funcWrite,
                                                  ReaderBase::ErasedCallback funcDispose, bool keepsHanded)
    {
        return std::make_shared<Reader<T>>(typename Reader<T>::Erased{}, std::move(dispatcher),
                                           std::static_pointer_cast<Topic<T>>(topic),
                                           pattern.qosRead(), pattern.qosSub(), std::move(funcWrite),
                                           std::move(funcDispose), keepsHanded);
    }

    static std::shared_ptr<WriterBase> makeWriter(const std::shared_ptr<TopicBase>& topic, QosPattern& pattern)
    {
        return std::make_shared<Writer<T>>(std::static_pointer_cast<Topic<T>>(topic), pattern.qosWrite(),
                                           pattern.qosPub());
    }

    static const TopicKind kind;
};

template <typename T>
const TopicKind TopicKindOf<T>::kind = {&dds::topic::TypeSupportOf<T>::table, &makeTopic, &makeReader, &makeWriter};

template <typename T>
const TopicKind& topicKind()
{
    return TopicKindOf<T>::kind;
}

}  // namespace pelmo::access
