#include "korvan/support/TextForm.hpp"

#include <iostream>
#include <stdexcept>

namespace korvan::text {

void failNoSuchEnum()
{
    // The kit's logger is not linked in yet; standard error carries the fatal line meanwhile.
    std::cerr << "[fatal] no such enum" << std::endl;
    throw std::logic_error("no such enum");
}

std::ostream& printEnumerator(std::ostream& os, const char* const* names, std::size_t count,
                              std::uint32_t value, bool failWhenUnknown)
{
    if (value < count) {
        return os << "Type::" << names[value];
    }
    if (failWhenUnknown) {
        failNoSuchEnum();
    }
    return os;
}

std::ostream& printByteCount(std::ostream& os, std::size_t count)
{
    return os << '[' << count << " bytes]";
}

}  // namespace korvan::text
