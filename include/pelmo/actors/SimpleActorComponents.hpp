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
    utils::log::info() << "Create sender";
    // Held to the end, so that the session outlives the announcement.
    const SessionImplPtr session = lockSessionForComponent();
    checkSenderType<Sender>();
    PELMO_ASSERT_MSG(!hasSender(),
                     "Inserting a sender to an actor already containing one. Called Factory::create() twice? (same "
                     "serviceName + domain)");
    installSender(std::make_shared<Sender>(*this, m_topicPoolWrite));
    const ISenderPtr installed = installedSender();
    Sender* sender2 = dynamic_cast<Sender*>(installed.get());
    PELMO_ASSERT(sender2);
    checkTypeOfSender(sender2);
    PELMO_ASSERT(hasSender());
    announceWriting(session, methods);
    return installed;
}

template <typename Observer, typename Callbacks>
IObserverPtr SimpleActor::installNewObserver(Callbacks callbacks, const std::vector<std::string>& methods,
                                             bool isCallbackMap)
{
    utils::log::info() << "Create observer";
    const SessionImplPtr session = lockSessionForComponent();
    checkObserverType<Observer>();
    PELMO_ASSERT_MSG(!hasObserver(),
                     "Inserting an observer to an actor already containing one.Called ObsFactory::add() twice? (same "
                     "serviceName + domain)");
    // Made outside the actor mutex: the observer's readers are added on the dispatcher,
    // whose handlers take that mutex.
    IObserverPtr observer = std::make_shared<Observer>(*this, m_topicPoolRead, methods, std::move(callbacks));
    installObserver(observer);
    PELMO_ASSERT_MSG(hasObserver(), "creation of observer failed");
    announceReading(session, methods, isCallbackMap);
    return observer;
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
