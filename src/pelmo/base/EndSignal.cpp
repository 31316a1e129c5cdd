#include "pelmo/base/EndSignal.hpp"

namespace pelmo::base {

EndSignal::EndSignal() : m_state(std::make_shared<State>()) {}

EndSignal::~EndSignal()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->isEnded = true;
    }
    m_state->ended.notify_all();
}

void EndSignal::End::wait() const
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->ended.wait(lock, [this] { return m_state->isEnded; });
}

}  // namespace pelmo::base
