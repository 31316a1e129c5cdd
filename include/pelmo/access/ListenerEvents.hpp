#pragma once

#include "pelmo/access/ConnectState.hpp"
#include "pelmo/dds/core/status/Status.hpp"

// What the DDS listeners of readers, writers and topics do, once for every topic type: the
// listener templates only forward here with the registered type name of their type.
namespace pelmo::access::listenerEvents {

void readerListenerCreated(ConnectState& connectState);
void readerListenerDestroyed(ConnectState& connectState);
void writerListenerCreated(ConnectState& connectState);
void writerListenerDestroyed(ConnectState& connectState);

void requestedDeadlineMissed();
void requestedIncompatibleQos(const char* typeName, const dds::core::status::RequestedIncompatibleQosStatus& status);
void sampleRejected(const dds::core::status::SampleRejectedStatus& status);
void livelinessChanged(const char* typeName, const dds::core::status::LivelinessChangedStatus& status);
void subscriptionMatched(IConnectUpdate& connectUpdate, const char* typeName,
                         const dds::core::status::SubscriptionMatchedStatus& status);
void sampleLost();

void offeredDeadlineMissed();
void offeredIncompatibleQos(const char* typeName, const dds::core::status::OfferedIncompatibleQosStatus& status);
void livelinessLost();
void publicationMatched(IConnectUpdate& connectUpdate, const dds::core::status::PublicationMatchedStatus& status);

void inconsistentTopic(const char* typeName, const dds::core::status::InconsistentTopicStatus& status);

}  // namespace pelmo::access::listenerEvents
