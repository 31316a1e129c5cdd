#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <type_traits>
#include <vector>

// The text form shared by every generated printer: structures write their own brackets and
// labels and hand each member to print(), which knows vectors, bytes and everything that has
// a stream printer of its own.
namespace korvan::text {

// Logs "no such enum" at level fatal and throws std::logic_error("no such enum").
[[noreturn]] void failNoSuchEnum();

// Writes "Type::" and the name of the enumerator `value`, taken from the `count` names of an
// enumeration whose values run from 0. A value that names no enumerator fails when
// `failWhenUnknown` (interface form) and writes nothing otherwise (topic form).
std::ostream& printEnumerator(std::ostream& os, const char* const* names, std::size_t count,
                              std::uint32_t value, bool failWhenUnknown);

// Secret bytes are never written, only how many there are: "[12 bytes]".
std::ostream& printByteCount(std::ostream& os, std::size_t count);

inline void print(std::ostream& os, std::uint8_t byte)
{
    os << static_cast<char>(byte);
}

template <typename T>
void print(std::ostream& os, const std::vector<T>& values);

template <typename T>
void print(std::ostream& os, const T& value)
{
    os << value;
}

template <typename T>
void print(std::ostream& os, const std::vector<T>& values)
{
    os << '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) {
            os << ", ";
        }
        if constexpr (std::is_same_v<T, bool>) {
            os << static_cast<bool>(values[i]);
        } else {
            print(os, values[i]);
        }
    }
    os << ']';
}

}  // namespace korvan::text
