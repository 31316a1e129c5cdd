#include "pelmo/access/TopicPoolWrite.hpp"

#include "pelmo/utils/Logger.hpp"

namespace pelmo::access {

namespace log = pelmo::utils::log;

TopicPoolWrite::TopicPoolWrite(Participant& participant, const IQosStrategyPtr& qosStrategy,
                               const ITopicStrategyPtr& topicStrategy)
    : m_topicPool(participant.domainParticipantWeak(), qosStrategy, topicStrategy)
{
    PELMO_TRACE();
}

TopicPoolWrite::~TopicPoolWrite()
{
    PELMO_TRACE();
    closeWriters();
}

void TopicPoolWrite::closeWriters()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_topicPool.closeWriters();
}

std::shared_ptr<WriterBase> TopicPoolWrite::writerOf(const char* typeName, TopicGetter topicOf, WriterMaker makeWriter)
{
    PELMO_TRACE() << typeName;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    createTopicWriteIf(typeName, topicOf, makeWriter);
    auto topic = topicOf(m_topicPool);
    if (topic == nullptr) {
        log::error() << "TopicPoolWrite::writer: no topic in topic pool";
        return nullptr;
    }
    auto writer = topic->writerBase();
    if (writer == nullptr) {
        log::error() << "TopicPoolWrite::writer: no writer in topic";
    }
    return writer;
}

void TopicPoolWrite::createTopicWriteIf(const char* typeName, TopicGetter topicOf, WriterMaker makeWriter)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto topic = topicOf(m_topicPool);
    if (topic != nullptr && !topic->hasWriter()) {
        createTopicWrite(typeName, topicOf, makeWriter);
    }
}

void TopicPoolWrite::createTopicWrite(const char* typeName, TopicGetter topicOf, WriterMaker makeWriter)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const std::string topicName = m_topicPool.topicNameOf(typeName);
    auto topic = topicOf(m_topicPool);
    if (!TopicPool::isFreeFor(topic.get(), &ITopic::hasWriter, "TopicPoolWrite::createTopicWrite", "Writer", topicName)) {
        return;
    }
    QosPattern pattern = m_topicPool.qosPattern(typeName);
    topic->setWriterBase(makeWriter(topic, pattern));
}

void TopicPoolWrite::writing(const char* typeName, const PrintedSample& sample)
{
    log::trace() << "writing " << typeName << ":" << sample;
}

void TopicPoolWrite::noWriterToWrite()
{
    log::error() << "TopicPoolWrite::writeIntern: no writer in topic pool";
}

void TopicPoolWrite::noWriterToDispose()
{
    log::error() << "TopicPoolWrite::dispose: no writer in topic pool";
}

}  // namespace pelmo::access
