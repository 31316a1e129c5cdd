#pragma once

#include <chrono>
#include <functional>

namespace pelmo::test {

// Polls `predicate` until it holds or `timeout` has passed; returns its last value. Tests
// use generous timeouts: a passing test returns as soon as the condition holds. A `poll` of
// zero looks again at once, yielding the processor in between.
bool waitUntil(const std::function<bool()>& predicate,
               std::chrono::milliseconds timeout = std::chrono::seconds(20),
               std::chrono::milliseconds poll = std::chrono::milliseconds(2));

// Ends the program at once, with a message naming `what`, unless `isDone` holds within 20 s:
// the thread that should have made it hold hangs, and waiting to join it would hang the test
// program as well.
void endUnlessDone(const std::function<bool()>& isDone, const char* what);

}  // namespace pelmo::test
