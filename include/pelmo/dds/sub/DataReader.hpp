#pragma once

#include <pelmo/dds/core/Null.hpp>
#include <pelmo/dds/core/Qos.hpp>
#include <pelmo/dds/core/status/Status.hpp>
#include <pelmo/dds/detail/EntityCores.hpp>
#include <pelmo/dds/sub/DataReaderListener.hpp>
#include <pelmo/dds/sub/LoanedSamples.hpp>
#include <pelmo/dds/sub/Subscriber.hpp>
#include <pelmo/dds/topic/Topic.hpp>
#include <pelmo/dds/topic/TopicTraits.hpp>

#include <memory>
#include <vector>

namespace dds::sub {

// A shared handle on one reader of T.
template <typename T>
class DataReader {
    using Traits = dds::topic::TopicTraits<T>;

public:
    DataReader(const dds::core::null_type&) {}
    DataReader(const Subscriber& subscriber, const dds::topic::Topic<T>& topic,
               const qos::DataReaderQos& qos = qos::DataReaderQos(), DataReaderListener<T>* listener = nullptr,
               const dds::core::status::StatusMask& mask = dds::core::status::StatusMask::all())
        : core_(detail::makeCore<detail::ReaderCore>(subscriber.core(), topic.core(), listener))
    {
        core_->open(qos, mask);
    }
    explicit DataReader(std::shared_ptr<detail::ReaderCore> core) : core_(std::move(core)) {}

    // Every sample the reader holds, in any sample, view and instance state; they leave
    // the reader's cache. Without room for them all, what fits, and the next take gets the rest.
    LoanedSamples<T> take()
    {
        LoanedSamples<T> result;
        (void)core_->takeAll(&DataReader::append, &result.samples());
        return result;
    }

    dds::core::status::SubscriptionMatchedStatus subscription_matched_status() const
    {
        return core_->subscriptionMatchedStatus();
    }

    bool is_nil() const { return core_ == nullptr; }
    dds::topic::Topic<T> topic() const { return dds::topic::Topic<T>(core_->topic().handle()); }
    // Deletes the C reader, which detaches its read conditions from every wait set.
    void close() { core_->close(); }

    const std::shared_ptr<detail::ReaderCore>& core() const { return core_; }

private:
    static void append(void* target, const void* sample, const dds_sample_info_t& info)
    {
        auto& samples = *static_cast<std::vector<Sample<T>>*>(target);
        samples.emplace_back(T(), SampleInfo(info));
        Traits::fromC(*static_cast<const typename Traits::CType*>(sample), samples.back().data());
    }

    std::shared_ptr<detail::ReaderCore> core_;
};

}  // namespace dds::sub
