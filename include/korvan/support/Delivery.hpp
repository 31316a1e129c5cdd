#pragma once

// What every generated observer does around one received sample: the callback information
// of the sample, and the calls of the callback objects of a callback map.

#include "pelmo/access/ReaderBase.hpp"
#include "pelmo/actors/CallbackInfo.hpp"
#include "pelmo/actors/CallbackInfoScope.hpp"
#include "pelmo/actors/SharedCallbacks.hpp"
#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/callback/Wrapper.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace korvan::support {

inline bool isListed(const std::vector<std::string>& methods, const char* operationName)
{
    return std::find(methods.begin(), methods.end(), operationName) != methods.end();
}

// A reader callback, as the read pool takes it, that hands `handle` the Sample it receives.
template <typename Sample, typename Handle>
pelmo::access::ReaderBase::ErasedCallback onSample(Handle handle)
{
    return [handle = std::move(handle)](const void* sample) { handle(*static_cast<const Sample*>(sample)); };
}

// Runs `call` as the program's handling of one sample, with the sample's callback information
// current on this thread until `call` returns or throws; not at all once the actor's owner has
// ended its deliveries, whose readers may still run.
template <typename Call>
void deliver(pelmo::actors::SimpleActor& actor, const char* operationName, const std::string& sendingActor,
             Call&& call)
{
    if (actor.isDeliveryEnded()) {
        return;
    }
    pelmo::actors::CallbackInfoScope scope(actor, operationName, sendingActor);
    call();
}

// Calls every callback object listed for the operation, in list order. A missing entry
// throws std::out_of_range; a null object or one of another operation's type is logged and
// skipped, never called.
template <typename Callback, typename... Args>
void callEach(const pelmo::actors::SharedCallbacksPtr& callbacks, const std::string& operationName,
              const Args&... args)
{
    for (pelmo::utils::callback::Base* element : callbacks->callbacks().at(operationName)) {
        auto* callback = dynamic_cast<Callback*>(element);
        if (callback == nullptr) {
            pelmo::utils::log::error() << "Callback skipped for:" << operationName
                                       << (element == nullptr ? "(null entry)" : "(entry of another type)");
            continue;
        }
        callback->invoke(args...);
    }
}

inline pelmo::actors::SharedCallbacksPtr share(pelmo::actors::CallbackMap callbacks)
{
    return std::make_shared<const pelmo::actors::SharedCallbacks>(std::move(callbacks));
}

// Makes an observer's readers; when one cannot be made, unloads those already made and
// destroys them here, so that a failed observer leaves no reader behind and its callback
// objects are gone before the exception leaves (the actor itself may be released later, on
// another thread).
template <typename Subscribe>
void subscribeAll(pelmo::access::TopicPoolRead& topicPoolRead, Subscribe&& subscribe)
{
    try {
        subscribe();
    } catch (...) {
        topicPoolRead.unloadReaders();
        topicPoolRead.closeReaders();
        throw;
    }
    topicPoolRead.hasReaders();
}

}  // namespace korvan::support
