#include "pelmo/actors/ServiceName.hpp"

#include "pelmo/utils/Logger.hpp"

#include <stdexcept>

namespace pelmo::actors {

namespace {

constexpr std::size_t kMinLength = 1;
constexpr std::size_t kMaxLength = 64;

bool hasAsterisk(const std::string& name)
{
    return name.find('*') != std::string::npos;
}

// isalnum of the "C" locale, written out so that bytes above 127 never reach the C library
// as negative values.
bool isPartitionChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool hasOnlyPartitionChars(const std::string& name)
{
    for (char c : name) {
        if (!isPartitionChar(c)) {
            return false;
        }
    }
    return true;
}

[[noreturn]] void refuse(const std::string& message)
{
    utils::log::error() << message;
    throw std::logic_error(message);
}

}  // namespace

void checkApiServiceName(const std::string& serviceName)
{
    const bool asterisk = hasAsterisk(serviceName);
    if (serviceName.size() < kMinLength || serviceName.size() > kMaxLength || asterisk) {
        std::string message = "ServiceName \"" + serviceName + "\" is invalid." + " Expected: "
            + std::to_string(kMinLength) + " to " + std::to_string(kMaxLength)
            + " characters [a-zA-Z0-9_]";
        if (asterisk) {
            message += " (asterisk '*' found in serviceName: this is not supported any more. "
                       "Please contact pelmo-Team for help. Maybe OO-API, especially "
                       "MonitorSession helps)";
        }
        refuse(message);
    }
    if (!hasOnlyPartitionChars(serviceName)) {
        utils::log::warn() << "ServiceName \"" << serviceName
                           << "\" contains characters not in [a-zA-Z0-9_] -"
                           << " backward-compatible, interpreted as '_', may result in "
                              "ambiguity/name-clash.";
    }
}

void checkServiceNameIntern(const std::string& serviceName)
{
    if (hasAsterisk(serviceName)) {
        refuse("ServiceName \"" + serviceName + "\" is invalid. Expected characters [a-zA-Z0-9_]");
    }
}

std::string interfaceNameApi(bool isService, const std::string& module)
{
    return module + "::I" + (isService ? "Service" : "Client");
}

std::string serviceClientNameApi(bool isService, const std::string& module)
{
    return module + "::" + (isService ? "Service" : "Client");
}

}  // namespace pelmo::actors
