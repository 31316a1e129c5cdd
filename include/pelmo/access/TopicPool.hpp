#pragma once

#include "pelmo/access/IQosStrategy.hpp"
#include "pelmo/access/ITopic.hpp"
#include "pelmo/access/ITopicStrategy.hpp"
#include "pelmo/access/QosPattern.hpp"
#include "pelmo/access/Topic.hpp"
#include "pelmo/access/TopicKind.hpp"
#include "pelmo/dds/domain/DomainParticipant.hpp"
#include "pelmo/dds/topic/TopicTraits.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pelmo::access {

// The topics of one endpoint over one participant, by DDS topic name, created on first use
// under the pool's naming and QoS strategies and kept until the pool ends. Not locked across
// calls: every caller holds the outer mutex of its read or write pool.
class TopicPool {
public:
    TopicPool(std::weak_ptr<dds::domain::DomainParticipant> domainParticipant, const IQosStrategyPtr& qosStrategy,
              const ITopicStrategyPtr& topicStrategy);
    TopicPool(const TopicPool&) = delete;
    TopicPool& operator=(const TopicPool&) = delete;

    QosPattern qosPattern(const std::string& typeName);
    bool hasTopic(const std::string& topicName);
    ITopicPtr getTopic(const std::string& topicName);

    bool hasReaders();
    // The readers of the topics, taken off them or shared: ending or unloading a reader
    // waits for its delivery in progress, so callers do that outside their own locks.
    std::vector<std::shared_ptr<ReaderBase>> detachReaders();
    std::vector<std::shared_ptr<ReaderBase>> readers();
    // Closes the writers of the topics; the next send of each type makes its writer again.
    // It takes no write pool's mutex, nor does a topic's own closeWriter: while sends of the
    // write pool over this pool may run on other threads, close them through
    // TopicPoolWrite::closeWriters, which holds that mutex.
    void closeWriters();

    // The pool's topic of T, created on first use; empty when another type holds its name.
    template <typename T>
    std::shared_ptr<Topic<T>> topic()
    {
        return std::static_pointer_cast<Topic<T>>(topicOf(topicKind<T>()));
    }

    template <typename T>
    std::string getTopicName()
    {
        return topicNameOf(dds::topic::TopicTraits<T>::typeName);
    }

    // Throws std::runtime_error, logged at error, once the session of this endpoint has ended
    // and taken its participant with it: the topic of `typeName` cannot be used any more.
    void checkSessionAlive(const char* typeName);
    bool hasSessionEnded() const { return m_domainParticipant.expired(); }
    // The refusal that checkSessionAlive throws.
    [[noreturn]] void refuseEndedSession(const char* typeName);

    // The type-erased steps behind the templates above.
    std::string topicNameOf(const std::string& typeName);
    std::shared_ptr<TopicBase> topicOf(const TopicKind& kind);
    // Whether a new reader or writer may go on the topic; says at level error why not (no
    // topic, or one there already), naming the calling operation and the endpoint kind.
    static bool isFreeFor(ITopic* topic, bool (ITopic::*hasEndpoint)(), const std::string& caller,
                          const std::string& endpoint, const std::string& topicName);

private:
    // Visits the topics in name order under the map's lock until `visit` says true.
    bool anyTopic(const std::function<bool(ITopic& topic)>& visit);
    void forEachHaving(bool (ITopic::*has)(), void (ITopic::*action)());
    std::vector<std::shared_ptr<ReaderBase>> collectReaders(std::shared_ptr<ReaderBase> (TopicBase::*collect)());

    std::weak_ptr<dds::domain::DomainParticipant> m_domainParticipant;
    IQosStrategyPtr m_qosStrategy;
    ITopicStrategyPtr m_topicStrategy;
    std::recursive_mutex m_mutex;
    std::map<std::string, ITopicPtr> m_name2topic;
    std::map<std::string, std::string> m_typeName2topicName;
    // Every write asks for its topic: once found, by the type's table alone.
    std::map<const dds::topic::TypeSupport*, std::shared_ptr<TopicBase>> m_topicOfType;
};

}  // namespace pelmo::access
