#pragma once

namespace pelmo::access {

// The owner of a dispatcher, called on the dispatcher thread after every return from its
// wait: the place to release what was shut down since, and to tell the dispatcher that it
// may let go of its owner.
class ICleanup {
public:
    // Never called concurrently with itself.
    virtual void cleanup() = 0;
    virtual ~ICleanup() = default;
    // Asked right after every cleanup(); once true, the dispatcher releases its owner and
    // calls it no more.
    virtual bool isShutdownRequested() = 0;
};

}  // namespace pelmo::access
