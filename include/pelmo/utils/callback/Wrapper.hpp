#pragma once

#include "pelmo/utils/callback/Base.hpp"

#include <functional>
#include <utility>

namespace pelmo::utils::callback {

// One operation's callback: `Interface` names the interface the operation belongs to, so that
// two operations with the same parameter types of different interfaces get distinct types and
// the observer's checked downcast tells them apart.
template <typename Interface, typename... Args>
class Wrapper : public Base {
public:
    using Function = std::function<void(Args...)>;

    Wrapper() = default;
    explicit Wrapper(Function function) : m_function(std::move(function)) {}

    // Throws std::bad_function_call when no function is held.
    void invoke(Args... args) const { m_function(std::forward<Args>(args)...); }

    const Function& function() const { return m_function; }

private:
    Function m_function;
};

}  // namespace pelmo::utils::callback
