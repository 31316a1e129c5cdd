#pragma once

#include "pelmo/access/IQosStrategy.hpp"
#include "pelmo/access/ITopicStrategy.hpp"
#include "pelmo/access/Participant.hpp"
#include "pelmo/access/TopicPoolWrite.hpp"
#include "pelmo/idls/vendor/ActorInfo.hpp"

namespace pelmo::actors {

// A session's one writer of the actor-information topic. It sits in the default partition
// under the topic's simple name, whatever the service names of the session's actors are, so
// that every session of the domain reads every announcement.
class ActorInfoWriter {
public:
    // Creates the topic and its DDS writer at once, so that readers match before any actor
    // is announced.
    explicit ActorInfoWriter(access::Participant& participant);
    ~ActorInfoWriter();
    ActorInfoWriter(const ActorInfoWriter&) = delete;
    ActorInfoWriter& operator=(const ActorInfoWriter&) = delete;

    // Publishes the whole record, matched reader or not.
    void write(const pelmo_intern::ActorInfo& actorInfo);
    // Disposes and unregisters the instance of the record's actor id; a record this writer
    // never wrote is logged as an error and changes nothing.
    void dispose(const pelmo_intern::ActorInfo& actorInfo);
    // Closes the writer at the session's end, leaving its linger for the last withdrawals to
    // `closes`; what it still announces goes with the session's participant. A write or
    // disposal after it throws the ended session's refusal.
    void end(dds::detail::WriterCloses& closes);

private:
    access::IQosStrategyPtr m_qosStrategy;
    access::ITopicStrategyPtr m_topicStrategy;
    access::TopicPoolWrite m_topicPoolWrite;
};

}  // namespace pelmo::actors
