#include "pelmo/access/TopicPoolWrite.hpp"

#include "pelmo/access/PrintedSample.hpp"
#include "pelmo/utils/Logger.hpp"

#include <cstdint>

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
    m_writerCache.clear();
    m_topicPool.closeWriters();
}

void TopicPoolWrite::writeValue(const TopicKind& kind, const void* sample, bool isOkUnconnected)
{
    sendTo(cachedWriterOf(kind), kind, sample, isOkUnconnected);
}

void TopicPoolWrite::writeValue(WriterSlot& slot, const TopicKind& kind, const void* sample, bool isOkUnconnected)
{
    WriterBase* writer = slot.load(std::memory_order_acquire);
    if (writer == nullptr) {
        writer = cachedWriterOf(kind);
        slot.store(writer, std::memory_order_release);
    } else {
        // A writer kept before still needs the session, as on the first write.
        m_topicPool.checkSessionAlive(kind.type->typeName);
    }
    sendTo(writer, kind, sample, isOkUnconnected);
}

void TopicPoolWrite::sendTo(WriterBase* writer, const TopicKind& kind, const void* sample, bool isOkUnconnected)
{
    log::trace() << "writing " << kind.type->typeName << ":" << PrintedSample{sample, kind.type->print};
    if (writer != nullptr) {
        writer->sendValue(sample, isOkUnconnected);
    } else {
        log::error() << "TopicPoolWrite::writeIntern: no writer in topic pool";
    }
}

WriterBase* TopicPoolWrite::cachedWriterOf(const TopicKind& kind)
{
    // A writer found before still needs the session: an endpoint kept after its session
    // ended is refused as on the first write.
    m_topicPool.checkSessionAlive(kind.type->typeName);
    if (WriterBase* writer = m_writerCache.find(kind.type)) {
        return writer;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto writer = writerOf(kind);
    if (writer) {
        m_writerCache.add(kind.type, writer.get());
    }
    return writer.get();
}

std::size_t TopicPoolWrite::WriterCache::slotOf(const dds::topic::TypeSupport* type)
{
    // The tables are static objects of a few dozen bytes: the low bits say little.
    const auto bits = reinterpret_cast<std::uintptr_t>(type);
    return static_cast<std::size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 58);
}

WriterBase* TopicPoolWrite::WriterCache::find(const dds::topic::TypeSupport* type) const
{
    const std::size_t first = slotOf(type);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[(first + i) % m_entries.size()];
        const dds::topic::TypeSupport* held = entry.type.load(std::memory_order_acquire);
        if (held == type) {
            return entry.writer.load(std::memory_order_relaxed);
        }
        if (held == nullptr) {
            return nullptr;
        }
    }
    return nullptr;
}

void TopicPoolWrite::WriterCache::clear()
{
    for (Entry& entry : m_entries) {
        entry.type.store(nullptr, std::memory_order_relaxed);
        entry.writer.store(nullptr, std::memory_order_relaxed);
    }
}

void TopicPoolWrite::WriterCache::add(const dds::topic::TypeSupport* type, WriterBase* writer)
{
    const std::size_t first = slotOf(type);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[(first + i) % m_entries.size()];
        const dds::topic::TypeSupport* held = entry.type.load(std::memory_order_relaxed);
        if (held == type) {
            return;
        }
        if (held == nullptr) {
            entry.writer.store(writer, std::memory_order_relaxed);
            entry.type.store(type, std::memory_order_release);
            return;
        }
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
