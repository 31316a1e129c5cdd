#pragma once

#include "pelmo/access/ConnectState.hpp"
#include "pelmo/dds/core/Qos.hpp"
#include "pelmo/dds/detail/EntityCores.hpp"
#include "pelmo/dds/topic/TypeSupport.hpp"

#include <memory>

namespace pelmo::access {

class TopicBase;
class WriterEventsSink;

// One DDS writer of a topic, whatever its type (the topic's TypeSupport converts its
// samples), in a publisher of its own that carries the pool's partition. Writer<T> only
// gives the calls their type.
class WriterBase {
public:
    WriterBase(const WriterBase&) = delete;
    WriterBase& operator=(const WriterBase&) = delete;
    virtual ~WriterBase();

    IConnectCheck& connectState() { return *m_connectState; }
    const std::shared_ptr<dds::detail::WriterCore>& writerCore() const { return m_writer; }

    // Writes whether or not a reader is matched; without one, and unless the caller accepts
    // that, says so at level info. `sample` is a value of the topic's type.
    void sendValue(const void* sample, bool isOkUnconnected);
    // Disposes and unregisters the sample's instance; an instance this writer never wrote
    // (or has removed already) is logged as an error and nothing is sent.
    void disposeValue(const void* sample);

protected:
    WriterBase(TopicBase& topic, const dds::pub::qos::DataWriterQos& dataWriterQos,
               const dds::pub::qos::PublisherQos& pubQos);

private:
    const dds::topic::TypeSupport& m_type;
    std::shared_ptr<dds::detail::TopicListenerSink> m_topicListener;
    ConnectStatePtr m_connectState;
    // Released only after the DDS writer, which calls it.
    std::shared_ptr<WriterEventsSink> m_listener;
    std::shared_ptr<dds::detail::WriterCore> m_writer;
};

}  // namespace pelmo::access
