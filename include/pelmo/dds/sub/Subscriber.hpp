#pragma once

#include <pelmo/dds/core/Null.hpp>
#include <pelmo/dds/core/Qos.hpp>
#include <pelmo/dds/core/status/Status.hpp>
#include <pelmo/dds/detail/EntityCores.hpp>
#include <pelmo/dds/domain/DomainParticipant.hpp>

#include <cstddef>
#include <memory>

namespace dds::sub {

// A shared handle on one subscriber; it carries the partition of its readers and has no
// listener. Every reader keeps its subscriber alive.
class Subscriber {
public:
    Subscriber(const dds::core::null_type&) {}
    explicit Subscriber(const dds::domain::DomainParticipant& participant,
                       const qos::SubscriberQos& qos = qos::SubscriberQos(), std::nullptr_t listener = nullptr,
                       const dds::core::status::StatusMask& mask = dds::core::status::StatusMask::none());

    bool is_nil() const { return core_ == nullptr; }
    dds::domain::DomainParticipant participant() const { return dds::domain::DomainParticipant(core_->participant()); }
    void close() { core_->close(); }

    const std::shared_ptr<detail::GroupCore>& core() const { return core_; }

private:
    std::shared_ptr<detail::GroupCore> core_;
};

}  // namespace dds::sub
