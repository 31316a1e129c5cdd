#pragma once

#include "pelmo/access/IQosStrategy.hpp"
#include "pelmo/access/ITopicStrategy.hpp"
#include "pelmo/access/Participant.hpp"
#include "pelmo/access/TopicKind.hpp"
#include "pelmo/access/TopicPool.hpp"
#include "pelmo/access/Writer.hpp"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace pelmo::access {

// Where a sender keeps the writer of one of its operations once the first send has found it:
// later sends of the operation go to it directly. It holds a writer of the pool of the
// sender's own endpoint only, which keeps its writers until it ends.
using WriterSlot = std::atomic<WriterBase*>;

// The writers of one endpoint: topic and writer of a type are created on its first use.
class TopicPoolWrite {
public:
    TopicPoolWrite(Participant& participant, const IQosStrategyPtr& qosStrategy,
                   const ITopicStrategyPtr& topicStrategy);
    TopicPoolWrite(const TopicPoolWrite&) = delete;
    TopicPoolWrite& operator=(const TopicPoolWrite&) = delete;
    ~TopicPoolWrite();

    // Writes the sample; says so at level info when no reader is matched.
    template <typename T>
    void write(const T& sample)
    {
        writeValue(topicKind<T>(), &sample, false);
    }

    // Writes the sample; nobody being matched is expected here (late-join state).
    template <typename T>
    void writeUnconnectedOk(const T& sample)
    {
        writeValue(topicKind<T>(), &sample, true);
    }

    // The same, for a sender that keeps the writer in `slot`.
    template <typename T>
    void write(WriterSlot& slot, const T& sample)
    {
        writeValue(slot, topicKind<T>(), &sample, false);
    }
    template <typename T>
    void writeUnconnectedOk(WriterSlot& slot, const T& sample)
    {
        writeValue(slot, topicKind<T>(), &sample, true);
    }

    // Disposes and unregisters the sample's instance; one this pool's writer never wrote is
    // logged as an error and nothing is sent.
    template <typename T>
    void dispose(const T& sample)
    {
        disposeValue(topicKind<T>(), &sample);
    }

    // The writer of T, created on first use; empty when it cannot be had.
    template <typename T>
    std::shared_ptr<Writer<T>> writer()
    {
        return std::static_pointer_cast<Writer<T>>(writerOf(topicKind<T>()));
    }

    // The same steps for a sample of the kind's type, seen as `const void*`.
    void writeValue(const TopicKind& kind, const void* sample, bool isOkUnconnected);
    void writeValue(WriterSlot& slot, const TopicKind& kind, const void* sample, bool isOkUnconnected);
    void disposeValue(const TopicKind& kind, const void* sample);
    std::shared_ptr<WriterBase> writerOf(const TopicKind& kind);

    void closeWriters();

    TopicPool& topicPool() { return m_topicPool; }

private:
    // The writers found so far, by their type's table, read without a lock: every send asks
    // for its writer, and a writer stays on its topic until the pool closes its writers, which
    // only its end does. Entries are only added, under m_mutex; a full table leaves the rest to
    // writerOf.
    class WriterCache {
    public:
        WriterBase* find(const dds::topic::TypeSupport* type) const;
        void add(const dds::topic::TypeSupport* type, WriterBase* writer);
        void clear();

    private:
        struct Entry {
            std::atomic<const dds::topic::TypeSupport*> type{nullptr};
            std::atomic<WriterBase*> writer{nullptr};
        };
        static std::size_t slotOf(const dds::topic::TypeSupport* type);
        std::array<Entry, 64> m_entries;
    };

    // The writer of the kind's type, from the cache or else from writerOf.
    WriterBase* cachedWriterOf(const TopicKind& kind);
    // Sends the sample through `writer`; without one, says so.
    void sendTo(WriterBase* writer, const TopicKind& kind, const void* sample, bool isOkUnconnected);
    // Puts the writer of the kind's type on its topic, which has none yet.
    void createTopicWrite(const TopicKind& kind, const std::shared_ptr<TopicBase>& topic);

    std::recursive_mutex m_mutex;
    TopicPool m_topicPool;
    WriterCache m_writerCache;
};

}  // namespace pelmo::access
