#pragma once

// The member templates of SimpleActor that install a generated sender or observer; included
// by SimpleActor.hpp, never on its own.

#include "pelmo/actors/Assertion.hpp"
#include "pelmo/actors/Key.hpp"
#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/utils/Logger.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pelmo::actors {

template <typename Sender>
ISenderPtr SimpleActor::createSender(const std::vector<std::string>& methods)
{
    checkSenderType<Sender>();
    const ISenderPtr installed = createSenderWith(&makeSender<Sender>, methods);
    Sender* sender2 = dynamic_cast<Sender*>(installed.get());
    PELMO_ASSERT(sender2);
    checkTypeOfSender(sender2);
    return installed;
}

template <typename Observer, typename Callbacks>
IObserverPtr SimpleActor::installNewObserver(Callbacks callbacks, const std::vector<std::string>& methods,
                                             bool isCallbackMap)
{
    checkObserverType<Observer>();
    return createObserverWith(
        [&](SimpleActor& actor, access::TopicPoolRead& topicPoolRead) -> IObserverPtr {
            return std::make_shared<Observer>(actor, topicPoolRead, methods, std::move(callbacks));
        },
        methods, isCallbackMap);
}

template <typename Observer>
IObserverPtr SimpleActor::createObserver(typename Observer::TypeUser& callbacks,
                                         const std::vector<std::string>& methods)
{
    return installNewObserver<Observer>(&callbacks, methods, false);
}

template <typename Observer>
IObserverPtr SimpleActor::createObserver(CallbackMap callbacks, std::vector<std::string> methods)
{
    return installNewObserver<Observer>(std::move(callbacks), methods, true);
}

template <typename Observer>
IObserverPtr SimpleActor::createObserver(SharedCallbacksPtr callbacks, const std::vector<std::string>& methods)
{
    return installNewObserver<Observer>(std::move(callbacks), methods, true);
}

template <typename Sender>
std::shared_ptr<Sender> SimpleActor::sender()
{
    PELMO_TRACE();
    checkSenderType<Sender>();
    if (!hasSender()) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<Sender>(installedSender());
}

}  // namespace pelmo::actors
