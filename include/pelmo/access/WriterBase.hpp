#pragma once

#include "pelmo/access/ConnectState.hpp"
#include "pelmo/access/PrintedSample.hpp"
#include "pelmo/dds/detail/EntityCores.hpp"

#include <memory>

namespace pelmo::access {

class TopicBase;

// What a typed writer does whatever its type: the connection state and the log lines around
// sending and disposing. Writer<T> only makes the DDS calls.
class WriterBase {
public:
    WriterBase(const WriterBase&) = delete;
    WriterBase& operator=(const WriterBase&) = delete;
    virtual ~WriterBase();

    IConnectCheck& connectState() { return *m_connectState; }

protected:
    explicit WriterBase(TopicBase& topic);

    // The typed writer stores its listener here before it creates its DDS writer, so that
    // the listener outlives the DDS writer.
    void setListener(std::shared_ptr<void> listener) { m_listener = std::move(listener); }
    const ConnectStatePtr& connectStatePtr() const { return m_connectState; }

    void sending(const PrintedSample& sample, bool isOkUnconnected);
    void disposing(const PrintedSample& sample);
    void unknownInstance(const PrintedSample& sample);

private:
    std::shared_ptr<dds::detail::TopicListenerSink> m_topicListener;
    const char* m_typeName;
    ConnectStatePtr m_connectState;
    std::shared_ptr<void> m_listener;
};

}  // namespace pelmo::access
