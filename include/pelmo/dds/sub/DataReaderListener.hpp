#pragma once

#include <pelmo/dds/core/status/Status.hpp>
#include <pelmo/dds/detail/EntityCores.hpp>

namespace dds::sub {

template <typename T>
class DataReader;

// Override what is needed; the default bodies do nothing. The callbacks run on the C
// core's threads, also inside the reader's creation (local matches) and deletion (local
// unmatches), when the reader handle passed is nil. The listener must outlive the reader's
// C entity. Exceptions thrown by a callback are swallowed: they cannot cross the C core.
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
