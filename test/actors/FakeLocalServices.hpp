#pragma once

#include "pelmo/actors/ILocalServices.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

namespace pelmo::test {

// Stands in for the session: the service configurations it announced itself. Asked on the
// dispatcher thread while tests change it on theirs.
class FakeLocalServices : public pelmo::actors::ILocalServices {
public:
    bool isLocalService(pelmo::actors::ActorConfiguration actorConfig) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::find(m_local.begin(), m_local.end(), actorConfig) != m_local.end();
    }

    void add(const pelmo::actors::ActorConfiguration& actorConfig)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_local.push_back(actorConfig);
    }

private:
    std::mutex m_mutex;
    std::vector<pelmo::actors::ActorConfiguration> m_local;
};

}  // namespace pelmo::test
