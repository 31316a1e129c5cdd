#include "korvan/support/MethodFilter.hpp"

#include "pelmo/utils/container.hpp"
#include "pelmo/utils/string.hpp"

namespace korvan::support {

std::vector<std::string> filtered(const std::vector<std::string>& all, const std::string& ignoredOps)
{
    return pelmo::utils::container::vector_difference(all, pelmo::utils::string::split(ignoredOps, ','));
}

}  // namespace korvan::support
