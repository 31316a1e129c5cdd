#pragma once

#include "pelmo/access/Dispatcher.hpp"
#include "pelmo/access/IQosStrategy.hpp"
#include "pelmo/access/ITopicStrategy.hpp"
#include "pelmo/access/Participant.hpp"
#include "pelmo/access/ParticipantKey.hpp"
#include "pelmo/access/TopicPoolRead.hpp"
#include "pelmo/actors/ActorInfoDb.hpp"
#include "pelmo/idls/vendor/ActorInfo.hpp"

#include <dds/dds.h>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace pelmo::actors {

// Keeps a session's registry in step with the actor-information topic: its reader runs on
// the session's dispatcher thread and turns every sample into an entry or a removal.
class ActorInfoDbCaretaker {
public:
    explicit ActorInfoDbCaretaker(ActorInfoDb& db);
    ~ActorInfoDbCaretaker();
    ActorInfoDbCaretaker(const ActorInfoDbCaretaker&) = delete;
    ActorInfoDbCaretaker& operator=(const ActorInfoDbCaretaker&) = delete;

    // Creates the reader; announcements flow in once the dispatcher runs, the ones already
    // alive in the domain first. A second call replaces the reader.
    void init(access::Participant& participant, std::shared_ptr<access::Dispatcher> dispatcher);
    // Drops the reader; afterwards the registry no longer changes. Harmless when repeated, on
    // several threads at once too.
    void close();
    // On the dispatcher thread, between two passes: one take of what the reader holds. Does
    // nothing while a close is in progress, which waits for the dispatcher.
    void deliverHeld();
    // Whether the reader holds announcements that the registry has not taken in yet, from any
    // thread; false while a close is in progress.
    bool isHolding();

    // The reader's callbacks; every entry carries the participant's domain.
    void onWrite_actorInfo(const pelmo_intern::ActorInfo& actorInfo);
    void onDispose_actorInfo(const pelmo_intern::ActorInfo& actorInfo);
    // The participant of the writer of the announcement being delivered, all zero if unknown.
    access::ParticipantKey announcingParticipant();

private:
    ActorInfoDb& m_db;
    access::IQosStrategyPtr m_qosStrategy;
    access::ITopicStrategyPtr m_topicStrategy;
    std::unique_ptr<access::TopicPoolRead> m_topicPoolRead;
    std::mutex m_closeMutex;
    int m_domainId = -1;
    // The participants of the announcing writers looked up so far, on the dispatcher thread:
    // the core finds one by walking the reader's matches. Emptied when it grows past a bound.
    std::unordered_map<dds_instance_handle_t, access::ParticipantKey> m_participants;
};

}  // namespace pelmo::actors
