#include "pelmo/actors/ThreadRecord.hpp"

#include "pelmo/utils/ThreadOwn.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

namespace pelmo::actors {

namespace {

// Every thread's record, for threadsInCallback(). A record is listed once, when its thread
// makes it, so that beginning and ending a callback, sample after sample, touches nothing but
// the thread's own record. Never destroyed: static objects ask it at the program's end.
struct Records {
    std::mutex mutex;
    std::vector<const ThreadRecord*> all;
};

Records& records()
{
    static Records* const list = new Records;
    return *list;
}

// Without a destructor: readable for the whole life of the thread.
thread_local const SessionImpl* t_callbackSession = nullptr;

}  // namespace

ThreadRecord::ThreadRecord()
{
    Records& list = records();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.all.push_back(this);
}

ThreadRecord::~ThreadRecord()
{
    Records& list = records();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.all.erase(std::find(list.all.begin(), list.all.end(), this));
}

void ThreadRecord::beginCallback(const SessionImpl* session) noexcept
{
    t_callbackSession = session;
    isCurrent.store(true, std::memory_order_release);
}

void endThreadCallback() noexcept
{
    t_callbackSession = nullptr;
    ThreadRecord* record = utils::ThreadOwn<ThreadRecord>::find();
    if (record != nullptr) {
        record->isCurrent.store(false, std::memory_order_release);
    }
}

ThreadRecord* threadRecord()
{
    return utils::ThreadOwn<ThreadRecord>::get();
}

int threadsInCallback() noexcept
{
    Records& list = records();
    std::lock_guard<std::mutex> lock(list.mutex);
    return static_cast<int>(std::count_if(list.all.begin(), list.all.end(), [](const ThreadRecord* record) {
        return record->isCurrent.load(std::memory_order_acquire);
    }));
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
