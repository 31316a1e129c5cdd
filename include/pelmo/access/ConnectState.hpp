#pragma once

#include "pelmo/access/IConnectCheck.hpp"
#include "pelmo/access/IConnectUpdate.hpp"
#include "pelmo/utils/Logger.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace pelmo::access {

// Whether a reader or writer has at least one matched partner. Its DDS listener sets it from
// the matched count; the writer looks at it before every write.
class ConnectState : public IConnectUpdate, public IConnectCheck {
public:
    ConnectState(const std::string& name, const std::string& nameModule, const std::string& nameTopic);
    ConnectState(const ConnectState&) = delete;
    ConnectState& operator=(const ConnectState&) = delete;

    void setIsConnected() override;
    void setIsNotConnected() override;
    ~ConnectState() override = default;

    std::string name() override;
    std::string nameModule() override;
    std::string nameTopic() override;
    // Asked before every write: final and defined here, so that the writer's call needs no
    // dispatch and may be inlined.
    bool isConnected() final
    {
        PELMO_TRACE_HERE();
        return m_isConnected.load();
    }

    // Blocks, without a time limit, until some other thread reports a partner.
    void waitUntilConnected();
    // How many times the listener has reported the matched count, from any thread: a partner
    // matched or gone since an earlier look changes it.
    uint64_t changes() const { return m_changes.load(std::memory_order_acquire); }

private:
    void set(bool isConnected);

    const std::string m_name;
    const std::string m_nameModule;
    const std::string m_nameTopic;
    // recursive: waitUntilConnected asks isConnected while holding it
    std::recursive_mutex m_mutex;
    std::condition_variable_any m_condition;
    // Changed under m_mutex, for the waiters; read without it, as every send asks.
    std::atomic<bool> m_isConnected{false};
    std::atomic<uint64_t> m_changes{0};
};

using ConnectStatePtr = std::shared_ptr<ConnectState>;

}  // namespace pelmo::access
