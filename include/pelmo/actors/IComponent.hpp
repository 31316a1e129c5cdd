#pragma once

#include <string>

namespace pelmo::actors {

// Identity of one part of an endpoint (a sender or an observer). The generated parts give
// the module name without its "M_" prefix, while the actors carry the prefixed name.
class IComponent {
public:
    virtual std::string module() = 0;
    virtual bool isService() = 0;
    virtual bool isObserver() = 0;
    virtual ~IComponent() = default;
};

}  // namespace pelmo::actors
