#pragma once

#include <cstddef>
#include <vector>

namespace korvan::convert {

// The vector conversion overloads, in place: every element through the element type's
// conversion, in order, into a vector that keeps its memory and that of the elements it
// keeps, so that a list as long as the one before allocates nothing.
template <typename T, typename To, typename Assign>
void each(const std::vector<T>& values, std::vector<To>& into, Assign assign)
{
    into.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        assign(values[i], into[i]);
    }
}

}  // namespace korvan::convert
