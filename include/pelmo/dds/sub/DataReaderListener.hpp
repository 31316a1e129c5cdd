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
// passed is nil. Exceptions thrown by a callback are swallowed: they cannot cross the C core.
//
// What a callback of this or any other listener of the layer may call: takes, status reads,
// writes on writers of other topics, and making topics, publishers, subscribers and
// participants. The core would wait there for the callback itself, so these throw
// dds::core::Exception with DDS_RETCODE_ILLEGAL_OPERATION instead:
// - close() of any entity not closed yet, and making a reader or a writer;
// - a write, dispose or unregistration on any writer of the topic of a reader whose callback
//   runs on this thread, whose listener the sample would run again;
// - inside a callback that a write of this process runs, every call of that writer.
// Dropping a last handle inside a callback is fine: that entity is deleted on a thread of the
// layer once the callback has returned.
//
// The listener must outlive the reader: keep it until the reader's close() has returned, after
// which no callback of it runs, on any thread. Dropping the reader's last handle instead waits
// for its callbacks too, unless one runs meanwhile on another thread and keeps the reader: then
// the reader is deleted once that callback has returned, without a sign to the program. Close a
// reader whose listener is to be freed.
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
