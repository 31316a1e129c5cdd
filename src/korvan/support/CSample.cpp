#include "korvan/support/CSample.hpp"

namespace korvan::csample {

void throwOverBound(std::size_t length, std::size_t bound, const char* typeName, const char* member, const char* unit)
{
    throw std::length_error(std::string(typeName) + ": " + member + " of " + std::to_string(length) + " " + unit +
                            " exceeds its bound of " + std::to_string(bound));
}

}  // namespace korvan::csample
