#include "korvan/support/CSample.hpp"

namespace korvan::csample {

void checkLength(std::size_t length, std::size_t bound, const char* typeName, const char* member)
{
    if (length > bound) {
        throw std::length_error(std::string(typeName) + ": " + member + " of " + std::to_string(length) +
                                " elements exceeds its bound of " + std::to_string(bound));
    }
}

}  // namespace korvan::csample
