#pragma once

#include <pelmo/dds/core/status/Status.hpp>
#include <pelmo/dds/detail/EntityCores.hpp>

namespace dds::topic {

template <typename T>
class Topic;

// Override what is needed; the default bodies do nothing. Exceptions thrown by a callback are
// swallowed: they cannot cross the C core's listener thread. A callback may call what a
// DataReaderListener's may, and the same calls are refused (see there). The listener must
// outlive its topic: keep it until the topic's close() has returned, after which no callback
// of it runs; dropping the last handle while a callback runs on another thread deletes the
// topic only once that callback has returned.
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
