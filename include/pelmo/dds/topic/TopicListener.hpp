#pragma once

#include <pelmo/dds/core/status/Status.hpp>
#include <pelmo/dds/detail/EntityCores.hpp>

namespace dds::topic {

template <typename T>
class Topic;

// Override what is needed; the default bodies do nothing. Exceptions thrown by a callback are
// swallowed: they cannot cross the C core's listener thread. A callback may call what a
// DataReaderListener's may, and the same calls are refused (see there). The listener must
// outlive the topic's end, as a reader's listener (see there): once its close() or the end of
// the program's last handle of it has returned, no callback of it runs.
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
