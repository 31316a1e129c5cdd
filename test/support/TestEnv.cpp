/*
 * Reads the test's domain from the environment and appends Cyclone settings to the variable that
 * participants are configured from.
 */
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

bool withLongLease()
{
    return withCycloneSettings("<Discovery><LeaseDuration>90s</LeaseDuration></Discovery>");
}

bool withCycloneSettings(const std::string& settings)
{
    const char* uri = std::getenv("CYCLONEDDS_URI");
    // Cyclone reads a comma-separated list here, so the configuration already set stays in force
    // beside the added settings.
    const std::string more = std::string(uri != nullptr ? uri : "") + "," + settings;
    return setenv("CYCLONEDDS_URI", more.c_str(), 1) == 0;
}

}  // namespace pelmo::test
