/*
 * Forwards a topic's inconsistent-topic callback to the untyped handler in listenerEvents,
 * replacing the topic object with the type's registered name; the listener adds no state of its
 * own, so instances are interchangeable.
 */
#pragma once

#include "pelmo/access/ListenerEvents.hpp"
#include "pelmo/dds/topic/TopicListener.hpp"
#include "pelmo/dds/topic/TopicTraits.hpp"

namespace pelmo::access {

// Logs the inconsistent-topic events of a topic.
template <typename T>
class ListenerTopic : public dds::topic::TopicListener<T> {
public:
    ListenerTopic() = default;
    ListenerTopic(const ListenerTopic&) = delete;
    ListenerTopic& operator=(const ListenerTopic&) = delete;

    void on_inconsistent_topic(dds::topic::Topic<T>&, const dds::core::status::InconsistentTopicStatus& status) override
    {
        listenerEvents::inconsistentTopic(dds::topic::TopicTraits<T>::typeName, status);
    }
};

}  // namespace pelmo::access
