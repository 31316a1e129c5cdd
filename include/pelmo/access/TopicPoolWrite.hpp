#pragma once

#include "pelmo/access/IQosStrategy.hpp"
#include "pelmo/access/ITopicStrategy.hpp"
#include "pelmo/access/Participant.hpp"
#include "pelmo/access/TopicKind.hpp"
#include "pelmo/access/TopicPool.hpp"
#include "pelmo/access/Writer.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace dds::detail {
class WriterCloses;
}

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
// is for when no send of this pool runs. endSends() ends the pool's sends beside them, for
// the end of its endpoint. Once the endpoint's session has ended, a write or removal throws
// std::runtime_error, and one the session's end overtakes fails the same way, whichever end
// came first; after the endpoint's end alone it throws dds::core::Exception
// (DDS_RETCODE_ALREADY_DELETED) naming the refused call, dds_write or dds_dispose. A removal
// that an end interrupts between its dispose and its unregistration throws the same, its
// disposal sent.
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

    // Closes the pool's writers without its mutex, so that a send waiting in one for a peer
    // (stopped, dead or full) fails at once, having sent nothing, and refuses every writer
    // made from now on: each later send and removal fails too. `isSessionEnding` when the
    // end of the pool's session brings it; the failed sends then throw the ended session's
    // refusal, as they do once the session has ended after an end of the endpoint, and
    // otherwise the DDS layer's dds::core::Exception (DDS_RETCODE_ALREADY_DELETED). A send
    // of a pool whose session ends without this fails as the session's. May run on several
    // threads at once, each returning once the writers it found are closed; inside a DDS
    // listener it only refuses, and the writers close at the pool's end. The writers close at
    // once, so that every send waiting in one fails at once and their lingers overlap: the
    // call returns within about one linger however many wait.
    void endSends(bool isSessionEnding);
    // The same, leaving the closes that linger to `closes`, which waits for them: the ends of
    // several pools then linger side by side too.
    void endSends(bool isSessionEnding, dds::detail::WriterCloses& closes);

    TopicPool& topicPool() { return m_topicPool; }

private:
    enum class SendsEnd { None, Endpoint, Session };

    // Runs a send; one that fails in the DDS layer once the session has ended fails as the
    // ended session's, and one the layer refuses as ended after the endpoint's end alone as
    // the layer's refusal of `call`.
    template <typename Send>
    void refusingEnded(const TopicKind& kind, const char* call, Send&& send);
    // Throws the ended session's refusal once the session has ended or is ending, else returns.
    void refuseIfSessionEnded(const TopicKind& kind);
    // Once an end has come, throws the ended session's refusal or, while the session lives,
    // the DDS layer's refusal of `call` (DDS_RETCODE_ALREADY_DELETED); else returns.
    void refuseIfEnded(const TopicKind& kind, const char* call);
    // writerOf(), with `call` named by a refusal.
    std::shared_ptr<WriterBase> writerOf(const TopicKind& kind, const char* call);
    // The kind's topic, with a writer made when it has none; empty, and said so, when another
    // type holds its name.
    std::shared_ptr<TopicBase> topicWithWriter(const TopicKind& kind, const char* call);
    // Puts the writer of the kind's type on its topic, which has none yet.
    void createTopicWrite(const TopicKind& kind, const std::shared_ptr<TopicBase>& topic, const char* call);

    std::recursive_mutex m_mutex;
    TopicPool m_topicPool;
    // What endSends() reaches beside the sends, which hold m_mutex while they wait: the
    // writers' cores, and the end, set once; both under m_endMutex.
    std::mutex m_endMutex;
    std::vector<std::weak_ptr<dds::detail::WriterCore>> m_writerCores;
    std::atomic<SendsEnd> m_sendsEnd{SendsEnd::None};
};

}  // namespace pelmo::access
