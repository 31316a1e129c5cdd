#include "pelmo/access/TopicBase.hpp"

#include "pelmo/access/ReaderBase.hpp"
#include "pelmo/access/WriterBase.hpp"
#include "pelmo/utils/Logger.hpp"

#include <stdexcept>

namespace pelmo::access {

namespace log = pelmo::utils::log;

TopicBase::TopicBase(dds::domain::DomainParticipant& domainParticipant, const char* typeName,
                     const std::string& topicName, const std::string& topicNameModule,
                     const std::string& topicNameTopic, std::shared_ptr<dds::detail::TopicListenerSink> listener)
    : m_domainParticipant(domainParticipant),
      m_typeName(typeName),
      m_topicName(topicName),
      m_topicNameModule(topicNameModule),
      m_topicNameTopic(topicNameTopic),
      m_listener(std::move(listener))
{
}

TopicBase::~TopicBase() = default;

void TopicBase::created() const
{
    log::info() << "Created topic: " << m_topicName;
}

void TopicBase::creationFailed(const std::exception& e) const
{
    log::fatal() << "construction Topic " << m_topicName << " failed: " << e.what();
    throw std::runtime_error(e.what());
}

void TopicBase::releaseEndpoints()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_writer.reset();
    m_reader.reset();
}

std::string TopicBase::topicName()
{
    return m_topicName;
}

bool TopicBase::hasReader()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_reader != nullptr;
}

bool TopicBase::hasWriter()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_writer != nullptr;
}

void TopicBase::unloadReader()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    PELMO_TRACE() << m_typeName;
    if (hasReader()) {
        m_reader->unload();
    }
}

void TopicBase::closeReader()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    log::debug() << "closeReader (" << m_typeName << ")";
    if (!hasReader()) {
        return;
    }
    if (m_reader->isDeliveringOnThisThread()) {
        // Closed from inside its own callback: it takes no further sample and ends once the
        // delivery that runs the callback has returned.
        m_reader->unload();
        std::shared_ptr<ReaderBase> reader = std::move(m_reader);
        reader->releaseAfterDelivery(reader);
        return;
    }
    m_reader.reset();
}

void TopicBase::closeWriter()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    log::debug() << "closeWriter (" << m_typeName << ")";
    if (hasWriter()) {
        m_writer.reset();
    }
}

void TopicBase::setReaderBase(std::shared_ptr<ReaderBase> reader)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_reader = std::move(reader);
}

void TopicBase::setWriterBase(std::shared_ptr<WriterBase> writer)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_writer = std::move(writer);
}

std::shared_ptr<ReaderBase> TopicBase::readerBase()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_reader;
}

std::shared_ptr<WriterBase> TopicBase::writerBase()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_writer;
}

}  // namespace pelmo::access
