#pragma once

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

}  // namespace korvan::convert
