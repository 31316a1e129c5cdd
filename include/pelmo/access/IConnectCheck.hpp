#pragma once

#include <string>

namespace pelmo::access {

// The reading side of a connection state: for whoever only needs to look.
class IConnectCheck {
public:
    virtual std::string name() = 0;
    virtual std::string nameModule() = 0;
    virtual std::string nameTopic() = 0;
    virtual bool isConnected() = 0;
    virtual ~IConnectCheck() = default;
};

}  // namespace pelmo::access
