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

// The name as an error text can carry it: an exception's text ends at a zero byte.
std::string printable(const std::string& name)
{
    std::string shown;
    for (char c : name) {
        if (c == '\0') {
            shown += "\\0";
        } else {
            shown += c;
        }
    }
    return shown;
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
    // The name travels as a C string (partition, announcement): a zero byte would cut it
    // there, and the endpoint would never meet its peers.
    const bool zeroByte = serviceName.find('\0') != std::string::npos;
    if (serviceName.size() < kMinLength || serviceName.size() > kMaxLength || asterisk || zeroByte) {
        std::string message = "ServiceName \"" + printable(serviceName) + "\" is invalid." + " Expected: "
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
