#include "pelmo/access/TopicPoolRead.hpp"

#include "pelmo/utils/Logger.hpp"

#include <algorithm>

namespace pelmo::access {

namespace log = pelmo::utils::log;

namespace {

// Readers end outside the pool's mutex: their end waits for a delivery in progress, and its
// callback may use this pool, closing its readers too.
void destroyReaders(TopicPool& pool, std::recursive_mutex& mutex)
{
    std::vector<std::shared_ptr<ReaderBase>> closed;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        closed = pool.detachReaders();
    }
}

}  // namespace

TopicPoolRead::TopicPoolRead(Participant& participant, const IQosStrategyPtr& qosStrategy,
                             const ITopicStrategyPtr& topicStrategy, DispatcherPtr dispatcher, bool keepsHanded)
    : m_topicPool(participant.domainParticipantWeak(), qosStrategy, topicStrategy),
      m_dispatcher(std::move(dispatcher)),
      m_keepsHanded(keepsHanded)
{
    PELMO_TRACE();
}

TopicPoolRead::~TopicPoolRead()
{
    PELMO_TRACE();
    try {
        unloadReaders();
    } catch (const std::exception& e) {
        log::error() << "TopicPoolRead: unloading the readers failed: " << e.what();
    }
    destroyReaders(m_topicPool, m_mutex);
}

void TopicPoolRead::createTopicRead(const TopicKind& kind, ReaderBase::ErasedCallback func,
                                    ReaderBase::ErasedCallback funcDispose)
{
    const char* typeName = kind.type->typeName;
    PELMO_TRACE() << typeName;
    const char* const caller = "TopicPoolRead::createTopicRead";
    std::string topicName;
    std::shared_ptr<TopicBase> topic;
    QosPattern pattern;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        topicName = m_topicPool.topicNameOf(typeName);
        topic = m_topicPool.topicOf(kind);
        if (!TopicPool::isFreeFor(topic.get(), &ITopic::hasReader, caller, "Reader", topicName)) {
            return;
        }
        pattern = m_topicPool.qosPattern(typeName);
    }
    // Made outside the pool's mutex: attaching to the dispatcher waits for a delivery in
    // progress, whose callback may use this pool. Should another thread have put a reader on
    // the topic meanwhile, this one ends after the lock below is released.
    auto reader = kind.makeReader(m_dispatcher, topic, pattern, std::move(func), std::move(funcDispose), m_keepsHanded);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (TopicPool::isFreeFor(topic.get(), &ITopic::hasReader, caller, "Reader", topicName)) {
        m_connectStates.push_back(reader->connectStatePtr());
        topic->setReaderBase(std::move(reader));
    }
}

bool TopicPoolRead::hasReaders()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_topicPool.hasReaders();
}

// Unloaded before any goes: where a wait for another session's dispatcher is refused
// (DispatcherWait), all stay whole, delivering nothing, for the session's cleanup to end.
void TopicPoolRead::closeReaders()
{
    unloadReaders();
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_connectStates.clear();
    }
    destroyReaders(m_topicPool, m_mutex);
}

void TopicPoolRead::unloadReaders()
{
    const std::vector<std::shared_ptr<ReaderBase>> readers = readersNow();
    // All first: an unload that is refused leaves none of them delivering.
    for (const auto& reader : readers) {
        reader->endDeliveries();
    }
    for (const auto& reader : readers) {
        reader->unload();
    }
}

TopicPoolRead::Backlog TopicPoolRead::backlog()
{
    const std::vector<std::shared_ptr<ReaderBase>> readers = readersNow();
    // The matches first: a writer's end reaches its reader's cache before its reader counts
    // it unmatched, so what a reader seen unmatched holds is in its cache by now.
    Backlog backlog;
    for (const auto& reader : readers) {
        if (reader->connectState().isConnected()) {
            backlog.matchedTopics.push_back(reader->connectState().name());
        }
        if (reader->isCuttingWriters()) {
            backlog.cuttingTopics.push_back(reader->connectState().name());
        }
    }
    for (const auto& reader : readers) {
        if (reader->hasUndelivered()) {
            backlog.isUndelivered = true;
            break;
        }
    }
    return backlog;
}

// Outside the mutex: what they deliver reaches the program, which may use this pool.
bool TopicPoolRead::deliverHeld()
{
    bool holdsMore = false;
    for (const auto& reader : readersNow()) {
        holdsMore = reader->deliverHeld() || holdsMore;
    }
    return holdsMore;
}

void TopicPoolRead::endWithRemovals()
{
    for (const auto& reader : readersNow()) {
        reader->endWithRemovals();
    }
}

uint64_t TopicPoolRead::matchChanges()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    uint64_t changes = 0;
    for (const ConnectStatePtr& state : m_connectStates) {
        changes += state->changes();
    }
    return changes;
}

// A writer matches the reader of its own topic alone: each is looked up once, where it matches.
std::vector<TopicPoolRead::MatchedWriter> TopicPoolRead::matchedWritersWithKeys()
{
    std::vector<MatchedWriter> writers;
    for (const auto& reader : readersNow()) {
        const std::vector<MatchedWriter> ofReader = reader->matchedWritersWithKeys();
        writers.insert(writers.end(), ofReader.begin(), ofReader.end());
    }
    std::sort(writers.begin(), writers.end(),
              [](const MatchedWriter& a, const MatchedWriter& b) { return a.handle < b.handle; });
    writers.erase(std::unique(writers.begin(), writers.end(),
                              [](const MatchedWriter& a, const MatchedWriter& b) { return a.handle == b.handle; }),
                  writers.end());
    return writers;
}

// Each reader cuts off those of the writers matched to it: the readers that cut writers off
// are those their data came through. A handle that no reader matches any more goes to the
// readers matched to a writer of its key: a writer found again matches the reader it matched
// before, whose cache may still hold data it sent under the old handle.
bool TopicPoolRead::cutWriters(const std::vector<MatchedWriter>& writers)
{
    bool isNew = false;
    std::vector<MatchedWriter> ofReader;
    for (const auto& reader : readersNow()) {
        ofReader.clear();
        const std::vector<dds_instance_handle_t> matched = reader->matchedWriters();
        const auto isMatched = [&](const MatchedWriter& writer) {
            return std::find(matched.begin(), matched.end(), writer.handle) != matched.end();
        };
        for (const MatchedWriter& writer : writers) {
            if (isMatched(writer)) {
                ofReader.push_back(writer);
            }
        }
        const std::size_t matchedCount = ofReader.size();
        for (const MatchedWriter& writer : writers) {
            const bool isKeyMatched =
                isKnown(writer.key) && std::any_of(ofReader.begin(), ofReader.begin() + matchedCount,
                                                   [&](const MatchedWriter& cut) { return cut.key == writer.key; });
            if (isKeyMatched && !isMatched(writer)) {
                ofReader.push_back(writer);
            }
        }
        isNew = (!ofReader.empty() && reader->cutWriters(ofReader)) || isNew;
    }
    return isNew;
}

void TopicPoolRead::letWritersThrough()
{
    for (const auto& reader : readersNow()) {
        reader->letWritersThrough();
    }
}

std::vector<std::shared_ptr<ReaderBase>> TopicPoolRead::readersNow()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_topicPool.readers();
}

void TopicPoolRead::endDeliveries()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const auto& reader : m_topicPool.readers()) {
        reader->endDeliveries();
    }
}

}  // namespace pelmo::access
