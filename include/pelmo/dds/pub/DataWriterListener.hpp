#pragma once

#include <pelmo/dds/core/status/Status.hpp>
#include <pelmo/dds/detail/EntityCores.hpp>

namespace dds::pub {

template <typename T>
class DataWriter;

// Override what is needed; the default bodies do nothing. The callbacks run on the C core's
// threads, or inside the call of this process that caused the event: the creation or deletion
// of a matched reader runs on_publication_matched. Inside the writer's own creation and
// deletion the writer handle passed refers to a writer that is not open: its calls throw
// dds::core::Exception (DDS_RETCODE_ALREADY_DELETED) and its close() does nothing. Exceptions
// thrown by a callback are swallowed: they cannot cross the C core. A callback may call what a
// DataReaderListener's may, and the same calls are refused (see there); inside
// on_liveliness_lost, every call of its own writer is refused too.
//
// The listener must outlive the writer's end, as a reader's listener (see there): once its
// close() or the end of the program's last handle of it has returned, no callback of it runs.
template <typename T>
class DataWriterListener : public detail::WriterListenerSink {
public:
    virtual void on_offered_deadline_missed(DataWriter<T>& /*writer*/,
                                            const dds::core::status::OfferedDeadlineMissedStatus& /*status*/) {}
    virtual void on_offered_incompatible_qos(DataWriter<T>& /*writer*/,
                                             const dds::core::status::OfferedIncompatibleQosStatus& /*status*/) {}
    virtual void on_liveliness_lost(DataWriter<T>& /*writer*/, const dds::core::status::LivelinessLostStatus& /*status*/) {}
    virtual void on_publication_matched(DataWriter<T>& /*writer*/,
                                        const dds::core::status::PublicationMatchedStatus& /*status*/) {}

private:
    void offeredDeadlineMissed(const std::shared_ptr<detail::WriterCore>& core,
                               const dds::core::status::OfferedDeadlineMissedStatus& status) final
    {
        DataWriter<T> writer(core);
        on_offered_deadline_missed(writer, status);
    }
    void offeredIncompatibleQos(const std::shared_ptr<detail::WriterCore>& core,
                                const dds::core::status::OfferedIncompatibleQosStatus& status) final
    {
        DataWriter<T> writer(core);
        on_offered_incompatible_qos(writer, status);
    }
    void livelinessLost(const std::shared_ptr<detail::WriterCore>& core,
                        const dds::core::status::LivelinessLostStatus& status) final
    {
        DataWriter<T> writer(core);
        on_liveliness_lost(writer, status);
    }
    void publicationMatched(const std::shared_ptr<detail::WriterCore>& core,
                            const dds::core::status::PublicationMatchedStatus& status) final
    {
        DataWriter<T> writer(core);
        on_publication_matched(writer, status);
    }
};

template <typename T>
using NoOpDataWriterListener = DataWriterListener<T>;

}  // namespace dds::pub
