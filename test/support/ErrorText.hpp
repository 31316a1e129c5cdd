#pragma once

#include <exception>
#include <string>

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

}  // namespace pelmo::test
