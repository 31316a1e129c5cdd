#pragma once

// The test program's own dds_reader_lock_samples and dds_take, which pass every call on to the
// core's: a test sees how often a reader's takes call the core and what the core returned, and
// runs code of its own inside a take's window, between the core's lock of the reader's cache
// and the take that unlocks it, or right after that take. Linking this into a test program puts them in front of the
// core's for the whole program, the libraries included.

#include <dds/dds.h>

#include <functional>
#include <vector>

namespace pelmo::test {

// Watches the takes of one reader until the next call; 0 watches none. What was seen of an
// earlier reader is cleared.
void watchCoreTakes(dds_entity_t reader);
// The core's dds_take calls on the reader watched, and the instance handles they returned, in
// order. Read them on the thread that took, or after it ended.
int coreTakeCalls();
std::vector<dds_instance_handle_t> coreTakeHandles();

// Runs `hook` on the taking thread inside every window on the reader watched; an empty hook
// runs nothing.
void inTakeWindow(std::function<void()> hook);

// Runs `hook` on the taking thread right after each dds_take of the core on the reader watched
// has returned, with the count it returned, before the layer sees what it took; an empty hook
// runs nothing.
void afterCoreTake(std::function<void(int taken)> hook);

// Whether the calling thread is inside a take's window, of any reader.
bool isInTakeWindow();

}  // namespace pelmo::test
