#pragma once

namespace pelmo::utils::callback {

// Lets observers keep callbacks of different signatures in one list and delete them
// through this base.
class Base {
public:
    virtual ~Base() = default;
};

}  // namespace pelmo::utils::callback
