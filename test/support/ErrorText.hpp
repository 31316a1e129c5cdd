#pragma once

#include <exception>
#include <string>
#include <typeinfo>

namespace pelmo::test {

// The text of the exception `action` throws, or "no error", so that a table of cases can
// compare texts directly.
template <typename Action>
std::string errorOf(Action action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

// The type and text of what `action` throws, or "no failure": two refusals compare equal only
// where they are the same.
template <typename Action>
std::string failureOf(Action&& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return std::string(typeid(e).name()) + ": " + e.what();
    }
    return "no failure";
}

}  // namespace pelmo::test
