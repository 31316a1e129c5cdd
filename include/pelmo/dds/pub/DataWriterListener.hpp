#pragma once

#include <pelmo/dds/core/status/Status.hpp>
#include <pelmo/dds/detail/EntityCores.hpp>

namespace dds::pub {

template <typename T>
class DataWriter;

// Override what is needed; the default bodies do nothing. The callbacks run on the C
// core's threads, also inside the writer's creation (local matches) and deletion (local
// unmatches), when the writer handle passed is nil. The listener must outlive the writer's
// C entity. Exceptions thrown by a callback are swallowed: they cannot cross the C core.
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
