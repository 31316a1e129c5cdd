#include "TestEnv.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace pelmo::test {

int testDomain()
{
    const char* value = std::getenv("PELMO_TEST_DOMAIN");
    if (value == nullptr || *value == '\0') {
        throw std::runtime_error("PELMO_TEST_DOMAIN is not set: run the test through ctest");
    }
    return std::stoi(value);
}

}  // namespace pelmo::test
