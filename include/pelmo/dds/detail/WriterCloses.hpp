#pragma once

// Closes of writers whose lingers overlap. Not for direct use outside the layer.
//
// The core's deletion of a writer lingers (Internal/WriterLingerDuration, 1 s by default) for
// what its matched readers have not acknowledged: with a stopped or dead reader, the whole
// linger. Closed one after the other, n such writers take n lingers, and each waits until the
// closes before it have returned before its own interrupts a send waiting in it. So a writer
// with nothing unacknowledged is closed at once, where its close costs nothing, and each other
// one on a thread of its own, where the lingers run side by side.

#include <memory>
#include <thread>
#include <vector>

namespace dds::detail {

class WriterCore;

class WriterCloses {
public:
    WriterCloses() = default;
    WriterCloses(const WriterCloses&) = delete;
    WriterCloses& operator=(const WriterCloses&) = delete;
    // Waits for the closes that linger.
    ~WriterCloses() { wait(); }

    // Closes the writer, here or, where it has anything unacknowledged or is being deleted on
    // another thread, on a thread of its own (here where none can be made). Not inside a
    // listener callback, where a close throws.
    void close(std::shared_ptr<WriterCore> writer) noexcept;
    // Returns once every writer handed to close() is closed.
    void wait() noexcept;

private:
    std::vector<std::thread> lingering_;
};

}  // namespace dds::detail
