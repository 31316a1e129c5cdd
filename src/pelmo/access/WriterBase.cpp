#include "pelmo/access/WriterBase.hpp"

#include "pelmo/access/ListenerSinks.hpp"
#include "pelmo/access/PrintedSample.hpp"
#include "pelmo/access/TopicBase.hpp"
#include "pelmo/dds/pub/Publisher.hpp"
#include "pelmo/utils/Logger.hpp"

namespace pelmo::access {

namespace log = pelmo::utils::log;

WriterBase::WriterBase(TopicBase& topic, const dds::pub::qos::DataWriterQos& dataWriterQos,
                       const dds::pub::qos::PublisherQos& pubQos)
    : m_type(topic.typeSupport()),
      m_topicListener(topic.listener()),
      m_connectState(std::make_shared<ConnectState>(topic.topicName(), topic.topicNameModule(), topic.topicNameTopic())),
      m_listener(std::make_shared<WriterEventsSink>(m_connectState, m_type.typeName))
{
    PELMO_TRACE();
    dds::pub::Publisher publisher(topic.domainParticipant(), pubQos, nullptr, dds::core::status::StatusMask::none());
    m_writer = dds::detail::makeCore<dds::detail::WriterCore>(publisher.core(), topic.topicCore(), m_listener.get());
    m_writer->keepListener(m_listener);
    m_writer->open(dataWriterQos, dds::core::status::StatusMask::all());
}

WriterBase::~WriterBase()
{
    PELMO_TRACE();
    // As a reader's (see ~ReaderBase).
    if (!dds::detail::isInListener()) {
        m_writer->close();
    }
}

void WriterBase::sendValue(const void* sample, bool isOkUnconnected)
{
    log::debug() << "send: " << "sample" << "==" << PrintedSample{sample, m_type.print};
    if (!isOkUnconnected && !m_connectState->isConnected()) {
        log::info() << "Writer not connected while sending (" << m_type.typeName << ").";
    }
    m_writer->writeValue(m_type, sample);
}

void WriterBase::disposeValue(const void* sample)
{
    PELMO_TRACE();
    const PrintedSample printed{sample, m_type.print};
    log::debug() << "dispose: " << "sample" << "==" << printed;
    if (!m_writer->removeValue(m_type, sample)) {
        log::error() << "Tried to remove object \"" << printed << "\", which does not exist in dds.";
    }
}

}  // namespace pelmo::access
