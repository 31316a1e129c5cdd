#include "pelmo/actors/ActorInfoDbCaretaker.hpp"

#include "pelmo/access/QosStrategyRm.hpp"
#include "pelmo/access/TopicStrategies.hpp"
#include "pelmo/utils/Logger.hpp"

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace pelmo::actors {

namespace {

// Far more announcing sessions than a station runs: the bound only keeps the gone ones from
// piling up.
constexpr std::size_t maxKnownWriters = 4096;

}  // namespace

ActorInfoDbCaretaker::ActorInfoDbCaretaker(ActorInfoDb& db)
    : m_db(db),
      m_qosStrategy(std::make_shared<access::QosStrategyRm>(std::vector<std::string>{""}, false)),
      m_topicStrategy(std::make_shared<access::TopicStrategySimple>())
{
    PELMO_TRACE();
}

ActorInfoDbCaretaker::~ActorInfoDbCaretaker()
{
    PELMO_TRACE();
    m_topicPoolRead.reset();
}

void ActorInfoDbCaretaker::init(access::Participant& participant,
                                std::shared_ptr<access::Dispatcher> dispatcher)
{
    m_domainId = participant.domain();
    utils::log::info() << "Init ActorInfoDbCaretaker on domain: " << m_domainId << " ...";
    m_topicPoolRead = std::make_unique<access::TopicPoolRead>(participant, m_qosStrategy,
                                                              m_topicStrategy, std::move(dispatcher));
    m_topicPoolRead->createTopicRead<pelmo_intern::ActorInfo>(
        [this](const pelmo_intern::ActorInfo& actorInfo) { onWrite_actorInfo(actorInfo); },
        [this](const pelmo_intern::ActorInfo& actorInfo) { onDispose_actorInfo(actorInfo); });
}

void ActorInfoDbCaretaker::close()
{
    PELMO_TRACE();
    // Closes on several threads at once take turns: one destroys the pool, the next finds it
    // gone. Destroying the pool takes its reader off the dispatcher before the reader goes,
    // which waits for its handlers; none of them closes.
    std::lock_guard<std::mutex> lock(m_closeMutex);
    m_topicPoolRead.reset();
}

void ActorInfoDbCaretaker::deliverHeld()
{
    std::unique_lock<std::mutex> lock(m_closeMutex, std::try_to_lock);
    if (lock.owns_lock() && m_topicPoolRead) {
        m_topicPoolRead->deliverHeld();
    }
}

bool ActorInfoDbCaretaker::isHolding()
{
    std::unique_lock<std::mutex> lock(m_closeMutex, std::try_to_lock);
    try {
        return lock.owns_lock() && m_topicPoolRead && m_topicPoolRead->backlog().isUndelivered;
    } catch (const std::exception&) {
        // The reader has been deleted: it holds nothing any more.
        return false;
    }
}

void ActorInfoDbCaretaker::onWrite_actorInfo(const pelmo_intern::ActorInfo& actorInfo)
{
    PELMO_TRACE();
    m_db.updateActorInfo(actorInfo, m_domainId, announcingParticipant());
}

access::ParticipantKey ActorInfoDbCaretaker::announcingParticipant()
{
    const dds_instance_handle_t writer = access::ReaderBase::deliveredSampleWriter();
    if (writer == DDS_HANDLE_NIL) {
        return {};
    }
    const auto known = m_participants.find(writer);
    if (known != m_participants.end()) {
        return known->second;
    }
    const access::ParticipantKey participant = access::ReaderBase::participantOfDeliveredSampleWriter();
    if (!access::isKnown(participant)) {
        return participant;
    }
    if (m_participants.size() >= maxKnownWriters) {
        m_participants.clear();
    }
    m_participants.emplace(writer, participant);
    return participant;
}

void ActorInfoDbCaretaker::onDispose_actorInfo(const pelmo_intern::ActorInfo& actorInfo)
{
    PELMO_TRACE();
    m_db.removeActorInfo(actorInfo, m_domainId);
}

}  // namespace pelmo::actors
