#pragma once

#include <pelmo/dds/core/Null.hpp>
#include <pelmo/dds/core/Qos.hpp>
#include <pelmo/dds/core/status/Status.hpp>
#include <pelmo/dds/detail/GroupHandle.hpp>
#include <pelmo/dds/domain/DomainParticipant.hpp>

#include <cstddef>

namespace dds::sub {

// A shared handle on one subscriber; it carries the partition of its readers and has no
// listener. Every reader keeps its subscriber alive.
class Subscriber : public detail::GroupHandle {
public:
    Subscriber(const dds::core::null_type&) {}
    explicit Subscriber(const dds::domain::DomainParticipant& participant,
                       const qos::SubscriberQos& qos = qos::SubscriberQos(), std::nullptr_t listener = nullptr,
                       const dds::core::status::StatusMask& mask = dds::core::status::StatusMask::none());
};

}  // namespace dds::sub
