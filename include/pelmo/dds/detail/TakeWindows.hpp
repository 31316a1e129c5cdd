#pragma once

// The windows in which calls use what the deletion of an entity frees, as that deletion sees
// them. Not for direct use outside the layer.
//
// A take locks its reader's cache with dds_reader_lock_samples and unlocks it with the take
// that follows. When that take finds the reader being deleted, it returns at once and leaves
// the cache locked, and the deletion then waits for the cache for good. So a take opens a
// window on its reader, its subscriber and its participant before the lock and closes them
// once the take has returned; the deletion of any of them first makes the entity closed, so
// that no window opened later takes anything, and then waits until the windows still open
// have closed. A take that sees the entity closed before it opens its window opens none.
// Nothing waits inside a take's window, which holds only the core's copy: a deletion waits at
// most for one copy on each taking thread, and a take never waits for a deletion.
//
// A writer's sends open windows of the same kind on the writer (see WriterCore::send), which
// its deletion, and its participant's, wait for once the layer has interrupted every send of
// the writer that waits in the core. And the deletion of a child, a creation in a parent, and
// what lets go of what the participant's deletion frees open windows on the entities above
// them (see DeletionOrder.hpp). Unlike a take's, such a window may wait in the core: a
// creation for the listener callbacks it runs, a writer's deletion for the time the core lets
// the writer linger.

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace dds::detail {

class TakeWindows {
public:
    // A take that opens a window looks only afterwards whether the entity is closed: either it
    // sees the entity closed, or the deletion sees its window open.
    void open() noexcept { open_.fetch_add(1); }
    void close() noexcept;
    // Waits until every window opened before the entity was closed has closed.
    void waitUntilClosed();
    // Whether a window is open: after the entity was closed, whether one opened before it was.
    bool isAnyOpen() const noexcept { return open_.load() > 0; }

    // A window open for the scope of the object.
    class Open {
    public:
        explicit Open(TakeWindows& windows) noexcept : windows_(windows) { windows_.open(); }
        ~Open() { windows_.close(); }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;

    private:
        TakeWindows& windows_;
    };

private:
    std::atomic<int> open_{0};
    std::atomic<int> waiting_{0};
    std::mutex mutex_;
    std::condition_variable closed_;
};

}  // namespace dds::detail
