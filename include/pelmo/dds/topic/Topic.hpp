#pragma once

#include <pelmo/dds/core/Null.hpp>
#include <pelmo/dds/core/Qos.hpp>
#include <pelmo/dds/core/status/Status.hpp>
#include <pelmo/dds/detail/EntityCores.hpp>
#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/topic/TopicListener.hpp>
#include <pelmo/dds/topic/TopicTraits.hpp>
#include <pelmo/dds/topic/TopicTypeName.hpp>

#include <memory>
#include <string>

namespace dds::topic {

// A shared handle on one topic of type T (TopicTraits<T> ties T to its C type). The C
// topic is deleted by close() or with the last handle.
template <typename T>
class Topic {
public:
    Topic(const dds::core::null_type&) {}
    Topic(const dds::domain::DomainParticipant& participant, const std::string& name,
          const qos::TopicQos& qos = qos::TopicQos(), TopicListener<T>* listener = nullptr,
          const dds::core::status::StatusMask& mask = dds::core::status::StatusMask::all())
        : core_(detail::makeCore<detail::TopicCore>(participant.core(), listener))
    {
        core_->open(TopicTraits<T>::descriptor(), name, qos, mask);
    }
    explicit Topic(std::shared_ptr<detail::TopicCore> core) : core_(std::move(core)) {}

    bool is_nil() const { return core_ == nullptr; }
    const std::string& name() const { return core_->name(); }
    // As the C core registered it, which is TopicTraits<T>::typeName.
    const std::string& type_name() const { return core_->typeName(); }
    dds::domain::DomainParticipant domain_participant() const
    {
        return dds::domain::DomainParticipant(core_->participant().handle());
    }
    void close() { core_->close(); }

    const std::shared_ptr<detail::TopicCore>& core() const { return core_; }

private:
    std::shared_ptr<detail::TopicCore> core_;
};

}  // namespace dds::topic
