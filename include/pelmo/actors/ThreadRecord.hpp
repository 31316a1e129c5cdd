#pragma once

#include "pelmo/actors/CallbackInfo.hpp"

#include <atomic>
#include <cstdint>

namespace pelmo::actors {

class SessionImpl;

// The calling thread's callback record, kept with its memory from one callback to the next,
// so that setting it for a sample neither allocates nor locks.
struct ThreadRecord {
    // Listed for threadsInCallback() as long as it exists.
    ThreadRecord();
    ~ThreadRecord();
    ThreadRecord(const ThreadRecord&) = delete;
    ThreadRecord& operator=(const ThreadRecord&) = delete;

    CallbackInfo info;
    // Written by its own thread only; read by threadsInCallback() on any thread.
    std::atomic<bool> isCurrent{false};
    // Which actor filled the fixed part of `info` (service, direction, a client's name) last,
    // its session, and how many times any actor's fixed part had changed by then. A delivery
    // by the same actor with no change since keeps that part as it is.
    const void* baseActor = nullptr;
    const SessionImpl* baseSession = nullptr;
    uint64_t baseChanges = 0;
    // For a service's record: the count of its session's actor announcements when the
    // client name in `info` was looked up for the sender in `info`.
    uint64_t clientNameChanges = 0;

    // Makes the record current, counted in threadsInCallback(), and the thread one running a
    // program callback of `session` (nullptr: of none), until endThreadCallback.
    void beginCallback(const SessionImpl* session) noexcept;
    // Forgets which actor filled the fixed part.
    void forgetBase() noexcept { baseActor = nullptr; }
};

// The calling thread's record, made on its first call (which may throw std::bad_alloc);
// nullptr once it is destroyed (only the main thread comes here then, past the end of its own
// objects while static ones still end sessions).
ThreadRecord* threadRecord();
// The calling thread's record no longer current, and the thread in no program callback.
void endThreadCallback() noexcept;

// How many threads have a current record; it asks every record, so it is for checks, not
// for the message path.
int threadsInCallback() noexcept;

// The session whose program callback the calling thread is running, or nullptr. Readable
// for the whole life of the thread, its record destroyed or not.
const SessionImpl* callbackSession() noexcept;
void markCallbackSession(const SessionImpl* session) noexcept;

}  // namespace pelmo::actors
