#include "pelmo/actors/ActorInfoWriter.hpp"

#include "pelmo/access/QosStrategyRm.hpp"
#include "pelmo/access/TopicStrategies.hpp"
#include "pelmo/utils/Logger.hpp"

#include <memory>

namespace pelmo::actors {

ActorInfoWriter::ActorInfoWriter(access::Participant& participant)
    : m_qosStrategy(std::make_shared<access::QosStrategyRm>(std::vector<std::string>{""}, false)),
      m_topicStrategy(std::make_shared<access::TopicStrategySimple>()),
      m_topicPoolWrite(participant, m_qosStrategy, m_topicStrategy)
{
    PELMO_TRACE();
    // the pool keeps the writer; creating it here lets readers match before the first actor
    m_topicPoolWrite.writer<pelmo_intern::ActorInfo>();
}

ActorInfoWriter::~ActorInfoWriter()
{
    PELMO_TRACE();
}

void ActorInfoWriter::write(const pelmo_intern::ActorInfo& actorInfo)
{
    PELMO_TRACE() << "actorInfo" << "==" << actorInfo;
    m_topicPoolWrite.writeUnconnectedOk(actorInfo);
}

void ActorInfoWriter::dispose(const pelmo_intern::ActorInfo& actorInfo)
{
    PELMO_TRACE() << "actorInfo" << "==" << actorInfo;
    m_topicPoolWrite.dispose(actorInfo);
}

void ActorInfoWriter::end(dds::detail::WriterCloses& closes)
{
    PELMO_TRACE();
    m_topicPoolWrite.endSends(true, closes);
}

}  // namespace pelmo::actors
