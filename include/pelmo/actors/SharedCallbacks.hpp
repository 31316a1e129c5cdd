#pragma once

#include "pelmo/utils/callback/Base.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pelmo::actors {

// The program's callbacks of the callback-map form of an observer, by operation name.
using CallbackMap = std::map<std::string, std::vector<utils::callback::Base*>>;

// Owns the callback objects of one callback map and deletes each of them once, when the last
// observer (and the last reader delivering to them) lets go. The observers of a multiplexed
// endpoint all get the same map, so none of them may delete its objects on its own.
class SharedCallbacks {
public:
    explicit SharedCallbacks(CallbackMap callbacks);
    ~SharedCallbacks();
    SharedCallbacks(const SharedCallbacks&) = delete;
    SharedCallbacks& operator=(const SharedCallbacks&) = delete;

    const CallbackMap& callbacks() const { return m_callbacks; }

private:
    CallbackMap m_callbacks;
};

using SharedCallbacksPtr = std::shared_ptr<const SharedCallbacks>;

}  // namespace pelmo::actors
