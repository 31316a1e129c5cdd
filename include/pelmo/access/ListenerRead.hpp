/*
 * Adapts the typed reader callbacks of the DDS layer to the untyped functions in listenerEvents,
 * so that their handling is written once and not per topic type. The connection state is shared:
 * the listener holds it from construction to destruction, gives it to the created and destroyed
 * hooks, and passes it on when a match is reported. The other callbacks leave the state alone and
 * forward at most the status and the type name.
 */
#pragma once

#include "pelmo/access/ConnectState.hpp"
#include "pelmo/access/ListenerEvents.hpp"
#include "pelmo/dds/sub/DataReaderListener.hpp"
#include "pelmo/dds/topic/TopicTraits.hpp"

#include <utility>

namespace pelmo::access {

// Keeps a reader's connection state in step with its matched writers and logs the reader's
// DDS status events. Delivers no data: samples go through the reader's read condition.
template <typename T>
class ListenerRead : public dds::sub::DataReaderListener<T> {
public:
    explicit ListenerRead(ConnectStatePtr connectState) : m_connectUpdate(std::move(connectState))
    {
        // Goes through the member because the move has left the parameter empty. The state must
        // not be null: it is dereferenced here and again in the destructor.
        listenerEvents::readerListenerCreated(*m_connectUpdate);
    }
    ListenerRead(const ListenerRead&) = delete;
    ListenerRead& operator=(const ListenerRead&) = delete;
    ~ListenerRead() override { listenerEvents::readerListenerDestroyed(*m_connectUpdate); }

    void on_requested_deadline_missed(dds::sub::DataReader<T>&,
                                      const dds::core::status::RequestedDeadlineMissedStatus&) override
    {
        listenerEvents::requestedDeadlineMissed();
    }
    void on_requested_incompatible_qos(dds::sub::DataReader<T>&,
                                       const dds::core::status::RequestedIncompatibleQosStatus& status) override
    {
        listenerEvents::requestedIncompatibleQos(typeName(), status);
    }
    void on_sample_rejected(dds::sub::DataReader<T>&, const dds::core::status::SampleRejectedStatus& status) override
    {
        listenerEvents::sampleRejected(status);
    }
    void on_liveliness_changed(dds::sub::DataReader<T>&,
                               const dds::core::status::LivelinessChangedStatus& status) override
    {
        listenerEvents::livelinessChanged(typeName(), status);
    }
    void on_data_available(dds::sub::DataReader<T>&) override {}
    void on_subscription_matched(dds::sub::DataReader<T>&,
                                 const dds::core::status::SubscriptionMatchedStatus& status) override
    {
        // Passed as IConnectUpdate, so the handler can set the state but not query it through that
        // interface.
        listenerEvents::subscriptionMatched(*m_connectUpdate, typeName(), status);
    }
    void on_sample_lost(dds::sub::DataReader<T>&, const dds::core::status::SampleLostStatus&) override
    {
        listenerEvents::sampleLost();
    }

private:
    static const char* typeName() { return dds::topic::TopicTraits<T>::typeName; }

    ConnectStatePtr m_connectUpdate;
};

}  // namespace pelmo::access
