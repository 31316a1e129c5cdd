#include "pelmo/access/TopicPoolWrite.hpp"

#include "pelmo/access/PrintedSample.hpp"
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

void TopicPoolWrite::writeValue(const TopicKind& kind, const void* sample, bool isOkUnconnected)
{
    log::trace() << "writing " << kind.type->typeName << ":" << PrintedSample{sample, kind.type->print};
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (auto writer = writerOf(kind)) {
        writer->sendValue(sample, isOkUnconnected);
    } else {
        log::error() << "TopicPoolWrite::writeIntern: no writer in topic pool";
    }
}

void TopicPoolWrite::disposeValue(const TopicKind& kind, const void* sample)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (auto writer = writerOf(kind)) {
        writer->disposeValue(sample);
    } else {
        log::error() << "TopicPoolWrite::dispose: no writer in topic pool";
    }
}

std::shared_ptr<WriterBase> TopicPoolWrite::writerOf(const TopicKind& kind)
{
    PELMO_TRACE() << kind.type->typeName;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto topic = m_topicPool.topicOf(kind);
    if (topic == nullptr) {
        log::error() << "TopicPoolWrite::writer: no topic in topic pool";
        return nullptr;
    }
    if (auto writer = topic->writerBase()) {
        return writer;
    }
    createTopicWrite(kind, topic);
    auto writer = topic->writerBase();
    if (writer == nullptr) {
        log::error() << "TopicPoolWrite::writer: no writer in topic";
    }
    return writer;
}

void TopicPoolWrite::createTopicWrite(const TopicKind& kind, const std::shared_ptr<TopicBase>& topic)
{
    QosPattern pattern = m_topicPool.qosPattern(kind.type->typeName);
    topic->setWriterBase(kind.makeWriter(topic, pattern));
}

}  // namespace pelmo::access
