#pragma once

#include "pelmo/access/ConnectState.hpp"
#include "pelmo/access/Dispatcher.hpp"
#include "pelmo/access/PrintedSample.hpp"
#include "pelmo/dds/detail/EntityCores.hpp"
#include "pelmo/dds/sub/SampleInfo.hpp"
#include "pelmo/dds/sub/cond/ReadCondition.hpp"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>

namespace pelmo::access {

class TopicBase;

// What a typed reader does whatever its type: the connection state, the detaching from the
// dispatcher and the delivery of a take to the two callbacks. Reader<T> only takes the
// samples and hands them over through the type-erased view below.
class ReaderBase {
public:
    using ErasedCallback = std::function<void(const void*)>;

    ReaderBase(const ReaderBase&) = delete;
    ReaderBase& operator=(const ReaderBase&) = delete;
    virtual ~ReaderBase();

    // Detaches the reader from the dispatcher, once; it delivers nothing afterwards.
    void unload();

    IConnectCheck& connectState() { return *m_connectState; }

    // Whether the calling thread is inside this reader's delivery, in one of its callbacks.
    bool isDeliveringOnThisThread() const;
    // Keeps the reader until its delivery in progress has returned: closed from inside its
    // own callback, it must not end under the delivery that called it.
    void releaseAfterDelivery(std::shared_ptr<ReaderBase> self);

protected:
    // The samples of one take, seen without their type.
    struct TakeView {
        const void* samples;
        std::size_t count;
        const void* (*data)(const void* samples, std::size_t index);
        const dds::sub::SampleInfo& (*info)(const void* samples, std::size_t index);
        void (*print)(std::ostream& os, const void* sample);
    };

    ReaderBase(DispatcherPtr dispatcher, TopicBase& topic, ErasedCallback funcWrite, ErasedCallback funcDispose);

    // The typed reader stores its listener here before it creates its DDS reader, so that the
    // listener is released only after the read condition, which keeps the DDS reader alive.
    void setListener(std::shared_ptr<void> listener) { m_listener = std::move(listener); }
    const ConnectStatePtr& connectStatePtr() const { return m_connectState; }
    void attach(dds::sub::cond::ReadCondition readCondition);
    void handlerEntered() const;
    void deliver(const TakeView& take);
    void destroyed();

private:
    void deliverEach(const TakeView& take);
    void deliverOne(const TakeView& take, std::size_t index, bool isData);
    bool isLastOfInstanceInTake(const TakeView& take, std::size_t index) const;

    std::shared_ptr<dds::detail::TopicListenerSink> m_topicListener;
    const char* m_typeName;
    DispatcherPtr m_dispatcher;
    ConnectStatePtr m_connectState;
    std::shared_ptr<void> m_listener;
    std::atomic<bool> m_shutdownRequest{false};
    ErasedCallback m_funcWrite;
    ErasedCallback m_funcDispose;
    dds::sub::cond::ReadCondition m_readCondition{dds::core::null};
    std::shared_ptr<ReaderBase> m_releaseAfterDelivery;
};

}  // namespace pelmo::access
