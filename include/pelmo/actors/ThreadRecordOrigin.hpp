#pragma once

#include <cstdint>

namespace pelmo::actors {

// Which actor filled the calling thread's callback record last, and how many times the fixed
// part of any actor's callback information (service, direction, a client's name) had changed
// by then. A delivery by the same actor with no change since keeps that part of the record
// as it is.
struct ThreadRecordOrigin {
    const void* actor = nullptr;
    uint64_t baseChanges = 0;
};

// The origin of the record SessionManager::beginCallbackInfo gives the calling thread; an
// empty one, every time, where that record is not the thread's own.
ThreadRecordOrigin& threadRecordOrigin();

}  // namespace pelmo::actors
