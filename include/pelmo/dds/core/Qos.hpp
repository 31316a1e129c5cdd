#pragma once

#include <pelmo/dds/core/policy/CorePolicy.hpp>

#include <dds/dds.h>

namespace dds::core {

// Owns one C QoS object; copies are deep. One class serves the participant, topic,
// publisher, subscriber, writer and reader QoS (the aliases below): a policy the C core
// does not use for an entity kind is ignored there. A new Qos holds no policy, that is the
// core's defaults.
class Qos {
public:
    Qos();
    Qos(const Qos& other);
    Qos(Qos&& other) noexcept;
    Qos& operator=(const Qos& other);
    Qos& operator=(Qos&& other) noexcept;
    ~Qos();

    template <typename Policy>
    Qos& operator<<(const Policy& policy)
    {
        policy.applyTo(qos_);
        return *this;
    }

    // The policy as set, or the policy's default value when it is not set.
    template <typename Policy>
    Policy policy() const
    {
        return Policy::presentIn(qos_) ? Policy::readFrom(qos_) : Policy();
    }

    template <typename Policy>
    bool has() const
    {
        return Policy::presentIn(qos_);
    }

    friend bool operator==(const Qos& a, const Qos& b);
    friend bool operator!=(const Qos& a, const Qos& b) { return !(a == b); }

    const dds_qos_t* raw() const { return qos_; }

private:
    dds_qos_t* qos_;
};

}  // namespace dds::core

namespace dds::domain::qos {
using DomainParticipantQos = dds::core::Qos;
}
namespace dds::topic::qos {
using TopicQos = dds::core::Qos;
}
namespace dds::pub::qos {
using PublisherQos = dds::core::Qos;
using DataWriterQos = dds::core::Qos;
}
namespace dds::sub::qos {
using SubscriberQos = dds::core::Qos;
using DataReaderQos = dds::core::Qos;
}
