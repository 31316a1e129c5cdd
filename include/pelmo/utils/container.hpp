#pragma once

#include <algorithm>
#include <vector>

namespace pelmo::utils::container {

template <typename T>
bool contains(std::vector<T> list, T value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The elements of `a` that equal no element of `b`, in the order of `a`, repeats kept.
template <typename T>
std::vector<T> vector_difference(const std::vector<T>& a, const std::vector<T>& b)
{
    std::vector<T> result;
    for (const T& element : a) {
        if (std::find(b.begin(), b.end(), element) == b.end()) {
            result.push_back(element);
        }
    }
    return result;
}

}  // namespace pelmo::utils::container
