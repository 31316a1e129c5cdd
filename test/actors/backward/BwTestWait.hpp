#pragma once

#include "WaitUntil.hpp"

#include <chrono>
#include <functional>

namespace bw_test {

// Sends again and again until `received` holds: a command sent before its reader matched is
// lost, and a client's name is known to the service only once its announcement has arrived.
inline bool sendUntil(const std::function<void()>& send, const std::function<bool()>& received,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        send();
        if (pelmo::test::waitUntil(received, std::chrono::milliseconds(50))) {
            return true;
        }
    }
    return received();
}

}  // namespace bw_test
