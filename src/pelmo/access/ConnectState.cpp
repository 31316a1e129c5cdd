#include "pelmo/access/ConnectState.hpp"

#include "pelmo/utils/Logger.hpp"

namespace pelmo::access {

ConnectState::ConnectState(const std::string& name, const std::string& nameModule, const std::string& nameTopic)
    : m_name(name), m_nameModule(nameModule), m_nameTopic(nameTopic)
{
    PELMO_TRACE();
}

void ConnectState::setIsConnected()
{
    PELMO_TRACE();
    set(true);
}

void ConnectState::setIsNotConnected()
{
    PELMO_TRACE();
    set(false);
}

void ConnectState::set(bool isConnected)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_isConnected = isConnected;
    m_changes.fetch_add(1, std::memory_order_release);
    m_condition.notify_all();
}

std::string ConnectState::name()
{
    return m_name;
}

std::string ConnectState::nameModule()
{
    return m_nameModule;
}

std::string ConnectState::nameTopic()
{
    return m_nameTopic;
}

void ConnectState::waitUntilConnected()
{
    PELMO_TRACE();
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    while (!isConnected()) {
        m_condition.wait(lock);
    }
}

}  // namespace pelmo::access
