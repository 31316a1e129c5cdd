#pragma once

// The test program's own operator new and delete, in every form but the aligned ones, which
// allocate as the standard ones do until a test has them refuse: inside takes' windows, so
// that a take's buffers cannot grow once the reader's cache is locked, or above a size, as
// where no large block can be had. Linking this into a test program puts them in front of the
// standard ones for the whole program, the libraries included.

#include <cstddef>

namespace pelmo::test {

// While set, every allocation inside a take's window fails (see CoreTakes.hpp): each take has
// only the room made before the cache was locked.
void refuseGrowthInTakeWindows(bool isRefused);

// While not 0, every single allocation larger than `bytes` fails, on any thread.
void refuseAllocationsAbove(std::size_t bytes);

}  // namespace pelmo::test
