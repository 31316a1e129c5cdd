#pragma once

#include "pelmo/access/ListenerWrite.hpp"
#include "pelmo/access/Topic.hpp"
#include "pelmo/access/WriterBase.hpp"
#include "pelmo/dds/pub/DataWriter.hpp"
#include "pelmo/dds/pub/Publisher.hpp"
#include "pelmo/utils/Logger.hpp"

#include <memory>

namespace pelmo::access {

// One DDS writer of T, in a publisher of its own that carries the pool's partition.
template <typename T>
class Writer : public WriterBase {
public:
    Writer(std::shared_ptr<Topic<T>> topic, dds::pub::qos::DataWriterQos dataWriterQos,
           dds::pub::qos::PublisherQos pubQos)
        : WriterBase(*topic), m_writer(dataWriter(*topic, dataWriterQos, pubQos, makeListener()))
    {
        PELMO_TRACE();
    }

    ~Writer() override
    {
        PELMO_TRACE();
        m_writer.close();
    }

    // Writes whether or not a reader is matched; without one, and unless the caller accepts
    // that, says so at level info.
    void send(const T& sample, bool isOkUnconnected)
    {
        sending(printed(sample), isOkUnconnected);
        m_writer.write(sample);
    }

    // Disposes and unregisters the sample's instance; an instance this writer never wrote
    // (or has removed already) is logged as an error and nothing is sent.
    void dispose(const T& sample)
    {
        disposing(printed(sample));
        const auto handle = m_writer.lookup_instance(sample);
        if (handle.is_nil()) {
            unknownInstance(printed(sample));
            return;
        }
        m_writer.dispose_instance(handle);
        m_writer.unregister_instance(handle);
    }

    dds::pub::DataWriter<T>& ddsWriter() { return m_writer; }

private:
    ListenerWrite<T>* makeListener()
    {
        auto listener = std::make_shared<ListenerWrite<T>>(connectStatePtr());
        setListener(listener);
        return listener.get();
    }

    static dds::pub::DataWriter<T> dataWriter(Topic<T>& topic, const dds::pub::qos::DataWriterQos& dataWriterQos,
                                              const dds::pub::qos::PublisherQos& pubQos, ListenerWrite<T>* listener)
    {
        PELMO_TRACE();
        dds::pub::Publisher publisher(topic.domainParticipant(), pubQos, nullptr, dds::core::status::StatusMask::none());
        return dds::pub::DataWriter<T>(publisher, topic.ddsTopic(), dataWriterQos, listener,
                                       dds::core::status::StatusMask::all());
    }

    dds::pub::DataWriter<T> m_writer;
};

}  // namespace pelmo::access
