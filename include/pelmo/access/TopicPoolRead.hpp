#pragma once

#include "pelmo/access/Dispatcher.hpp"
#include "pelmo/access/IQosStrategy.hpp"
#include "pelmo/access/ITopicStrategy.hpp"
#include "pelmo/access/Participant.hpp"
#include "pelmo/access/Reader.hpp"
#include "pelmo/access/TopicPool.hpp"

#include <functional>
#include <memory>
#include <mutex>

namespace pelmo::access {

// The readers of one endpoint, delivered on the session's dispatcher thread.
class TopicPoolRead {
public:
    TopicPoolRead(Participant& participant, const IQosStrategyPtr& qosStrategy,
                  const ITopicStrategyPtr& topicStrategy, DispatcherPtr dispatcher);
    TopicPoolRead(const TopicPoolRead&) = delete;
    TopicPoolRead& operator=(const TopicPoolRead&) = delete;
    ~TopicPoolRead();

    // Creates the reader of T: func receives the samples with data, funcDispose the
    // removals; either may be empty. A second reader of one type is refused with an error.
    template <typename T>
    void createTopicRead(std::function<void(const T&)> func, std::function<void(const T&)> funcDispose)
    {
        createReader(dds::topic::TopicTraits<T>::typeName, &topicOf<T>,
                     [&](const std::shared_ptr<TopicBase>& topic, QosPattern& pattern) -> std::shared_ptr<ReaderBase> {
                         return std::make_shared<Reader<T>>(m_dispatcher, std::static_pointer_cast<Topic<T>>(topic),
                                                            pattern.qosRead(), pattern.qosSub(), std::move(func),
                                                            std::move(funcDispose));
                     });
    }

    bool hasReaders();
    void closeReaders();
    void unloadReaders();

    TopicPool& topicPool() { return m_topicPool; }

private:
    using TopicGetter = std::shared_ptr<TopicBase> (*)(TopicPool& pool);
    using ReaderMaker = std::function<std::shared_ptr<ReaderBase>(const std::shared_ptr<TopicBase>&, QosPattern&)>;

    template <typename T>
    static std::shared_ptr<TopicBase> topicOf(TopicPool& pool)
    {
        return pool.topic<T>();
    }

    void createReader(const char* typeName, TopicGetter topicOf, const ReaderMaker& makeReader);

    std::recursive_mutex m_mutex;
    TopicPool m_topicPool;
    DispatcherPtr m_dispatcher;
};

}  // namespace pelmo::access
