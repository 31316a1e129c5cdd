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

    // A part belongs to one of the two sides and is one of the two kinds, so the opposites
    // follow; not virtual, so that no part can answer both or neither.
    bool isClient() { return !isService(); }
    bool isSender() { return !isObserver(); }
};

}  // namespace pelmo::actors
