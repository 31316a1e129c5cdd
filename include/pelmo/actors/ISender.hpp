#pragma once

#include "pelmo/actors/IComponent.hpp"

#include <memory>

namespace pelmo::actors {

class ISender : public IComponent {
public:
    bool isObserver() override { return false; }
};

using ISenderPtr = std::shared_ptr<ISender>;

}  // namespace pelmo::actors
