#pragma once

#include "pelmo/access/ConnectState.hpp"
#include "pelmo/access/Dispatcher.hpp"
#include "pelmo/access/HandedInstances.hpp"
#include "pelmo/access/InstanceLives.hpp"
#include "pelmo/access/ParticipantKey.hpp"
#include "pelmo/dds/core/Qos.hpp"
#include "pelmo/dds/detail/EntityCores.hpp"
#include "pelmo/dds/sub/SampleInfo.hpp"
#include "pelmo/dds/sub/cond/ReadCondition.hpp"
#include "pelmo/dds/topic/TypeSupport.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace pelmo::access {

class TopicBase;
class ReaderEventsSink;
class KeyOnlyValue;

// One DDS reader of a topic, whatever its type (the topic's TypeSupport converts its
// samples). Its read condition is served by the session's dispatcher: on the dispatcher
// thread every sample it holds is taken and handed to funcWrite (samples with data) or
// funcDispose (removals); either may be empty. Reader<T> only gives the callbacks their type.
class ReaderBase {
public:
    using ErasedCallback = std::function<void(const void*)>;

    ReaderBase(const ReaderBase&) = delete;
    ReaderBase& operator=(const ReaderBase&) = delete;
    virtual ~ReaderBase();

    // Detaches the reader from the dispatcher, once; it delivers nothing afterwards.
    void unload();
    // Lets no delivery reach the program from now on, without waiting for the dispatcher: a
    // delivery running on another thread may still finish its callback.
    void endDeliveries() noexcept;

    IConnectCheck& connectState() { return *m_connectState; }
    const ConnectStatePtr& connectStatePtr() const { return m_connectState; }
    const std::shared_ptr<dds::detail::ReaderCore>& readerCore() const { return m_reader; }

    // Whether the calling thread is inside this reader's delivery, in one of its callbacks.
    bool isDeliveringOnThisThread() const;
    // Whether the reader still owes the program samples: it holds some, or a delivery of a
    // take is running. False for a reader that delivers nothing any more. From any thread;
    // once its writers are gone and it says false, every removal they left has reached the
    // program. Throws dds::core::Exception once the DDS reader has been deleted.
    bool hasUndelivered() const;
    // Keeps the reader until its delivery in progress has returned: closed from inside its
    // own callback, it must not end under the delivery that called it.
    void releaseAfterDelivery(std::shared_ptr<ReaderBase> self);

    // For the end of a reader whose writers will not be followed any more, on the dispatcher
    // thread. deliverHeld() makes one take of what the reader holds and delivers it, and says
    // whether the reader holds more (arrived meanwhile, or left by a take cut short); what the
    // DDS reader refuses is logged. endWithRemovals() hands the program a removal of every
    // instance the reader handed it alive and has not removed since (a reader made to keep
    // them), and ends its deliveries. A reader whose deliveries have ended delivers nothing.
    bool deliverHeld();
    void endWithRemovals();
    // The instance handles of the writers the core has matched to the reader. The core counts a
    // writer matched before the reader's match count and its listener follow, and unmatched
    // before its instances' last states have reached the reader. Throws dds::core::Exception
    // once the DDS reader has been deleted.
    std::vector<dds_instance_handle_t> matchedWriters() const;
    // A writer matched to the reader, with its key and its participant's, all zero where the
    // core does not know it (any more).
    struct MatchedWriter {
        dds_instance_handle_t handle;
        WriterKey key;
        ParticipantKey participant;
    };
    // The same as matchedWriters(), each with its keys: the core looks each one up.
    std::vector<MatchedWriter> matchedWritersWithKeys() const;
    // From any thread: from now on the reader hands the program no data of these writers, as
    // well as of those cut off before, also in a take being delivered; their removals still
    // come. A writer is known by its key: one the core loses and finds again under another
    // instance handle stays cut off. Says whether one of them was not cut off yet.
    // letWritersThrough() lifts every cut.
    bool cutWriters(const std::vector<MatchedWriter>& writers);
    void letWritersThrough();
    // Whether the reader cuts some writer off.
    bool isCuttingWriters() const { return m_hasCutWriters.load(std::memory_order_acquire); }
    // The writer of the sample this thread's delivery hands the program: its instance handle,
    // DDS_HANDLE_NIL outside a delivery and for a removal the reader adds itself; and the key
    // of its participant, all zero where the core does not know that writer (any more).
    static dds_instance_handle_t deliveredSampleWriter();
    static ParticipantKey participantOfDeliveredSampleWriter();

protected:
    // `keepsHanded`: the reader keeps the instances it handed alive for endWithRemovals(), and
    // delivers no removal of an instance it never handed alive; one that delivers no removals
    // keeps none.
    ReaderBase(DispatcherPtr dispatcher, TopicBase& topic, const dds::sub::qos::DataReaderQos& dataReaderQos,
               const dds::sub::qos::SubscriberQos& subQos, ErasedCallback funcWrite, ErasedCallback funcDispose,
               bool keepsHanded = false);

private:
    // The scope of one delivery on the dispatcher thread; see handle().
    class Delivering;

