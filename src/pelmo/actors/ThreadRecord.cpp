#include "pelmo/actors/ThreadRecord.hpp"

#include "pelmo/utils/ThreadOwn.hpp"

#include <atomic>

namespace pelmo::actors {

namespace {

std::atomic<int> g_threadsInCallback{0};

// Without a destructor: readable for the whole life of the thread.
thread_local const SessionImpl* t_callbackSession = nullptr;

}  // namespace

void ThreadRecord::beginCallback(const SessionImpl* session) noexcept
{
    t_callbackSession = session;
    if (!isCurrent) {
        isCurrent = true;
        ++g_threadsInCallback;
    }
}

void endThreadCallback() noexcept
{
    t_callbackSession = nullptr;
    ThreadRecord* record = utils::ThreadOwn<ThreadRecord>::find();
    if (record != nullptr && record->isCurrent) {
        record->isCurrent = false;
        --g_threadsInCallback;
    }
}

ThreadRecord* threadRecord()
{
    return utils::ThreadOwn<ThreadRecord>::get();
}

int threadsInCallback() noexcept
{
    return g_threadsInCallback;
}

const SessionImpl* callbackSession() noexcept
{
    return t_callbackSession;
}

void markCallbackSession(const SessionImpl* session) noexcept
{
    t_callbackSession = session;
}

}  // namespace pelmo::actors
