#pragma once

#include <pelmo/dds/core/InstanceHandle.hpp>
#include <pelmo/dds/core/Null.hpp>
#include <pelmo/dds/core/Qos.hpp>
#include <pelmo/dds/core/status/Status.hpp>
#include <pelmo/dds/detail/EntityCores.hpp>
#include <pelmo/dds/pub/DataWriterListener.hpp>
#include <pelmo/dds/pub/Publisher.hpp>
#include <pelmo/dds/topic/Topic.hpp>
#include <pelmo/dds/topic/TopicTraits.hpp>

#include <memory>

namespace dds::pub {

// A shared handle on one writer of T. Every call that the C core refuses (a value over
// its bound, a closed writer, ...) throws dds::core::Exception and sends nothing.
template <typename T>
class DataWriter {
    using Traits = dds::topic::TopicTraits<T>;

public:
    DataWriter(const dds::core::null_type&) {}
    DataWriter(const Publisher& publisher, const dds::topic::Topic<T>& topic,
               const qos::DataWriterQos& qos = qos::DataWriterQos(), DataWriterListener<T>* listener = nullptr,
               const dds::core::status::StatusMask& mask = dds::core::status::StatusMask::all())
        : core_(detail::makeCore<detail::WriterCore>(publisher.core(), topic.core(), listener))
    {
        core_->open(qos, mask);
    }
    explicit DataWriter(std::shared_ptr<detail::WriterCore> core) : core_(std::move(core)) {}

    void write(const T& value)
    {
        core_->refuseInListener("dds_write", true);
        detail::SendMemory memory;
        typename Traits::CType sample{};
        Traits::toC(value, sample, memory.scratch());
        core_->write(&sample, memory.key());
    }

    // The instance of the key of `value`, or nil when this writer has not written it (or has
    // unregistered it since); other writers' instances are never reported.
    dds::core::InstanceHandle lookup_instance(const T& value) const
    {
        core_->refuseInListener("dds_lookup_instance", false);
        detail::SendMemory memory;
        typename Traits::CType sample{};
        Traits::toC(value, sample, memory.scratch());
        return core_->lookupInstance(&sample, memory.key());
    }

    void dispose_instance(const dds::core::InstanceHandle& handle) { core_->disposeInstance(handle); }
    void unregister_instance(const dds::core::InstanceHandle& handle) { core_->unregisterInstance(handle); }

    dds::core::status::PublicationMatchedStatus publication_matched_status() const
    {
        return core_->publicationMatchedStatus();
    }

    bool is_nil() const { return core_ == nullptr; }
    dds::topic::Topic<T> topic() const { return dds::topic::Topic<T>(core_->topic().handle()); }
    // Deletes the C writer: matched readers see its instances lose their writer.
    void close() { core_->close(); }

    const std::shared_ptr<detail::WriterCore>& core() const { return core_; }

private:
    std::shared_ptr<detail::WriterCore> core_;
};

}  // namespace dds::pub
