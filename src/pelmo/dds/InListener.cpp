#include <pelmo/dds/detail/InListener.hpp>

#include <pelmo/dds/core/Exception.hpp>
#include <pelmo/dds/detail/EntityCores.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include <pthread.h>

namespace dds::detail {

namespace {

// The listener callbacks the calling thread runs, innermost first.
// Every write looks at it: the initial-exec model reaches it without a call into the loader.
[[gnu::tls_model("initial-exec")]] thread_local const ListenerScope* t_scopes = nullptr;

// One link: open while its generation is odd. A link's memory is never given back, so a
// callback that comes late always finds a slot, and its generation tells it that the entity
// it was meant for is gone, also once the slot links another entity.
struct Slot {
    std::atomic<uint32_t> generation{0};
    // The callbacks that entered the link and have not left it.
    std::atomic<uint32_t> inside{0};
    std::atomic<EntityCore*> core{nullptr};
    // The next free slot's index + 1, or 0; under the table's mutex.
    uint32_t nextFree = 0;
};

class Links {
public:
    // Never destroyed: a callback may come as late as the process's end.
    static Links& instance()
    {
        static Links* const links = new Links;
        return *links;
    }

    void* open(EntityCore* core)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        uint32_t index = 0;
        if (firstFree_ != 0) {
            index = firstFree_ - 1;
            firstFree_ = slot(index).nextFree;
        } else {
            if (size_ == chunkSlots * maxChunks) {
                throw core::Exception(DDS_RETCODE_OUT_OF_RESOURCES, "no more listener links");
            }
            if (size_ % chunkSlots == 0) {
                chunks_[size_ / chunkSlots].store(new Slot[chunkSlots], std::memory_order_release);
            }
            index = size_++;
        }
        Slot& s = slot(index);
        s.core.store(core);
        const uint32_t generation = s.generation.fetch_add(1) + 1;
        return reinterpret_cast<void*>((static_cast<uintptr_t>(index) << 32) | generation);
    }

    void close(void* link) noexcept
    {
        const uint32_t index = indexOf(link);
        Slot& s = slot(index);
        s.generation.fetch_add(1);
        for (unsigned spins = 0; s.inside.load() != 0; ++spins) {
            if (spins < 64) {
                std::this_thread::yield();
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        s.core.store(nullptr);
        std::lock_guard<std::mutex> lock(mutex_);
        s.nextFree = firstFree_;
        firstFree_ = index + 1;
    }

    Slot& slot(uint32_t index)
    {
        return chunks_[index / chunkSlots].load(std::memory_order_acquire)[index % chunkSlots];
    }

    static uint32_t indexOf(void* link) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(link) >> 32); }
    static uint32_t generationOf(void* link) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(link)); }

private:
    Links() = default;

    static constexpr uint32_t chunkSlots = 256;
    static constexpr uint32_t maxChunks = 4096;

    std::mutex mutex_;
    std::atomic<Slot*> chunks_[maxChunks] = {};
    uint32_t size_ = 0;
    uint32_t firstFree_ = 0;
};

static_assert(sizeof(void*) == 8, "a listener link is an index and a generation in one pointer");

}  // namespace

// The thread that deletes the cores whose last handle went inside a listener callback. It runs
// from the first core made to the end of the process, and deletes what is left at that end.
// Each deletion waits, in the core, for the callback that handed it over to return.
class EndsElsewhere {
public:
    static EndsElsewhere& instance()
    {
        static EndsElsewhere ends;
        return ends;
    }

    // Never allocates: the cores queue through a pointer of their own.
    void post(EntityCore* core) noexcept
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (isStopped_) {
            // The process is ending, and deleting here could wait for the callback that called;
            // the core's own end of the process deletes what is left.
            return;
        }
        *last_ = core;
        last_ = next(core);
        posted_.notify_one();
    }

    ~EndsElsewhere()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            isStopped_ = true;
            posted_.notify_one();
        }
        thread_.join();
    }

    EndsElsewhere(const EndsElsewhere&) = delete;
    EndsElsewhere& operator=(const EndsElsewhere&) = delete;

private:
    EndsElsewhere() : thread_([this] { run(); }) {}

    static EntityCore** next(EntityCore* core) { return &core->nextEnd_; }

    void run()
    {
        (void)pthread_setname_np(pthread_self(), "dds-ends");
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            posted_.wait(lock, [&] { return first_ != nullptr || isStopped_; });
            if (first_ == nullptr) {
                return;
            }
            EntityCore* core = first_;
            first_ = *next(core);
            if (first_ == nullptr) {
                last_ = &first_;
            }
            lock.unlock();
            delete core;
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable posted_;
    EntityCore* first_ = nullptr;
    EntityCore** last_ = &first_;
    bool isStopped_ = false;
    std::thread thread_;
};

ListenerScope::ListenerScope(const ReaderCore* reader) noexcept : reader_(reader), outer_(t_scopes)
{
    t_scopes = this;
}

ListenerScope::~ListenerScope()
{
    t_scopes = outer_;
}

bool isInListener() noexcept
{
    return t_scopes != nullptr;
}

bool isInListenerOfReaderOf(const std::string& topicName, uint32_t domainId) noexcept
{
    for (const ListenerScope* scope = t_scopes; scope != nullptr; scope = scope->outer_) {
        const ReaderCore* reader = scope->reader_;
        if (reader != nullptr && reader->topic()->name() == topicName &&
            reader->subscriber()->participant()->domainId() == domainId) {
            return true;
        }
    }
    return false;
}

void refuseInListener(const char* call)
{
    if (isInListener()) {
        throw core::Exception(DDS_RETCODE_ILLEGAL_OPERATION,
                              std::string(call) +
                                  " inside a listener callback, where the core would wait for that callback "
                                  "to return");
    }
}

void* openListenerLink(EntityCore* core)
{
    return Links::instance().open(core);
}

void closeListenerLink(void* link) noexcept
{
    Links::instance().close(link);
}

ListenerEntry::ListenerEntry(void* link) noexcept : slot_(nullptr), core_(nullptr)
{
    Slot& s = Links::instance().slot(Links::indexOf(link));
    s.inside.fetch_add(1);
    if (s.generation.load() != Links::generationOf(link)) {
        s.inside.fetch_sub(1);
        return;
    }
    slot_ = &s;
    core_ = s.core.load();
}

ListenerEntry::~ListenerEntry()
{
    if (slot_ != nullptr) {
        static_cast<Slot*>(slot_)->inside.fetch_sub(1);
    }
}

void endOutsideListeners(EntityCore* core) noexcept
{
    EndsElsewhere::instance().post(core);
}

void startEndsElsewhere()
{
    (void)EndsElsewhere::instance();
}

void CoreDeleter::operator()(EntityCore* core) const noexcept
{
    if (isInListener()) {
        endOutsideListeners(core);
    } else {
        delete core;
    }
}

}  // namespace dds::detail
