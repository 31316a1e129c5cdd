#pragma once

#include "pelmo/actors/IObserver.hpp"
#include "pelmo/actors/ISender.hpp"
#include "pelmo/utils/Logger.hpp"

#include <type_traits>

namespace pelmo::actors {

// Checks of the generated sender and observer types that the actor installs. What can be
// wrong with such a type is refused by the compiler; at run time they only trace.

template <typename Sender>
void checkSenderType()
{
    static_assert(std::is_base_of_v<ISender, Sender>, "a sender derives from pelmo::actors::ISender");
    static_assert(std::is_base_of_v<typename Sender::TypeUser, Sender>,
                  "a sender implements the interface it names as TypeUser");
    PELMO_TRACE();
}

template <typename Sender>
void checkTypeOfSender(Sender* sender)
{
    PELMO_TRACE() << "sender" << "==" << static_cast<const void*>(sender);
    checkSenderType<Sender>();
}

template <typename Observer>
void checkObserverType()
{
    static_assert(std::is_base_of_v<IObserver, Observer>, "an observer derives from pelmo::actors::IObserver");
    static_assert(std::is_class_v<typename Observer::TypeUser>, "an observer names the interface it calls as TypeUser");
    PELMO_TRACE();
}

}  // namespace pelmo::actors
