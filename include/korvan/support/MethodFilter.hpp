#pragma once

#include <string>
#include <vector>

namespace korvan::support {

// The names of `all` that `ignoredOps`, a comma-separated list, does not name, in the order of
// `all`. The parts are compared exactly, untrimmed, so " CmdX" drops nothing.
std::vector<std::string> filtered(const std::vector<std::string>& all, const std::string& ignoredOps);

}  // namespace korvan::support
