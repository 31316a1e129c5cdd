#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

// What the generated printers share beyond the kit's container printer: enumerator names
// and the masked form of secret bytes.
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

}  // namespace korvan::text
