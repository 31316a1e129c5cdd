#include "pelmo/access/TopicPoolWrite.hpp"

#include "pelmo/access/PrintedSample.hpp"
#include "pelmo/access/WriterBase.hpp"
#include "pelmo/dds/core/Exception.hpp"
#include "pelmo/dds/detail/InListener.hpp"
#include "pelmo/dds/detail/WriterCloses.hpp"
#include "pelmo/utils/Logger.hpp"

#include <algorithm>

namespace pelmo::access {

namespace log = pelmo::utils::log;

// A DDS write or removal that fails once an end has come fails as every later one will: with
// the pool's refusal of the ended session, or, while the session lives, with the layer's
// refusal of `call`; not with a DDS error that depends on how far the end had got, such as
// the unregistration of a removal whose disposal had gone out, or the creation of a first
// send's topic on the participant that the session's release closes. Before any end, it keeps
// the layer's error.
template <typename Send>
void TopicPoolWrite::refusingEnded(const TopicKind& kind, const char* call, Send&& send)
{
    try {
        send();
    } catch (const dds::core::Exception& e) {
        refuseIfSessionEnded(kind);
        if (e.code() == DDS_RETCODE_ALREADY_DELETED) {
            refuseIfEnded(kind, call);
        }
        throw;
    }
}

void TopicPoolWrite::refuseIfSessionEnded(const TopicKind& kind)
{
    if (m_sendsEnd.load(std::memory_order_acquire) == SendsEnd::Session || m_topicPool.hasSessionEnded()) {
        m_topicPool.refuseEndedSession(kind.type->typeName);
    }
}

void TopicPoolWrite::refuseIfEnded(const TopicKind& kind, const char* call)
{
    if (m_sendsEnd.load(std::memory_order_acquire) != SendsEnd::None) {
        refuseIfSessionEnded(kind);
        throw dds::core::Exception(DDS_RETCODE_ALREADY_DELETED, call);
    }
}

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

void TopicPoolWrite::endSends(bool isSessionEnding)
{
    dds::detail::WriterCloses closes;
    endSends(isSessionEnding, closes);
}

void TopicPoolWrite::endSends(bool isSessionEnding, dds::detail::WriterCloses& closes)
{
    PELMO_TRACE();
    std::vector<std::shared_ptr<dds::detail::WriterCore>> cores;
    {
        std::lock_guard<std::mutex> lock(m_endMutex);
        if (m_sendsEnd.load(std::memory_order_relaxed) == SendsEnd::None) {
            const bool isSessionFirst = isSessionEnding || m_topicPool.hasSessionEnded();
            m_sendsEnd.store(isSessionFirst ? SendsEnd::Session : SendsEnd::Endpoint, std::memory_order_release);
        }
        for (const auto& weak : m_writerCores) {
            if (auto core = weak.lock()) {
                cores.push_back(std::move(core));
            }
        }
    }
    // A close there would wait for the listener's own callback.
    if (dds::detail::isInListener()) {
        return;
    }
    // Outside the lock: a close lets the writer linger for what its readers have not
    // acknowledged, and a send that makes a writer meanwhile only needs to see the end. The
    // sends queued behind a waiting one see the end too, so only that one waits in a writer.
    for (auto& core : cores) {
        closes.close(std::move(core));
    }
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
    // A send that waited for this lock behind one the end interrupted goes no further.
    refuseIfEnded(kind, "dds_write");
    // The session's end may also overtake the writer's creation.
    refusingEnded(kind, "dds_write", [&] {
        WriterBase* writer = slot.m_topic != nullptr ? slot.m_topic->liveWriter() : nullptr;
        if (writer == nullptr) {
            const std::shared_ptr<TopicBase> topic = topicWithWriter(kind, "dds_write");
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
    refuseIfEnded(kind, "dds_dispose");
    refusingEnded(kind, "dds_dispose", [&] {
        const std::shared_ptr<WriterBase> writer = writerOf(kind, "dds_dispose");
        if (writer == nullptr) {
            log::error() << "TopicPoolWrite::dispose: no writer in topic pool";
            return;
        }
        writer->disposeValue(sample);
    });
}

std::shared_ptr<WriterBase> TopicPoolWrite::writerOf(const TopicKind& kind)
{
    return writerOf(kind, "dds_create_writer");
}

std::shared_ptr<WriterBase> TopicPoolWrite::writerOf(const TopicKind& kind, const char* call)
{
    PELMO_TRACE() << kind.type->typeName;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const std::shared_ptr<TopicBase> topic = topicWithWriter(kind, call);
    if (topic == nullptr) {
        return nullptr;
    }
    auto writer = topic->writerBase();
    if (writer == nullptr) {
        log::error() << "TopicPoolWrite::writer: no writer in topic";
    }
    return writer;
}

std::shared_ptr<TopicBase> TopicPoolWrite::topicWithWriter(const TopicKind& kind, const char* call)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto topic = m_topicPool.topicOf(kind);
    if (topic == nullptr) {
        log::error() << "TopicPoolWrite::writer: no topic in topic pool";
        return nullptr;
    }
    if (topic->liveWriter() == nullptr) {
        createTopicWrite(kind, topic, call);
    }
    return topic;
}

void TopicPoolWrite::createTopicWrite(const TopicKind& kind, const std::shared_ptr<TopicBase>& topic,
                                      const char* call)
{
    refuseIfEnded(kind, call);
    QosPattern pattern = m_topicPool.qosPattern(kind.type->typeName);
    std::shared_ptr<WriterBase> writer = kind.makeWriter(topic, pattern);
    {
        // The end looks at the writers under this lock: one made beside it is either closed
        // by it or refused here.
        std::lock_guard<std::mutex> lock(m_endMutex);
        if (m_sendsEnd.load(std::memory_order_relaxed) == SendsEnd::None) {
            m_writerCores.erase(std::remove_if(m_writerCores.begin(), m_writerCores.end(),
                                               [](const auto& core) { return core.expired(); }),
                                m_writerCores.end());
            m_writerCores.push_back(writer->writerCore());
            topic->setWriterBase(std::move(writer));
            return;
        }
    }
    writer.reset();
    refuseIfEnded(kind, call);
}

}  // namespace pelmo::access
