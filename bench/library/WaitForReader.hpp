#pragma once

// Commands are volatile: a benchmark starts only once the endpoint's writer of T has met the
// peer's reader, so that nothing it sends is lost.

#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace bench {

template <typename T>
void waitForReader(const std::shared_ptr<pelmo::actors::Session>& session, const std::string& serviceName,
                   bool isService, const std::string& module = "M_WideAreaScanCtrl")
{
    const auto actor = pelmo::actors::SessionImpl::getSessionImpl(*session)->findActor(serviceName, isService, module);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        auto writer = actor->topicPoolWrite().writer<T>();
        if (writer && writer->connectState().isConnected()) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    throw std::runtime_error("no reader met the writer of " + serviceName + " within 30 s");
}

}  // namespace bench
