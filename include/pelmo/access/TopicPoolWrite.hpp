#pragma once

#include "pelmo/access/IQosStrategy.hpp"
#include "pelmo/access/ITopicStrategy.hpp"
#include "pelmo/access/Participant.hpp"
#include "pelmo/access/PrintedSample.hpp"
#include "pelmo/access/TopicPool.hpp"
#include "pelmo/access/Writer.hpp"

#include <memory>
#include <mutex>

namespace pelmo::access {

// The writers of one endpoint: topic and writer of a type are created on its first use.
class TopicPoolWrite {
public:
    TopicPoolWrite(Participant& participant, const IQosStrategyPtr& qosStrategy,
                   const ITopicStrategyPtr& topicStrategy);
    TopicPoolWrite(const TopicPoolWrite&) = delete;
    TopicPoolWrite& operator=(const TopicPoolWrite&) = delete;
    ~TopicPoolWrite();

    // Writes the sample; says so at level info when no reader is matched.
    template <typename T>
    void write(const T& sample)
    {
        writeIntern(sample, false);
    }

    // Writes the sample; nobody being matched is expected here (late-join state).
    template <typename T>
    void writeUnconnectedOk(const T& sample)
    {
        writeIntern(sample, true);
    }

    // Disposes and unregisters the sample's instance; one this pool's writer never wrote is
    // logged as an error and nothing is sent.
    template <typename T>
    void dispose(const T& sample)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (auto writer = this->writer<T>()) {
            writer->dispose(sample);
        } else {
            noWriterToDispose();
        }
    }

    // The writer of T, created on first use; empty when it cannot be had.
    template <typename T>
    std::shared_ptr<Writer<T>> writer()
    {
        return std::static_pointer_cast<Writer<T>>(writerOf(dds::topic::TopicTraits<T>::typeName, &topicOf<T>, &makeWriter<T>));
    }

    void closeWriters();

    TopicPool& topicPool() { return m_topicPool; }

private:
    using TopicGetter = std::shared_ptr<TopicBase> (*)(TopicPool& pool);
    using WriterMaker = std::shared_ptr<WriterBase> (*)(const std::shared_ptr<TopicBase>& topic, QosPattern& pattern);

    template <typename T>
    static std::shared_ptr<TopicBase> topicOf(TopicPool& pool)
    {
        return pool.topic<T>();
    }

    template <typename T>
    static std::shared_ptr<WriterBase> makeWriter(const std::shared_ptr<TopicBase>& topic, QosPattern& pattern)
    {
        return std::make_shared<Writer<T>>(std::static_pointer_cast<Topic<T>>(topic), pattern.qosWrite(),
                                           pattern.qosPub());
    }

    template <typename T>
    void writeIntern(const T& sample, bool isOkUnconnected)
    {
        writing(dds::topic::TopicTraits<T>::typeName, printed(sample));
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (auto writer = this->writer<T>()) {
            writer->send(sample, isOkUnconnected);
        } else {
            noWriterToWrite();
        }
    }

    std::shared_ptr<WriterBase> writerOf(const char* typeName, TopicGetter topicOf, WriterMaker makeWriter);
    void createTopicWriteIf(const char* typeName, TopicGetter topicOf, WriterMaker makeWriter);
    void createTopicWrite(const char* typeName, TopicGetter topicOf, WriterMaker makeWriter);
    static void writing(const char* typeName, const PrintedSample& sample);
    static void noWriterToWrite();
    static void noWriterToDispose();

    std::recursive_mutex m_mutex;
    TopicPool m_topicPool;
};

}  // namespace pelmo::access
