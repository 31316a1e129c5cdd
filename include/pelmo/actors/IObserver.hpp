#pragma once

#include "pelmo/actors/IComponent.hpp"

#include <memory>

namespace pelmo::actors {

class IObserver : public IComponent {
public:
    bool isObserver() override { return true; }
    ~IObserver() override = default;
    // Lets an observer drop the program's callbacks before it is released.
    virtual void clearCallbacks() {}
};

using IObserverPtr = std::shared_ptr<IObserver>;

}  // namespace pelmo::actors
