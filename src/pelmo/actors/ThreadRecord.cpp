#include "pelmo/actors/ThreadRecord.hpp"

#include <atomic>
#include <memory>

namespace pelmo::actors {

namespace {

std::atomic<int> g_threadsInCallback{0};

// Without a destructor, so that one lookup finds all of it and it stays readable after the
// thread's record is destroyed.
struct ThreadState {
    ThreadRecord* record = nullptr;
    bool isRecordGone = false;
    const SessionImpl* callbackSession = nullptr;
};
thread_local ThreadState t_state;

// Made on the thread's first callback and destroyed at its exit.
class RecordOwner {
public:
    RecordOwner() : m_record(std::make_unique<ThreadRecord>()) { t_state.record = m_record.get(); }
    ~RecordOwner()
    {
        t_state.record = nullptr;
        t_state.isRecordGone = true;
    }
    RecordOwner(const RecordOwner&) = delete;
    RecordOwner& operator=(const RecordOwner&) = delete;

private:
    std::unique_ptr<ThreadRecord> m_record;
};

__attribute__((noinline)) ThreadRecord* makeThreadRecord()
{
    thread_local RecordOwner owner;
    return t_state.record;
}

}  // namespace

void ThreadRecord::beginCallback(const SessionImpl* session) noexcept
{
    t_state.callbackSession = session;
    if (!isCurrent) {
        isCurrent = true;
        ++g_threadsInCallback;
    }
}

void endThreadCallback() noexcept
{
    ThreadState& state = t_state;
    state.callbackSession = nullptr;
    if (state.record != nullptr && state.record->isCurrent) {
        state.record->isCurrent = false;
        --g_threadsInCallback;
    }
}

ThreadRecord* threadRecord()
{
    ThreadState& state = t_state;
    if (state.record != nullptr) {
        return state.record;
    }
    if (state.isRecordGone) {
        return nullptr;
    }
    return makeThreadRecord();
}

int threadsInCallback() noexcept
{
    return g_threadsInCallback;
}

const SessionImpl* callbackSession() noexcept
{
    return t_state.callbackSession;
}

void markCallbackSession(const SessionImpl* session) noexcept
{
    t_state.callbackSession = session;
}

}  // namespace pelmo::actors
