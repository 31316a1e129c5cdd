#pragma once

// The image chain modules whose operations the end-to-end test runs one by one.

#include "AuxCase.hpp"

#include <memory>
#include <vector>

namespace korvan::test::aux {

const std::vector<std::shared_ptr<AuxCase>>& imageChainCases();

}  // namespace korvan::test::aux
