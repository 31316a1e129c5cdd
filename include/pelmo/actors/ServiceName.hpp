#pragma once

#include <string>

namespace pelmo::actors {

// The service name becomes the DDS partition of an actor's readers and writers, with every
// character other than a letter or digit mapped to "_"; these checks refuse what cannot
// work and warn about what may clash.

// For names a program passes in: 1 to 64 characters and no "*" (std::logic_error, after an
// error line); other characters outside [a-zA-Z0-9_] are accepted with a warning.
void checkApiServiceName(const std::string& serviceName);

// For names inside the kit: only "*" is refused (std::logic_error, after an error line).
void checkServiceNameIntern(const std::string& serviceName);

// "M_Camera::IService" / "M_Camera::IClient", as the factory interface reports them.
std::string interfaceNameApi(bool isService, const std::string& module);

// "M_Camera::Service" / "M_Camera::Client".
std::string serviceClientNameApi(bool isService, const std::string& module);

}  // namespace pelmo::actors
