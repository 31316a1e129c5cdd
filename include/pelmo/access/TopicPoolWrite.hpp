#pragma once

#include "pelmo/access/IQosStrategy.hpp"
#include "pelmo/access/ITopicStrategy.hpp"
#include "pelmo/access/Participant.hpp"
#include "pelmo/access/TopicKind.hpp"
#include "pelmo/access/TopicPool.hpp"
#include "pelmo/access/Writer.hpp"

#include <memory>
#include <mutex>

namespace pelmo::access {

// Where a sender keeps the topic of one of its operations once the first send has found it:
// later sends reach the topic's live writer without the pool's lookups, and a writer closed
// since is made again. It serves the pool of the sender's own endpoint only, which keeps its
// topics until it ends, and is read and filled under that pool's mutex.
class WriterSlot {
public:
    WriterSlot() = default;
    WriterSlot(const WriterSlot&) = delete;
    WriterSlot& operator=(const WriterSlot&) = delete;

    // Whether a send has filled it; asked where no send through it runs.
    bool isFilled() const { return m_topic != nullptr; }

private:
    friend class TopicPoolWrite;
    TopicBase* m_topic = nullptr;
};

// The writers of one endpoint: topic and writer of a type are created on its first use.
// Every write and removal runs whole under the pool's mutex, so that the sends of one
// endpoint, whatever threads they come from, go out one after the other: none lands between
// the dispose and the unregister of a removal. closeWriters() takes that mutex as well and may
// run beside sends; closing writers past it (TopicPool::closeWriters, a topic's closeWriter)
// is for when no send of this pool runs. Once the endpoint's session has ended, a write or
// removal throws std::runtime_error, and one the session's end overtakes fails the same way.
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

    // The same, for a sender that keeps what the first send found in `slot`.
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
    // The kind's topic, with a writer made when it has none; empty, and said so, when another
    // type holds its name.
    std::shared_ptr<TopicBase> topicWithWriter(const TopicKind& kind);
    // Puts the writer of the kind's type on its topic, which has none yet.
    void createTopicWrite(const TopicKind& kind, const std::shared_ptr<TopicBase>& topic);

    std::recursive_mutex m_mutex;
    TopicPool m_topicPool;
};

}  // namespace pelmo::access
