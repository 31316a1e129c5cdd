#pragma once

#include <pelmo/dds/core/status/Status.hpp>
#include <pelmo/dds/detail/EntityCores.hpp>

namespace dds::sub {

template <typename T>
class DataReader;

// Override what is needed; the default bodies do nothing. The callbacks run on the C core's
// threads, or inside the call of this process that caused the event: a write of a matched
// writer runs on_data_available, the creation or deletion of a matched writer
// on_subscription_matched. Inside the reader's own creation and deletion the reader handle
// passed refers to a reader that is not open: its calls throw dds::core::Exception
// (DDS_RETCODE_ALREADY_DELETED) and its close() does nothing. Exceptions thrown by a callback
// are swallowed: they cannot cross the C core.
//
// What a callback of this or any other listener of the layer may call: takes, status reads,
// writes on writers of other topics, and making topics, publishers, subscribers, participants,
// and readers and writers that match no entity whose callback runs on this thread. The core
// would wait there for the callback itself, so these throw dds::core::Exception with
// DDS_RETCODE_ILLEGAL_OPERATION instead:
// - close() of any entity not closed yet;
// - making a writer of the topic (in the domain) of a reader whose callback runs on this
//   thread, or a reader of the topic of a writer whose callback runs on this thread, or of the
//   topic of a reader whose on_data_available or on_sample_rejected runs (inside the delivery
//   of a writer's sample); and making a reader or writer in the subscriber or publisher whose
//   creation of another one runs the callback;
// - a write, dispose or unregistration on any writer of the topic of a reader whose callback
//   runs on this thread, whose listener the sample would run again;
// - inside a callback that a write of this process runs, every call of that writer, and inside
//   a writer's on_liveliness_lost, which the core runs holding the writer, every call of it.
// Dropping a last handle inside a callback is fine: that entity is deleted on a thread of the
// layer once the callback has returned.
//
// The listener must outlive the reader's end: its close() or the end of the program's last
// handle of it. Once either has returned, no callback of it runs, on any thread, and the
// listener may go. Inside a callback the last handle ends the reader once that callback has
// returned, and no callback begins after the handle went. The handle a callback receives is
// the layer's: kept beyond the callback, it keeps the reader's memory, not the reader open.
template <typename T>
class DataReaderListener : public detail::ReaderListenerSink {
public:
    virtual void on_requested_deadline_missed(DataReader<T>& /*reader*/,
                                              const dds::core::status::RequestedDeadlineMissedStatus& /*status*/) {}
    virtual void on_requested_incompatible_qos(DataReader<T>& /*reader*/,
                                               const dds::core::status::RequestedIncompatibleQosStatus& /*status*/) {}
    virtual void on_sample_rejected(DataReader<T>& /*reader*/, const dds::core::status::SampleRejectedStatus& /*status*/) {}
    virtual void on_liveliness_changed(DataReader<T>& /*reader*/,
                                       const dds::core::status::LivelinessChangedStatus& /*status*/) {}
    virtual void on_data_available(DataReader<T>& /*reader*/) {}
    virtual void on_subscription_matched(DataReader<T>& /*reader*/,
                                         const dds::core::status::SubscriptionMatchedStatus& /*status*/) {}
    virtual void on_sample_lost(DataReader<T>& /*reader*/, const dds::core::status::SampleLostStatus& /*status*/) {}

private:
    using CorePtr = std::shared_ptr<detail::ReaderCore>;

    void requestedDeadlineMissed(const CorePtr& core, const dds::core::status::RequestedDeadlineMissedStatus& s) final
    {
        DataReader<T> reader(core);
        on_requested_deadline_missed(reader, s);
    }
    void requestedIncompatibleQos(const CorePtr& core, const dds::core::status::RequestedIncompatibleQosStatus& s) final
    {
        DataReader<T> reader(core);
        on_requested_incompatible_qos(reader, s);
    }
    void sampleRejected(const CorePtr& core, const dds::core::status::SampleRejectedStatus& s) final
    {
        DataReader<T> reader(core);
        on_sample_rejected(reader, s);
    }
    void livelinessChanged(const CorePtr& core, const dds::core::status::LivelinessChangedStatus& s) final
    {
        DataReader<T> reader(core);
        on_liveliness_changed(reader, s);
    }
    void dataAvailable(const CorePtr& core) final
    {
        DataReader<T> reader(core);
        on_data_available(reader);
    }
    void subscriptionMatched(const CorePtr& core, const dds::core::status::SubscriptionMatchedStatus& s) final
    {
        DataReader<T> reader(core);
        on_subscription_matched(reader, s);
    }
    void sampleLost(const CorePtr& core, const dds::core::status::SampleLostStatus& s) final
    {
        DataReader<T> reader(core);
        on_sample_lost(reader, s);
    }
};

template <typename T>
using NoOpDataReaderListener = DataReaderListener<T>;

}  // namespace dds::sub
