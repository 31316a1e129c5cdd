#pragma once

#include <pelmo/dds/topic/TopicTraits.hpp>
#include <pelmo/utils/string.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// Moving topic twins into the C samples that idlc generated for them and back. The generated
// toC/fromC of a structure hands every member to put()/get(); these know numbers, strings,
// bounded strings and sequences, and pass structures and enumerations on to their own
// toC/fromC, found by argument-dependent lookup in the twin's namespace.
namespace korvan::csample {

// Throw std::length_error naming the topic type, the member and the bound when a list holds
// more than `bound` elements, or a bounded string more than `bound` characters. The generated
// toC calls them for every bounded member before it puts it, so that the DDS core never sees
// such a sample: Cyclone's serialiser frees the buffer of a list over its bound and then, in
// a mutable type, writes into it.
// Inline, so that a member within its bound costs a compare; the refusal is made out of line.
[[noreturn]] void throwOverBound(std::size_t length, std::size_t bound, const char* typeName, const char* member,
                                 const char* unit);

inline void checkLength(std::size_t length, std::size_t bound, const char* typeName, const char* member)
{
    if (length > bound) {
        throwOverBound(length, bound, typeName, member, "elements");
    }
}

inline void checkTextLength(std::size_t length, std::size_t bound, const char* typeName, const char* member)
{
    if (length > bound) {
        throwOverBound(length, bound, typeName, member, "characters");
    }
}

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <typename T, typename C>
void put(const T& value, C& sample, dds::topic::SampleScratch& scratch);

template <typename T, typename CSequence>
void putSequence(const std::vector<T>& values, CSequence& sample, dds::topic::SampleScratch& scratch)
{
    using CElement = std::remove_pointer_t<decltype(sample._buffer)>;
    sample._length = static_cast<std::uint32_t>(values.size());
    sample._maximum = sample._length;
    sample._release = false;
    if constexpr (std::is_same_v<CElement, T> && std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        // dds_write only reads the buffer, so the sample may borrow the vector's own elements
        sample._buffer = values.empty() ? nullptr : const_cast<T*>(values.data());
    } else {
        sample._buffer = scratch.allocate<CElement>(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                const bool element = values[i];
                put(element, sample._buffer[i], scratch);
            } else {
                put(values[i], sample._buffer[i], scratch);
            }
        }
    }
}

template <typename T, typename C>
void put(const T& value, C& sample, dds::topic::SampleScratch& scratch)
{
    if constexpr (std::is_arithmetic_v<T>) {
        sample = value;
    } else if constexpr (std::is_same_v<T, std::string> && std::is_array_v<C>) {
        // the member's own check names it; this one keeps the copy within the array wherever
        // no member check runs, as for the strings of a list
        constexpr std::size_t bound = std::extent_v<C> - 1;
        if (value.size() > bound) {
            throw std::length_error("a string of " + std::to_string(value.size()) +
                                    " characters exceeds its bound of " + std::to_string(bound));
        }
        std::memcpy(sample, value.c_str(), value.size() + 1);
    } else if constexpr (std::is_same_v<T, std::string>) {
        sample = const_cast<char*>(value.c_str());
    } else if constexpr (IsVector<T>::value) {
        putSequence(value, sample, scratch);
    } else {
        toC(value, sample, scratch);
    }
}

template <typename C, typename T>
void get(const C& sample, T& value);

template <typename CSequence, typename T>
void getSequence(const CSequence& sample, std::vector<T>& values)
{
    // The elements a reused value holds already are overwritten in place, so that their
    // strings and lists keep the memory they have.
    values.resize(sample._length);
    for (std::uint32_t i = 0; i < sample._length; ++i) {
        if constexpr (std::is_same_v<T, bool>) {
            values[i] = sample._buffer[i];
        } else {
            get(sample._buffer[i], values[i]);
        }
    }
}

template <typename C, typename T>
void get(const C& sample, T& value)
{
    if constexpr (std::is_arithmetic_v<T>) {
        value = sample;
    } else if constexpr (std::is_same_v<T, std::string> && std::is_array_v<C>) {
        ::pelmo::utils::string::assignIfChanged(value, sample, ::strnlen(sample, std::extent_v<C>));
    } else if constexpr (std::is_same_v<T, std::string>) {
        // a key-only sample carries NULL strings
        const char* text = sample != nullptr ? sample : "";
        ::pelmo::utils::string::assignIfChanged(value, text, std::strlen(text));
    } else if constexpr (IsVector<T>::value) {
        getSequence(sample, value);
    } else {
        fromC(sample, value);
    }
}

}  // namespace korvan::csample
