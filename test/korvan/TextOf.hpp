#pragma once

#include "pelmo/utils/containerOutput.hpp"

#include <sstream>
#include <string>

namespace korvan::test {

// The printed form of a value; a vector in the container form.
template <typename T>
std::string text(const T& value)
{
    using ::pelmo::utils::container::operator<<;
    std::ostringstream os;
    os << value;
    return os.str();
}

}  // namespace korvan::test
