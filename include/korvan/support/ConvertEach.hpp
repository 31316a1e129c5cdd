#pragma once

#include <cstddef>
#include <vector>

namespace korvan::convert {

// The vector conversion overloads: every element through the element type's overload, in order.
template <typename T, typename Convert>
auto each(const std::vector<T>& values, Convert convert)
{
    std::vector<decltype(convert(values.front()))> result;
    result.reserve(values.size());
    for (const T& value : values) {
        result.push_back(convert(value));
    }
    return result;
}

// The same in place, into the vector of a sample that sends reuse: the vector and the elements
// it keeps hold on to their memory, so a list as long as the one before allocates nothing.
template <typename T, typename To, typename Assign>
void each(const std::vector<T>& values, std::vector<To>& into, Assign assign)
{
    into.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        assign(values[i], into[i]);
    }
}

}  // namespace korvan::convert
