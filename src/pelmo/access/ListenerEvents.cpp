#include "pelmo/access/ListenerEvents.hpp"
#include "pelmo/access/ListenerSinks.hpp"

#include "pelmo/access/PolicyName.hpp"
#include "pelmo/utils/Logger.hpp"

#include <ios>

namespace pelmo::access::listenerEvents {

namespace log = pelmo::utils::log;

namespace {

// A partner in another partition never matches; DDS reports that as an incompatible
// partition policy, which is no fault.
constexpr dds::core::policy::QosPolicyId partitionPolicyId = 10;

template <typename Status>
void incompatibleQos(const char* what, const char* typeName, const Status& status)
{
    if (status.last_policy_id() == partitionPolicyId) {
        return;
    }
    log::warn() << what << static_cast<unsigned int>(status.last_policy_id()) << "): "
                << policyName(status.last_policy_id()) << ", " << typeName << ", count=" << status.total_count()
                << "(" << std::showpos << status.total_count_change() << ")";
}

void matched(IConnectUpdate& connectUpdate, int32_t currentCount)
{
    if (currentCount > 0) {
        connectUpdate.setIsConnected();
    } else {
        connectUpdate.setIsNotConnected();
    }
}

// The module and topic names of a listener's connection state, as its trace lines carry them.
struct TracedNames {
    const char* moduleLabel;
    const char* topicLabel;
    ConnectState& connectState;
};

log::LineBuilder& operator<<(log::LineBuilder& line, const TracedNames& names)
{
    return line << names.moduleLabel << "==" << names.connectState.nameModule() << names.topicLabel << "=="
                << names.connectState.nameTopic();
}

}  // namespace

void readerListenerCreated(ConnectState& connectState)
{
    PELMO_TRACE() << TracedNames{"connectState->nameModule()", "connectState->nameTopic()", connectState};
}

void readerListenerDestroyed(ConnectState& connectState)
{
    PELMO_TRACE() << TracedNames{"connectState->nameModule()", "connectState->nameTopic()", connectState};
}

void writerListenerCreated(ConnectState& connectState)
{
    PELMO_TRACE() << TracedNames{"m_connectUpdate->nameModule()", "m_connectUpdate->nameTopic()", connectState};
}

void writerListenerDestroyed(ConnectState& connectState)
{
    PELMO_TRACE() << TracedNames{"m_connectUpdate->nameModule()", "m_connectUpdate->nameTopic()", connectState};
}

void requestedDeadlineMissed()
{
    log::warn() << "on_requested_deadline_missed";
}

void requestedIncompatibleQos(const char* typeName, const dds::core::status::RequestedIncompatibleQosStatus& status)
{
    incompatibleQos("Reader: Incompatible QoS requested: (", typeName, status);
}

void sampleRejected(const dds::core::status::SampleRejectedStatus& status)
{
    const auto reason = status.last_reason();
    if (reason == dds::core::status::SampleRejectedState::not_rejected()) {
        return;
    }
    log::warn() << "on_sample_rejected " << reason;
}

void livelinessChanged(const char* typeName, const dds::core::status::LivelinessChangedStatus& status)
{
    log::debug() << "liveliness changed: " << typeName << ", " << status.alive_count() << "/"
                 << status.not_alive_count();
}

void subscriptionMatched(IConnectUpdate& connectUpdate, const char* typeName,
                         const dds::core::status::SubscriptionMatchedStatus& status)
{
    log::debug() << "Subscription matched: " << typeName << ", " << status.current_count();
    matched(connectUpdate, status.current_count());
}

void sampleLost()
{
    log::warn() << "on_sample_lost";
}

void offeredDeadlineMissed()
{
    log::warn() << "on_offered_deadline_missed";
}

void offeredIncompatibleQos(const char* typeName, const dds::core::status::OfferedIncompatibleQosStatus& status)
{
    incompatibleQos("Writer: Incompatible QoS offered: (", typeName, status);
}

void livelinessLost()
{
    log::warn() << "liveliness lost";
}

void publicationMatched(IConnectUpdate& connectUpdate, const dds::core::status::PublicationMatchedStatus& status)
{
    log::debug() << "Publication matched: " << "status.current_count()" << "==" << status.current_count();
    matched(connectUpdate, status.current_count());
}

void inconsistentTopic(const char* typeName, const dds::core::status::InconsistentTopicStatus& status)
{
    log::warn() << "Inconsistent Topic: " << typeName << ", count=" << status.total_count() << "("
                << std::showpos << status.total_count_change() << ")";
}

}  // namespace pelmo::access::listenerEvents

namespace pelmo::access {

ReaderEventsSink::ReaderEventsSink(ConnectStatePtr connectState, const char* typeName)
    : m_connectUpdate(std::move(connectState)), m_typeName(typeName)
{
    listenerEvents::readerListenerCreated(*m_connectUpdate);
}

ReaderEventsSink::~ReaderEventsSink()
{
    listenerEvents::readerListenerDestroyed(*m_connectUpdate);
}

void ReaderEventsSink::requestedDeadlineMissed(const CorePtr&, const dds::core::status::RequestedDeadlineMissedStatus&)
{
    listenerEvents::requestedDeadlineMissed();
}

void ReaderEventsSink::requestedIncompatibleQos(const CorePtr&,
                                                const dds::core::status::RequestedIncompatibleQosStatus& status)
{
    listenerEvents::requestedIncompatibleQos(m_typeName, status);
}

void ReaderEventsSink::sampleRejected(const CorePtr&, const dds::core::status::SampleRejectedStatus& status)
{
    listenerEvents::sampleRejected(status);
}

void ReaderEventsSink::livelinessChanged(const CorePtr&, const dds::core::status::LivelinessChangedStatus& status)
{
    listenerEvents::livelinessChanged(m_typeName, status);
}

void ReaderEventsSink::subscriptionMatched(const CorePtr&, const dds::core::status::SubscriptionMatchedStatus& status)
{
    listenerEvents::subscriptionMatched(*m_connectUpdate, m_typeName, status);
}

void ReaderEventsSink::sampleLost(const CorePtr&, const dds::core::status::SampleLostStatus&)
{
    listenerEvents::sampleLost();
}

WriterEventsSink::WriterEventsSink(ConnectStatePtr connectState, const char* typeName)
    : m_connectUpdate(std::move(connectState)), m_typeName(typeName)
{
    listenerEvents::writerListenerCreated(*m_connectUpdate);
}

WriterEventsSink::~WriterEventsSink()
{
    listenerEvents::writerListenerDestroyed(*m_connectUpdate);
}

void WriterEventsSink::offeredDeadlineMissed(const CorePtr&, const dds::core::status::OfferedDeadlineMissedStatus&)
{
    listenerEvents::offeredDeadlineMissed();
}

void WriterEventsSink::offeredIncompatibleQos(const CorePtr&,
                                              const dds::core::status::OfferedIncompatibleQosStatus& status)
{
    listenerEvents::offeredIncompatibleQos(m_typeName, status);
}

void WriterEventsSink::livelinessLost(const CorePtr&, const dds::core::status::LivelinessLostStatus&)
{
    listenerEvents::livelinessLost();
}

void WriterEventsSink::publicationMatched(const CorePtr&, const dds::core::status::PublicationMatchedStatus& status)
{
    listenerEvents::publicationMatched(*m_connectUpdate, status);
}

void TopicEventsSink::inconsistentTopic(const std::shared_ptr<dds::detail::TopicCore>&,
                                        const dds::core::status::InconsistentTopicStatus& status)
{
    listenerEvents::inconsistentTopic(m_typeName, status);
}

}  // namespace pelmo::access