    void handle();
    // Converts and delivers the samples of one take, in order, until the reader is unloaded.
    void deliverTake(void* const* samples, const dds_sample_info_t* infos, int32_t count, bool isCut);
    void deliverOne(const void* value, bool isData);
    // deliverOne of a removal of `instance`, which the reader no longer counts as handed.
    void deliverRemoval(const void* value, dds_instance_handle_t instance);
    bool isCutWriter(dds_instance_handle_t writer) const;

    const dds::topic::TypeSupport& m_type;
    std::shared_ptr<dds::detail::TopicListenerSink> m_topicListener;
    DispatcherPtr m_dispatcher;
    ConnectStatePtr m_connectState;
    // Released only after the DDS reader, which calls it.
    std::shared_ptr<ReaderEventsSink> m_listener;
    std::atomic<bool> m_shutdownRequest{false};
    // Set while the read condition is detached or being detached.
    std::atomic<bool> m_isUnloaded{false};
    // The deliveries begun, above the low half, and those running, in it: raised as a
    // delivery begins, before its take, and the running ones lowered as it ends, for
    // hasUndelivered() on other threads. A delivery may run inside another's callback.
    std::atomic<uint64_t> m_deliveries{0};
    ErasedCallback m_funcWrite;
    ErasedCallback m_funcDispose;
    std::shared_ptr<dds::detail::ReaderCore> m_reader;
    dds::sub::cond::ReadCondition m_readCondition{dds::core::null};
    std::shared_ptr<ReaderBase> m_releaseAfterDelivery;
    // Reused take after take, on the dispatcher thread only: a steady stream of samples
    // allocates nothing for them. A sample is converted into m_value just before it is
    // delivered.
    void* m_value = nullptr;
    // Where the removals fall, and the value of those the reader adds; kept only for a
    // reader that delivers removals.
    InstanceLives m_lives;
    std::unique_ptr<KeyOnlyValue> m_keyOnly;
    // The last sample of a take cut short inside a life it reported no longer alive, for that
    // life's removal when the next take shows it ended at the cut; made at the first such take.
    void* m_cutLast = nullptr;
    dds_instance_handle_t m_cutInstance = DDS_HANDLE_NIL;
    // Kept only when asked for, by a reader that delivers removals.
    std::unique_ptr<HandedInstances> m_handed;
    // The info of the sample being delivered, while it is; null for a removal the reader adds.
    const dds_sample_info_t* m_deliveredInfo = nullptr;
    // The keys of the writers cut off by cutWriters(), sorted; the flag spares the lock while
    // there are none. A sample's writer is looked up by its instance handle: the handles known
    // to be cut off and those known not to be, sorted, grow as the delivery meets new ones.
    std::atomic<bool> m_hasCutWriters{false};
    mutable std::mutex m_cutMutex;
    std::vector<WriterKey> m_cutKeys;
    mutable std::vector<dds_instance_handle_t> m_cutHandles;
    mutable std::vector<dds_instance_handle_t> m_passedHandles;
};

}  // namespace pelmo::access
