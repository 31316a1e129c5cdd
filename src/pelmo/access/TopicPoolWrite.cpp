#include "pelmo/access/TopicPoolWrite.hpp"

#include "pelmo/access/PrintedSample.hpp"
#include "pelmo/dds/core/Exception.hpp"
#include "pelmo/utils/Logger.hpp"

namespace pelmo::access {

namespace log = pelmo::utils::log;

namespace {

// A DDS write or removal that fails while the session ends fails as every later one will:
// with the pool's refusal of the ended session, not with a DDS error that depends on how far
// the end had got.
template <typename Call>
void refusingEndedSession(TopicPool& pool, const TopicKind& kind, Call&& call)
{
    try {
        call();
    } catch (const dds::core::Exception&) {
        pool.checkSessionAlive(kind.type->typeName);
        throw;
    }
}

}  // namespace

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
    // A caller without a slot of its own, such as the session's announcements, has the topic
    // looked up on every write.
    WriterSlot slot;
    writeValue(slot, kind, sample, isOkUnconnected);
}

void TopicPoolWrite::writeValue(WriterSlot& slot, const TopicKind& kind, const void* sample, bool isOkUnconnected)
{
    log::trace() << "writing " << kind.type->typeName << ":" << PrintedSample{sample, kind.type->print};
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A topic kept from an earlier send still needs the session: an endpoint kept after its
    // session ended is refused as on the first write.
    m_topicPool.checkSessionAlive(kind.type->typeName);
    // The session's end may also overtake the writer's creation.
    refusingEndedSession(m_topicPool, kind, [&] {
        WriterBase* writer = slot.m_topic != nullptr ? slot.m_topic->liveWriter() : nullptr;
        if (writer == nullptr) {
            const std::shared_ptr<TopicBase> topic = topicWithWriter(kind);
            slot.m_topic = topic.get();
            writer = topic != nullptr ? topic->liveWriter() : nullptr;
        }
        if (writer == nullptr) {
            log::error() << "TopicPoolWrite::writeIntern: no writer in topic pool";
            return;
        }
        writer->sendValue(sample, isOkUnconnected);
    });
}

void TopicPoolWrite::disposeValue(const TopicKind& kind, const void* sample)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const std::shared_ptr<WriterBase> writer = writerOf(kind);
    if (writer == nullptr) {
        log::error() << "TopicPoolWrite::dispose: no writer in topic pool";
        return;
    }
    refusingEndedSession(m_topicPool, kind, [&] { writer->disposeValue(sample); });
}

std::shared_ptr<WriterBase> TopicPoolWrite::writerOf(const TopicKind& kind)
{
    PELMO_TRACE() << kind.type->typeName;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const std::shared_ptr<TopicBase> topic = topicWithWriter(kind);
    if (topic == nullptr) {
        return nullptr;
    }
    auto writer = topic->writerBase();
    if (writer == nullptr) {
        log::error() << "TopicPoolWrite::writer: no writer in topic";
    }
    return writer;
}

std::shared_ptr<TopicBase> TopicPoolWrite::topicWithWriter(const TopicKind& kind)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto topic = m_topicPool.topicOf(kind);
    if (topic == nullptr) {
        log::error() << "TopicPoolWrite::writer: no topic in topic pool";
        return nullptr;
    }
    if (topic->liveWriter() == nullptr) {
        createTopicWrite(kind, topic);
    }
    return topic;
}

void TopicPoolWrite::createTopicWrite(const TopicKind& kind, const std::shared_ptr<TopicBase>& topic)
{
    QosPattern pattern = m_topicPool.qosPattern(kind.type->typeName);
    topic->setWriterBase(kind.makeWriter(topic, pattern));
}

}  // namespace pelmo::access
