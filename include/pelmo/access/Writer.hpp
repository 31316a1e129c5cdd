/*
 * Passes typed samples to WriterBase as untyped pointers; the constructor's Topic<T> ties T to the
 * topic whose type support reads them.
 */
#pragma once

#include "pelmo/access/Topic.hpp"
#include "pelmo/access/WriterBase.hpp"
#include "pelmo/dds/pub/DataWriter.hpp"

#include <memory>

namespace pelmo::access {

// The writer of T: WriterBase with calls that take a T.
template <typename T>
class Writer : public WriterBase {
public:
    // `topic` must not be null: it is dereferenced for the base, and Writer itself stores no share
    // of it.
    Writer(std::shared_ptr<Topic<T>> topic, dds::pub::qos::DataWriterQos dataWriterQos,
           dds::pub::qos::PublisherQos pubQos)
        : WriterBase(*topic, dataWriterQos, pubQos)
    {
    }

    void send(const T& sample, bool isOkUnconnected) { sendValue(&sample, isOkUnconnected); }
    void dispose(const T& sample) { disposeValue(&sample); }

    // Each call builds a new handle from the existing core.
    dds::pub::DataWriter<T> ddsWriter() const { return dds::pub::DataWriter<T>(writerCore()); }
};

}  // namespace pelmo::access
