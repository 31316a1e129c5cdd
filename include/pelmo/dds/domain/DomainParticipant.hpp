#pragma once

#include <pelmo/dds/core/InstanceHandle.hpp>
#include <pelmo/dds/core/Null.hpp>
#include <pelmo/dds/core/Qos.hpp>
#include <pelmo/dds/core/status/Status.hpp>
#include <pelmo/dds/detail/EntityCores.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace dds::domain {

// A shared handle on one domain participant. The participant takes its configuration from
// CYCLONEDDS_URI; it has no listener. Domain id DDS_DOMAIN_DEFAULT (uint32_t(-1)) selects
// the configured default domain; ids of 233 and above are refused with dds::core::Exception.
class DomainParticipant {
public:
    DomainParticipant(const dds::core::null_type&) {}
    explicit DomainParticipant(uint32_t domainId,
                               const qos::DomainParticipantQos& qos = qos::DomainParticipantQos(),
                               std::nullptr_t listener = nullptr,
                               const dds::core::status::StatusMask& mask = dds::core::status::StatusMask::none());
    explicit DomainParticipant(std::shared_ptr<detail::ParticipantCore> core) : core_(std::move(core)) {}

    bool is_nil() const { return core_ == nullptr; }
    uint32_t domain_id() const { return core_->domainId(); }
    dds::core::InstanceHandle instance_handle() const { return core_->instanceHandle(); }
    void close() { core_->close(); }

    const std::shared_ptr<detail::ParticipantCore>& core() const { return core_; }

    friend bool operator==(const DomainParticipant& a, const DomainParticipant& b) { return a.core_ == b.core_; }
    friend bool operator!=(const DomainParticipant& a, const DomainParticipant& b) { return a.core_ != b.core_; }

private:
    std::shared_ptr<detail::ParticipantCore> core_;
};

}  // namespace dds::domain
