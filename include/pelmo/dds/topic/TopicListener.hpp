#pragma once

#include <pelmo/dds/core/status/Status.hpp>
#include <pelmo/dds/detail/EntityCores.hpp>

namespace dds::topic {

template <typename T>
class Topic;

// Override what is needed; the default bodies do nothing. The listener must outlive its
// topic's C entity (close() or the last handle). Exceptions thrown by a callback are
// swallowed: they cannot cross the C core's listener thread.
template <typename T>
class TopicListener : public detail::TopicListenerSink {
public:
    virtual void on_inconsistent_topic(Topic<T>& /*topic*/, const dds::core::status::InconsistentTopicStatus& /*status*/) {}

private:
    void inconsistentTopic(const std::shared_ptr<detail::TopicCore>& core,
                           const dds::core::status::InconsistentTopicStatus& status) final
    {
        Topic<T> topic(core);
        on_inconsistent_topic(topic, status);
    }
};

template <typename T>
using NoOpTopicListener = TopicListener<T>;

}  // namespace dds::topic
