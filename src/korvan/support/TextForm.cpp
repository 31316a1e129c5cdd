#include "korvan/support/TextForm.hpp"

#include "pelmo/utils/Logger.hpp"

#include <stdexcept>

namespace korvan::text {

void failNoSuchEnum()
{
    pelmo::utils::log::fatal() << "no such enum";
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
