/*
 * Stands in front of two functions of the DDS core, calls the real ones and keeps one process-wide
 * record of what the watched reader took. A lock that finds samples opens a window on the calling
 * thread, and that thread's next take closes it. Hooks are copied under the mutex and run after
 * its release, so a hook may itself call the functions below that lock it.
 */
#include "CoreTakes.hpp"

#include <dds/ddsc/dds_internal_api.h>

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <new>
#include <utility>

namespace {

struct Watch {
    std::atomic<dds_entity_t> reader{0};
    std::atomic<int> calls{0};
    std::mutex mutex;
    std::vector<dds_instance_handle_t> handles;
    std::function<void()> hook;
    std::function<void(int)> afterTake;
};

// Made on first use without the heap, which a test may refuse inside a window, and never
// destroyed: the core's threads may still take while the program ends.
Watch& watch()
{
    alignas(Watch) static unsigned char storage[sizeof(Watch)];
    static Watch* const w = new (storage) Watch;
    return *w;
}

thread_local bool t_inWindow = false;

template <typename Call>
Call core(const char* name)
{
    // RTLD_NEXT searches only the objects after this one; a default lookup could find the wrapper
    // itself and recurse without end.
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" uint32_t dds_reader_lock_samples(dds_entity_t reader)
{
    static const auto lock = core<uint32_t (*)(dds_entity_t)>("dds_reader_lock_samples");
    const uint32_t present = lock(reader);
    if (present == 0) {
        return present;
    }
    // Set before the reader is compared, since the flag covers windows of any reader.
    t_inWindow = true;
    Watch& w = watch();
    if (reader == w.reader) {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> guard(w.mutex);
            hook = w.hook;
        }
        if (hook) {
            hook();
        }
    }
    return present;
}

extern "C" dds_return_t dds_take(dds_entity_t reader, void** buf, dds_sample_info_t* si, size_t bufsz, uint32_t maxs)
{
    static const auto take =
        core<dds_return_t (*)(dds_entity_t, void**, dds_sample_info_t*, size_t, uint32_t)>("dds_take");
    const dds_return_t n = take(reader, buf, si, bufsz, maxs);
    // Cleared before the hook below runs, so isInTakeWindow() is already false there.
    t_inWindow = false;
    Watch& w = watch();
    if (reader == w.reader) {
        ++w.calls;
        std::function<void(int)> afterTake;
        {
            std::lock_guard<std::mutex> guard(w.mutex);
            // A negative n, the core's error return, adds no handles, but the call is still
            // counted and the hook still gets n.
            for (dds_return_t i = 0; i < n; ++i) {
                w.handles.push_back(si[i].instance_handle);
            }
            afterTake = w.afterTake;
        }
        if (afterTake) {
            afterTake(n);
        }
    }
    return n;
}

namespace pelmo::test {

// Leaves both hooks in place: they go on to act for the new reader.
void watchCoreTakes(dds_entity_t reader)
{
    Watch& w = watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    w.handles.clear();
    w.calls = 0;
    w.reader = reader;
}

int coreTakeCalls()
{
    return watch().calls;
}

std::vector<dds_instance_handle_t> coreTakeHandles()
{
    Watch& w = watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    return w.handles;
}

void inTakeWindow(std::function<void()> hook)
{
    Watch& w = watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    w.hook = std::move(hook);
}

bool isInTakeWindow()
{
    return t_inWindow;
}

void afterCoreTake(std::function<void(int)> hook)
{
    Watch& w = watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    w.afterTake = std::move(hook);
}

}  // namespace pelmo::test
