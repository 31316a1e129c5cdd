#include "pelmo/actors/SharedCallbacks.hpp"

#include "pelmo/utils/Logger.hpp"

#include <set>
#include <utility>

namespace pelmo::actors {

SharedCallbacks::SharedCallbacks(CallbackMap callbacks) : m_callbacks(std::move(callbacks)) {}

SharedCallbacks::~SharedCallbacks()
{
    // An object listed under two names is still deleted once.
    std::set<utils::callback::Base*> deleted;
    for (auto& [operationName, list] : m_callbacks) {
        utils::log::debug() << "Delete callback for: " << operationName;
        for (utils::callback::Base* callback : list) {
            if (callback != nullptr && deleted.insert(callback).second) {
                delete callback;
            }
        }
    }
}

}  // namespace pelmo::actors
