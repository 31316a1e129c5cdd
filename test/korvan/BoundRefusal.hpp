#pragma once

// How the interface library refuses a value over a bound of its topic type: with
// std::length_error, before the DDS layer sees the sample.

#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace korvan::test {

// The text of the std::length_error that `action` throws. Any other exception gives its type
// and text, and none gives "no error", so that comparing with overBound() checks the kind too.
template <typename Action>
std::string lengthErrorOf(Action&& action)
{
    try {
        action();
    } catch (const std::length_error& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("not a length error: ") + typeid(e).name() + ": " + e.what();
    }
    return "no error";
}

// The refusal of `member` of the topic type `typeName` holding `length` elements.
inline std::string overBound(const std::string& typeName, const std::string& member, std::size_t length,
                             std::size_t bound)
{
    return typeName + ": " + member + " of " + std::to_string(length) + " elements exceeds its bound of " +
           std::to_string(bound);
}

}  // namespace korvan::test
