#pragma once

#include "AccessTestTypes.hpp"
#include "EndsFirst.hpp"
#include "LogLines.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "pelmo/access/Dispatcher.hpp"
#include "pelmo/access/Participant.hpp"
#include "pelmo/access/QosStrategyRm.hpp"
#include "pelmo/access/TopicPoolRead.hpp"
#include "pelmo/access/TopicPoolWrite.hpp"
#include "pelmo/access/TopicStrategies.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace access_test {

// What a reader's callbacks received, in order: "data <id> <val>" or "removed <id>", or
// "removed <id> <val>" for a removal whose value counts.
class Received {
public:
    template <typename T>
    std::function<void(const T&)> data()
    {
        return [this](const T& s) { add("data " + std::to_string(s.id) + " " + std::to_string(s.val)); };
    }
    template <typename T>
    std::function<void(const T&)> removed()
    {
        return [this](const T& s) { add("removed " + std::to_string(s.id)); };
    }
    template <typename T>
    std::function<void(const T&)> removedWithValue()
    {
        return [this](const T& s) { add("removed " + std::to_string(s.id) + " " + std::to_string(s.val)); };
    }
    void add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
    }
    std::vector<std::string> events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::size_t size() const { return events().size(); }
    bool waitForSize(std::size_t n) const
    {
        return pelmo::test::waitUntil([&] { return size() >= n; });
    }
    bool waitFor(const std::string& event) const
    {
        return pelmo::test::waitUntil([&] {
            const auto events = this->events();
            return std::find(events.begin(), events.end(), event) != events.end();
        });
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
};

inline pelmo::access::IQosStrategyPtr qosIn(const std::string& partition)
{
    return std::make_shared<pelmo::access::QosStrategyRm>(std::vector<std::string>{partition}, false);
}

inline pelmo::access::ITopicStrategyPtr rmodelNames()
{
    return std::make_shared<pelmo::access::TopicStrategyRmodel>("svc");
}

// One participant on the test's domain with a dispatcher that each test starts when it
// wants its readers served, and pools made on demand.
class AccessFixture : public ::testing::Test {
protected:
    AccessFixture()
        : m_participant(pelmo::test::testDomain(), true),
          m_dispatcher(std::make_shared<pelmo::access::Dispatcher>("test.dsp"))
    {
    }

    ~AccessFixture() override
    {
        endDeliveries();
        m_writePools.clear();
    }

    // Closes the readers of the fixture's pools and stops the dispatcher as it goes: declared
    // after the test's locals that their callbacks reach, it ends the deliveries into them
    // before they go. `letGo` frees a delivery that the test holds (Latch::open); it runs once
    // no new delivery can begin, before the wait for the one in progress.
    pelmo::test::EndsFirst deliveriesEnd(std::function<void()> letGo = {})
    {
        return pelmo::test::EndsFirst([this, letGo = std::move(letGo)] {
            for (const auto& pool : m_readPools) {
                pool->endDeliveries();
            }
            if (letGo) {
                letGo();
            }
            endDeliveries();
        });
    }

    void startDispatcher()
    {
        m_dispatcher->start();
        m_started = true;
    }

    // `keepsHanded`: its readers keep what they handed alive, for TopicPoolRead::endWithRemovals().
    pelmo::access::TopicPoolRead& readPool(const std::string& partition = "P1",
                                           pelmo::access::ITopicStrategyPtr names = rmodelNames(),
                                           bool keepsHanded = false)
    {
        m_readPools.push_back(std::make_unique<pelmo::access::TopicPoolRead>(m_participant, qosIn(partition), names,
                                                                             m_dispatcher, keepsHanded));
        return *m_readPools.back();
    }

    pelmo::access::TopicPoolWrite& writePool(const std::string& partition = "P1",
                                             pelmo::access::ITopicStrategyPtr names = rmodelNames())
    {
        m_writePools.push_back(std::make_unique<pelmo::access::TopicPoolWrite>(m_participant, qosIn(partition), names));
        return *m_writePools.back();
    }

    template <typename T>
    std::shared_ptr<pelmo::access::Reader<T>> readerOf(pelmo::access::TopicPoolRead& pool)
    {
        auto topic = pool.topicPool().topic<T>();
        return topic ? topic->reader() : nullptr;
    }

    void endDeliveries()
    {
        m_readPools.clear();
        if (m_started) {
            m_dispatcher->stopAndJoin();
            m_started = false;
        }
    }

    LogLines m_log;
    pelmo::access::Participant m_participant;
    std::shared_ptr<pelmo::access::Dispatcher> m_dispatcher;
    bool m_started = false;
    std::vector<std::unique_ptr<pelmo::access::TopicPoolRead>> m_readPools;
    std::vector<std::unique_ptr<pelmo::access::TopicPoolWrite>> m_writePools;
};

}  // namespace access_test
