#include "pelmo/access/TopicPoolRead.hpp"

#include "pelmo/utils/Logger.hpp"

namespace pelmo::access {

namespace log = pelmo::utils::log;

TopicPoolRead::TopicPoolRead(Participant& participant, const IQosStrategyPtr& qosStrategy,
                             const ITopicStrategyPtr& topicStrategy, DispatcherPtr dispatcher)
    : m_topicPool(participant.domainParticipantWeak(), qosStrategy, topicStrategy), m_dispatcher(std::move(dispatcher))
{
    PELMO_TRACE();
}

TopicPoolRead::~TopicPoolRead()
{
    PELMO_TRACE();
    closeReaders();
}

void TopicPoolRead::createTopicRead(const TopicKind& kind, ReaderBase::ErasedCallback func,
                                    ReaderBase::ErasedCallback funcDispose)
{
    const char* typeName = kind.type->typeName;
    PELMO_TRACE() << typeName;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const std::string topicName = m_topicPool.topicNameOf(typeName);
    auto topic = m_topicPool.topicOf(kind);
    if (!TopicPool::isFreeFor(topic.get(), &ITopic::hasReader, "TopicPoolRead::createTopicRead", "Reader", topicName)) {
        return;
    }
    QosPattern pattern = m_topicPool.qosPattern(typeName);
    topic->setReaderBase(kind.makeReader(m_dispatcher, topic, pattern, std::move(func), std::move(funcDispose)));
}

bool TopicPoolRead::hasReaders()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_topicPool.hasReaders();
}

void TopicPoolRead::closeReaders()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_topicPool.closeReaders();
}

void TopicPoolRead::unloadReaders()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_topicPool.unloadReaders();
}

}  // namespace pelmo::access
