/*
 * Adapts the typed writer callbacks of the DDS layer to the untyped functions in listenerEvents.
 * The listener shares ownership of one connection state for its whole life, and only creation,
 * destruction and a reported match hand that state on. The DataWriter argument is ignored
 * throughout, so the handlers work from the status alone.
 */
#pragma once

#include "pelmo/access/ConnectState.hpp"
#include "pelmo/access/ListenerEvents.hpp"
#include "pelmo/dds/pub/DataWriterListener.hpp"
#include "pelmo/dds/topic/TopicTraits.hpp"

#include <utility>

namespace pelmo::access {

// Keeps a writer's connection state in step with its matched readers and logs the writer's
// DDS status events.
template <typename T>
class ListenerWrite : public dds::pub::DataWriterListener<T> {
public:
    explicit ListenerWrite(ConnectStatePtr connectState) : m_connectUpdate(std::move(connectState))
    {
        listenerEvents::writerListenerCreated(*m_connectUpdate);
    }
    ListenerWrite(const ListenerWrite&) = delete;
    ListenerWrite& operator=(const ListenerWrite&) = delete;
    // The body runs before m_connectUpdate is released, so the state is still alive here even if
    // this listener holds the last reference to it.
    ~ListenerWrite() override { listenerEvents::writerListenerDestroyed(*m_connectUpdate); }

    void on_offered_deadline_missed(dds::pub::DataWriter<T>&,
                                    const dds::core::status::OfferedDeadlineMissedStatus&) override
    {
        listenerEvents::offeredDeadlineMissed();
    }
    void on_offered_incompatible_qos(dds::pub::DataWriter<T>&,
                                     const dds::core::status::OfferedIncompatibleQosStatus& status) override
    {
        listenerEvents::offeredIncompatibleQos(dds::topic::TopicTraits<T>::typeName, status);
    }
    void on_liveliness_lost(dds::pub::DataWriter<T>&, const dds::core::status::LivelinessLostStatus&) override
    {
        listenerEvents::livelinessLost();
    }
    void on_publication_matched(dds::pub::DataWriter<T>&,
                                const dds::core::status::PublicationMatchedStatus& status) override
    {
        // Needs no type name, unlike the reader's counterpart.
        listenerEvents::publicationMatched(*m_connectUpdate, status);
    }

private:
    ConnectStatePtr m_connectUpdate;
};

}  // namespace pelmo::access
