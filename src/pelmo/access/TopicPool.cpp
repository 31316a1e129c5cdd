/*
 * Finds or creates the topic that belongs to a type, for the read and write pools built on it. A
 * type name becomes a topic name through the topic strategy, the topic is made with the QoS
 * pattern chosen for the type, and later calls are answered from maps keyed by type name, topic
 * name and type. The participant is held weakly, so the pool does not prolong a session; topicOf
 * throws once it has gone. The mutex is recursive because methods holding it call one another.
 */
#include "pelmo/access/TopicPool.hpp"

#include "pelmo/access/TopicStrategies.hpp"
#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/string.hpp"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace pelmo::access {

namespace {

struct TopicNameParts {
    std::string stripped;
    std::string module;
    std::string topic;
};

// "VendorData::M_Auth::IClient::ReportAuthStatus" gives "M_Auth::IClient" and "ReportAuthStatus".
TopicNameParts splitTypeName(std::string typeName)
{
    pelmo::utils::string::removePrefixIf(typeName, "VendorData::");
    const auto pos = typeName.rfind("::");
    // Without a separator the whole name serves as the topic: "VendorData::Status" gives "Status",
    // "no-module" and "Status".
    if (pos == std::string::npos || typeName.size() < 2) {
        return {typeName, "no-module", typeName};
    }
    return {typeName, typeName.substr(0, pos), typeName.substr(pos + 2)};
}

}  // namespace

TopicPool::TopicPool(std::weak_ptr<dds::domain::DomainParticipant> domainParticipant,
                     const IQosStrategyPtr& qosStrategy, const ITopicStrategyPtr& topicStrategy)
    : m_domainParticipant(std::move(domainParticipant)), m_qosStrategy(qosStrategy), m_topicStrategy(topicStrategy)
{
    PELMO_TRACE();
}

QosPattern TopicPool::qosPattern(const std::string& typeName)
{
    return m_qosStrategy->selectQosPattern(typeName);
}

bool TopicPool::hasTopic(const std::string& topicName)
{
    PELMO_TRACE() << "topicName" << "==" << topicName;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_name2topic.count(topicName) != 0;
}

ITopicPtr TopicPool::getTopic(const std::string& topicName)
{
    PELMO_TRACE() << "topicName" << "==" << topicName;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!hasTopic(topicName)) {
        return nullptr;
    }
    return m_name2topic.at(topicName);
}

std::string TopicPool::topicNameOf(const std::string& typeName)
{
    // Every write and every reader lookup asks for the name, and the strategies build regular
    // expressions; a type's topic name is fixed once its topic exists, so it is worked out once.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto known = m_typeName2topicName.find(typeName);
    if (known != m_typeName2topicName.end()) {
        return known->second;
    }
    PELMO_TRACE() << "className" << "==" << typeName;
    const std::string topicName = m_topicStrategy->get(typeName);
    PELMO_TRACE() << "topicName" << "==" << topicName;
    // The mapped name is what gets cached and what topicOf uses as the key in m_name2topic.
    const std::string topicNameSafe = TopicStrategyMapChars().get(topicName);
    PELMO_TRACE() << "topicNameSafe" << "==" << topicNameSafe;
    m_typeName2topicName.emplace(typeName, topicNameSafe);
    return topicNameSafe;
}

void TopicPool::checkSessionAlive(const char* typeName)
{
    if (m_domainParticipant.expired()) {
        refuseEndedSession(typeName);
    }
}

// Leaves by exception on every path, which topicOf relies on when it dereferences the participant
// afterwards. The topic name can still be worked out, since that needs no participant.
void TopicPool::refuseEndedSession(const char* typeName)
{
    const std::string text =
        "TopicPool: the session of this endpoint has ended; topic " + topicNameOf(typeName) + " cannot be used any more";
    pelmo::utils::log::error() << text;
    throw std::runtime_error(text);
}

