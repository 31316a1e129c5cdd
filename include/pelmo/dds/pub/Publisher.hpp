#pragma once

#include <pelmo/dds/core/Null.hpp>
#include <pelmo/dds/core/Qos.hpp>
#include <pelmo/dds/core/status/Status.hpp>
#include <pelmo/dds/detail/GroupHandle.hpp>
#include <pelmo/dds/domain/DomainParticipant.hpp>

#include <cstddef>

namespace dds::pub {

// A shared handle on one publisher; it carries the partition of its writers and has no
// listener. Every writer keeps its publisher alive.
class Publisher : public detail::GroupHandle {
public:
    Publisher(const dds::core::null_type&) {}
    explicit Publisher(const dds::domain::DomainParticipant& participant,
                       const qos::PublisherQos& qos = qos::PublisherQos(), std::nullptr_t listener = nullptr,
                       const dds::core::status::StatusMask& mask = dds::core::status::StatusMask::none());
};

}  // namespace dds::pub
