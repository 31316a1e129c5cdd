#include "pelmo/access/WriterBase.hpp"

#include "pelmo/access/TopicBase.hpp"
#include "pelmo/utils/Logger.hpp"

namespace pelmo::access {

namespace log = pelmo::utils::log;

WriterBase::WriterBase(TopicBase& topic)
    : m_topicListener(topic.listener()),
      m_typeName(topic.typeName()),
      m_connectState(std::make_shared<ConnectState>(topic.topicName(), topic.topicNameModule(), topic.topicNameTopic()))
{
}

WriterBase::~WriterBase() = default;

void WriterBase::sending(const PrintedSample& sample, bool isOkUnconnected)
{
    log::debug() << "send: " << "sample" << "==" << sample;
    const bool connected = m_connectState->isConnected();
    if (!isOkUnconnected && !connected) {
        log::info() << "Writer not connected while sending (" << m_typeName << ").";
    }
}

void WriterBase::disposing(const PrintedSample& sample)
{
    PELMO_TRACE();
    log::debug() << "dispose: " << "sample" << "==" << sample;
}

void WriterBase::unknownInstance(const PrintedSample& sample)
{
    log::error() << "Tried to remove object \"" << sample << "\", which does not exist in dds.";
}

}  // namespace pelmo::access
