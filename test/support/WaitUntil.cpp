#include "WaitUntil.hpp"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace pelmo::test {

bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return predicate();
        }
        // A poll of zero watches as closely as it can, but lets the threads it waits for run
        // in its time slice on a busy machine.
        if (poll == std::chrono::milliseconds::zero()) {
            std::this_thread::yield();
        } else {
            std::this_thread::sleep_for(poll);
        }
    }
    return true;
}

void endUnlessDone(const std::function<bool()>& isDone, const char* what)
{
    if (!waitUntil(isDone, std::chrono::seconds(20))) {
        std::fprintf(stderr, "%s has not returned after 20 s: it hangs\n", what);
        std::fflush(nullptr);
        std::_Exit(1);
    }
}

}  // namespace pelmo::test
