/*
 * Holds one DDS topic together with at most one reader and one writer for it. The constructor
 * opens the topic with a listener attached; the pools then put endpoints in through setReaderBase
 * and setWriterBase and take them out again when closing. One recursive mutex guards both
 * pointers, and m_liveWriter mirrors the writer as a raw atomic pointer. Readers are handed out as
 * shared pointers, so that waiting for a delivery can happen after the mutex is released.
 */
#include "pelmo/access/TopicBase.hpp"

#include "pelmo/access/ListenerSinks.hpp"
#include "pelmo/access/ReaderBase.hpp"
#include "pelmo/access/WriterBase.hpp"
#include "pelmo/dds/core/Exception.hpp"
#include "pelmo/dds/detail/InListener.hpp"
#include "pelmo/utils/Logger.hpp"

#include <stdexcept>

namespace pelmo::access {

namespace log = pelmo::utils::log;

// m_topicCore has to be declared after the members that createTopicCore reads (participant, type,
// name and listener), since members are initialised in declaration order.
TopicBase::TopicBase(dds::domain::DomainParticipant& domainParticipant, const dds::topic::TypeSupport& type,
                     const std::string& topicName, const std::string& topicNameModule,
                     const std::string& topicNameTopic, const dds::topic::qos::TopicQos& topicQos)
    : m_domainParticipant(domainParticipant),
      m_type(type),
      m_topicName(topicName),
      m_topicNameModule(topicNameModule),
      m_topicNameTopic(topicNameTopic),
      m_listener(std::make_shared<TopicEventsSink>(type.typeName)),
      m_topicCore(createTopicCore(topicQos))
{
    log::info() << "Created topic: " << m_topicName;
}

// Writer and reader go before the DDS topic.
TopicBase::~TopicBase()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_writer.reset();
    m_reader.reset();
}

std::shared_ptr<dds::detail::TopicCore> TopicBase::createTopicCore(const dds::topic::qos::TopicQos& topicQos)
{
    try {
        auto core = dds::detail::makeCore<dds::detail::TopicCore>(m_domainParticipant.core(), m_listener.get());
        // The listener is handed over before open, so it is in place by the time the topic can
        // raise its first event.
        core->keepListener(m_listener);
        core->open(m_type.descriptor(), m_topicName, topicQos, dds::core::status::StatusMask::all());
        return core;
    } catch (const std::exception& e) {
        const auto* refusal = dynamic_cast<const dds::core::Exception*>(&e);
        if ((refusal != nullptr && refusal->code() == DDS_RETCODE_ALREADY_DELETED) ||
            dds::detail::isRefusalInListener(e)) {
            // The participant has begun to end: an end's refusal, which the caller turns into
            // that end's own, not a fault. Or a creation that the layer refuses inside a
            // listener callback, which the program learns of as it is.
            log::debug() << "construction Topic " << m_topicName << " refused: " << e.what();
            // Rethrown unchanged, so that TopicPoolWrite::refusingEnded can still catch the DDS
            // exception and read its code; the runtime_error below carries the text alone.
            throw;
        }
        log::fatal() << "construction Topic " << m_topicName << " failed: " << e.what();
        throw std::runtime_error(e.what());
    }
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
    PELMO_TRACE() << m_type.typeName;
    // Unloaded outside the topic's mutex: that waits for a delivery in progress.
    if (auto reader = readerBase()) {
        reader->unload();
    }
}

void TopicBase::closeReader()
{
    log::debug() << "closeReader (" << m_type.typeName << ")";
    detachReader();
}

// Moves the reader out, so the topic counts as free at once and the caller decides where the
// reader ends. Called from that reader's own callback, it returns null instead: ending the reader
// here would wait for the delivery this very thread is running, so its release is put off until
// afterwards.
std::shared_ptr<ReaderBase> TopicBase::detachReader()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::shared_ptr<ReaderBase> reader = std::move(m_reader);
    if (reader != nullptr && reader->isDeliveringOnThisThread()) {
        reader->unload();
        reader->releaseAfterDelivery(reader);
        return nullptr;
    }
    return reader;
}

void TopicBase::closeWriter()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    log::debug() << "closeWriter (" << m_type.typeName << ")";
    // Cleared first, so m_liveWriter does not point at a writer that the reset has destroyed.
    m_liveWriter.store(nullptr, std::memory_order_release);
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
    // Taken before the move, which leaves writer empty.
    m_liveWriter.store(writer.get(), std::memory_order_release);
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
