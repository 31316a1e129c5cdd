#pragma once

namespace pelmo::access {

// The writing side of a connection state: what a DDS listener sees.
class IConnectUpdate {
public:
    virtual void setIsConnected() = 0;
    virtual void setIsNotConnected() = 0;
    virtual ~IConnectUpdate() = default;
};

}  // namespace pelmo::access
