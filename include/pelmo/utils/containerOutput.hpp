#pragma once

#include <map>
#include <ostream>
#include <utility>
#include <vector>

// Stream output of the containers that log lines print: [a, b], {k:v, k:v}, first:second.
namespace pelmo::utils::container {

template <typename T, typename A>
std::ostream& operator<<(std::ostream& os, const std::vector<T, A>& vector);
template <typename K, typename V, typename C, typename A>
std::ostream& operator<<(std::ostream& os, const std::map<K, V, C, A>& map);
template <typename F, typename S>
std::ostream& operator<<(std::ostream& os, const std::pair<F, S>& pair);

template <typename T, typename A>
std::ostream& operator<<(std::ostream& os, const std::vector<T, A>& vector)
{
    os << "[";
    const char* separator = "";
    for (const auto& element : vector) {
        os << separator << element;
        separator = ", ";
    }
    return os << "]";
}

template <typename K, typename V, typename C, typename A>
std::ostream& operator<<(std::ostream& os, const std::map<K, V, C, A>& map)
{
    os << "{";
    const char* separator = "";
    for (const auto& entry : map) {
        os << separator << entry;
        separator = ", ";
    }
    return os << "}";
}

template <typename F, typename S>
std::ostream& operator<<(std::ostream& os, const std::pair<F, S>& pair)
{
    return os << pair.first << ":" << pair.second;
}

}  // namespace pelmo::utils::container
