#pragma once

#include "pelmo/access/ConnectState.hpp"
#include "pelmo/access/Dispatcher.hpp"
#include "pelmo/access/IQosStrategy.hpp"
#include "pelmo/access/ITopicStrategy.hpp"
#include "pelmo/access/Participant.hpp"
#include "pelmo/access/Reader.hpp"
#include "pelmo/access/TopicKind.hpp"
#include "pelmo/access/TopicPool.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pelmo::access {

// The readers of one endpoint, delivered on the session's dispatcher thread.
class TopicPoolRead {
public:
    // `keepsHanded`: its readers keep what they handed the program alive, for endWithRemovals().
    TopicPoolRead(Participant& participant, const IQosStrategyPtr& qosStrategy,
                  const ITopicStrategyPtr& topicStrategy, DispatcherPtr dispatcher, bool keepsHanded = false);
    TopicPoolRead(const TopicPoolRead&) = delete;
    TopicPoolRead& operator=(const TopicPoolRead&) = delete;
    ~TopicPoolRead();

    // Creates the reader of T: func receives the samples with data, funcDispose the
    // removals; either may be empty. A second reader of one type is refused with an error.
    template <typename T>
    void createTopicRead(std::function<void(const T&)> func, std::function<void(const T&)> funcDispose)
    {
        createTopicRead(topicKind<T>(), Reader<T>::erase(std::move(func)), Reader<T>::erase(std::move(funcDispose)));
    }

    // The same for callbacks that take the sample (of the kind's type) as `const void*`.
    void createTopicRead(const TopicKind& kind, ReaderBase::ErasedCallback func,
                         ReaderBase::ErasedCallback funcDispose);

    bool hasReaders();
    void closeReaders();
    void unloadReaders();
    // ReaderBase::endDeliveries() of every reader.
    void endDeliveries();

    // What the readers still owe the program of what their writers sent.
    struct Backlog {
        // The topics of the readers that still have a matched writer.
        std::vector<std::string> matchedTopics;
        // The topics of the readers that cut writers off (ReaderBase::cutWriters).
        std::vector<std::string> cuttingTopics;
        // Whether a reader holds samples, or is delivering some (ReaderBase::hasUndelivered).
        bool isUndelivered = false;
    };
    // Throws what ReaderBase::hasUndelivered throws.
    Backlog backlog();
    // ReaderBase::deliverHeld() and endWithRemovals() of every reader, on the dispatcher thread.
    // deliverHeld() says whether a reader holds more after its take.
    bool deliverHeld();
    void endWithRemovals();
    // The sum of the readers' ConnectState::changes(), from any thread: the writers matched to
    // them may have changed since a look that saw another sum.
    uint64_t matchChanges();
    using MatchedWriter = ReaderBase::MatchedWriter;
    // The writers the core has matched to the readers, each once, sorted by handle, with the
    // keys asked of the reader each is matched to; throws what ReaderBase::matchedWriters throws.
    std::vector<MatchedWriter> matchedWritersWithKeys();
    // ReaderBase::cutWriters() and letWritersThrough() of every reader; cutWriters() gives each
    // the writers matched to it, says whether a reader cuts off a writer it had not cut off yet,
    // and throws what ReaderBase::matchedWriters throws.
    bool cutWriters(const std::vector<MatchedWriter>& writers);
    void letWritersThrough();

    TopicPool& topicPool() { return m_topicPool; }

private:
    // A copy of the reader list, to be used outside the mutex.
    std::vector<std::shared_ptr<ReaderBase>> readersNow();

    std::recursive_mutex m_mutex;
    TopicPool m_topicPool;
    // The readers' connection states, as they were made, for matchChanges() at every refresh of
    // a multiplexed endpoint without copying the reader list; under m_mutex.
    std::vector<ConnectStatePtr> m_connectStates;
    DispatcherPtr m_dispatcher;
    const bool m_keepsHanded;
};

}  // namespace pelmo::access