std::shared_ptr<TopicBase> TopicPool::topicOf(const TopicKind& kind)
{
    const char* typeName = kind.type->typeName;
    // Every removal and reader creation comes here: an endpoint kept after its session ended
    // must not reach the participant the session took with it.
    const std::shared_ptr<dds::domain::DomainParticipant> participant = m_domainParticipant.lock();
    if (!participant) {
        refuseEndedSession(typeName);
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const auto known = m_topicOfType.find(kind.type);
        if (known != m_topicOfType.end()) {
            return known->second;
        }
    }
    const std::string name = topicNameOf(typeName);
    if (!hasTopic(name)) {
        const TopicNameParts parts = splitTypeName(typeName);
        QosPattern pattern = m_qosStrategy->selectQosPattern(parts.stripped);
        auto topic = kind.makeTopic(*participant, name, parts.module, parts.topic, pattern.qosTopic());
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // makeTopic ran without the pool's lock, so another thread may have added the name
        // meanwhile. emplace then keeps the existing entry, and getTopic below fetches that one.
        m_name2topic.emplace(name, std::move(topic));
    }
    auto topic = std::dynamic_pointer_cast<TopicBase>(getTopic(name));
    // Two types whose names map to one topic name: the second one gets no topic.
    if (topic == nullptr || std::strcmp(topic->typeName(), typeName) != 0) {
        // Nothing is remembered for the refused type, so a later call repeats the check; callers
        // must handle the null.
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Stored after the check above, so the quick lookup by type can skip it.
    m_topicOfType.emplace(kind.type, topic);
    return topic;
}

// The answer holds for as long as the caller keeps its own lock, which is why
// TopicPoolRead::createTopicRead asks again after making its reader unlocked.
bool TopicPool::isFreeFor(ITopic* topic, bool (ITopic::*hasEndpoint)(), const std::string& caller,
                          const std::string& endpoint, const std::string& topicName)
{
    if (topic == nullptr) {
        pelmo::utils::log::error() << caller + ": no topic in topic pool.";
        return false;
    }
    if ((topic->*hasEndpoint)()) {
        pelmo::utils::log::error() << caller + ": " + endpoint + " (" << topicName << ") already exists.";
        return false;
    }
    return true;
}

// Stops at the first topic for which visit returns true; an empty pool gives false.
bool TopicPool::anyTopic(const std::function<bool(ITopic& topic)>& visit)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const auto& entry : m_name2topic) {
        ITopicPtr topic = entry.second;  // kept while it is worked on
        if (visit(*topic)) {
            return true;
        }
    }
    return false;
}

bool TopicPool::hasReaders()
{
    PELMO_TRACE();
    const bool has = anyTopic([](ITopic& topic) { return topic.hasReader(); });
    pelmo::utils::log::trace() << (has ? "TopicPool::hasReaders(): returning true"
                                       : "TopicPool::hasReaders(): returning false");
    return has;
}

void TopicPool::forEachHaving(bool (ITopic::*has)(), void (ITopic::*action)())
{
    anyTopic([&](ITopic& topic) {
        if ((topic.*has)()) {
            (topic.*action)();
        }
        // False keeps the walk going, so the action reaches every topic that passes has.
        return false;
    });
}

// collect decides whether topics keep their readers (readerBase) or give them up (detachReader).
// Null results are left out: three topics, one of them without a reader, give two entries.
std::vector<std::shared_ptr<ReaderBase>> TopicPool::collectReaders(
    std::shared_ptr<ReaderBase> (TopicBase::*collect)())
{
    std::vector<std::shared_ptr<ReaderBase>> readers;
    anyTopic([&](ITopic& topic) {
        if (auto* typed = dynamic_cast<TopicBase*>(&topic)) {
            if (auto reader = (typed->*collect)()) {
                readers.push_back(std::move(reader));
            }
        }
        return false;
    });
    return readers;
}

// The returned vector may hold the last references, so dropping it can end the readers;
// TopicPoolRead does that after releasing its mutex. A reader delivering on this thread is missing
// from it, as its release is deferred.
std::vector<std::shared_ptr<ReaderBase>> TopicPool::detachReaders()
{
    PELMO_TRACE();
    return collectReaders(&TopicBase::detachReader);
}

std::vector<std::shared_ptr<ReaderBase>> TopicPool::readers()
{
    PELMO_TRACE();
    return collectReaders(&TopicBase::readerBase);
}

void TopicPool::closeWriters()
{
    PELMO_TRACE();
    forEachHaving(&ITopic::hasWriter, &ITopic::closeWriter);
}

}  // namespace pelmo::access
