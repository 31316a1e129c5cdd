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

    // Lets no callback enter the link any more; the callbacks inside it go on.
    void shut(void* link) noexcept
    {
        uint32_t generation = generationOf(link);
        (void)slot(indexOf(link)).generation.compare_exchange_strong(generation, generation + 1);
    }

    void close(void* link) noexcept
    {
        shut(link);
        const uint32_t index = indexOf(link);
        Slot& s = slot(index);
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

// The thread that ends the cores whose last hold went inside a listener callback: the
// program's (the entity is deleted) or the layer's (the core goes too). Each deletion waits,
// in the core, for the callback that handed it over to return. It runs from the first core
// made on; at the process's end it takes nothing more, and neither it nor what it uses is
// destroyed, since it may still wait there, for a callback of the exiting thread too.
class EndsElsewhere {
public:
    static EndsElsewhere& instance()
    {
        static EndsElsewhere* const ends = new EndsElsewhere;
        return *ends;
    }

    // Never allocates: the cores queue through a pointer of their own.
    void post(EntityCore* core) noexcept
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (isStopped_) {
            // The process is ending: what is left goes with it.
            return;
        }
        // A core comes here twice when its program's last handle and then its layer's last
        // hold go inside callbacks: the link of its first queueing is stale by then.
        core->nextEnd_ = nullptr;
        *last_ = core;
        last_ = next(core);
        changed_.notify_all();
    }

    // At the process's end: ends nothing more, and waits for the end in progress, which waits
    // for the callbacks then running, unless the exiting thread runs one itself.
    void stop() noexcept
    {
        std::unique_lock<std::mutex> lock(mutex_);
        isStopped_ = true;
        changed_.notify_all();
        if (!isInListener()) {
            changed_.wait(lock, [&] { return !isEnding_; });
        }
    }

    EndsElsewhere(const EndsElsewhere&) = delete;
    EndsElsewhere& operator=(const EndsElsewhere&) = delete;

private:
    // Never joined: it may wait at the process's end.
    EndsElsewhere() { std::thread([this] { run(); }).detach(); }
    ~EndsElsewhere() = delete;

    static EntityCore** next(EntityCore* core) { return &core->nextEnd_; }

    static void end(EntityCore* core) noexcept
    {
        if (core->endingHold_ == nullptr) {
            delete core;
            return;
        }
        core->endAndRelease();
        // May be the core's last hold, and then deletes it.
        std::shared_ptr<EntityCore> hold = std::move(core->endingHold_);
    }

    void run()
    {
        (void)pthread_setname_np(pthread_self(), "dds-ends");
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return first_ != nullptr || isStopped_; });
            if (isStopped_) {
                return;
            }
            EntityCore* core = first_;
            first_ = *next(core);
            if (first_ == nullptr) {
                last_ = &first_;
            }
            isEnding_ = true;
            lock.unlock();
            end(core);
            lock.lock();
            isEnding_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    EntityCore* first_ = nullptr;
    EntityCore** last_ = &first_;
    bool isEnding_ = false;
    bool isStopped_ = false;
};

namespace {

// Stops the thread that ends cores at the process's end, before the static objects made
// before the first core are destroyed.
struct StopAtProcessEnd {
    StopAtProcessEnd() { (void)EndsElsewhere::instance(); }
    ~StopAtProcessEnd() { EndsElsewhere::instance().stop(); }
};

}  // namespace

ListenerScope::ListenerScope(Of of, const EntityCore* entity, const std::string* topicName, uint32_t domainId) noexcept
    : of_(of), entity_(entity), topicName_(topicName), domainId_(domainId), outer_(t_scopes)
{
    t_scopes = this;
}

ListenerScope::~ListenerScope()
{
    t_scopes = outer_;
}

bool ListenerScope::isOf(const std::string& topicName, uint32_t domainId) const noexcept
{
    return of_ != Of::Other && domainId_ == domainId && *topicName_ == topicName;
}

bool isInListener() noexcept
{
    return t_scopes != nullptr;
}

bool isInListenerOfReaderOf(const std::string& topicName, uint32_t domainId) noexcept
{
    for (const ListenerScope* scope = t_scopes; scope != nullptr; scope = scope->outer_) {
        if (scope->isReaders() && scope->isOf(topicName, domainId)) {
            return true;
        }
    }
    return false;
}

void refuseCreationInListener(const char* call, bool isReader, const std::string& topicName, uint32_t domainId)
{
    for (const ListenerScope* scope = t_scopes; scope != nullptr; scope = scope->outer_) {
        const bool matches = isReader ? scope->isWriters() : scope->isReaders();
        if ((matches || scope->of_ == ListenerScope::Of::DeliveringReader) && scope->isOf(topicName, domainId)) {
            throw core::Exception(DDS_RETCODE_ILLEGAL_OPERATION,
                                  std::string(call) + " of topic " + topicName +
                                      " inside a listener callback of a reader or writer of that topic, which the "
                                      "new entity's match would wait for");
        }
    }
}

bool isInListenerHolding(const EntityCore* writer) noexcept
{
    for (const ListenerScope* scope = t_scopes; scope != nullptr; scope = scope->outer_) {
        if (scope->of_ == ListenerScope::Of::HeldWriter && scope->entity_ == writer) {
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

uint32_t listenerDomain() noexcept
{
    return t_scopes->domainId_;
}

void refuseInAnotherDomain(const char* call, uint32_t domainId)
{
    const ListenerScope* scope = t_scopes;
    if (scope != nullptr && scope->domainId_ != domainId) {
        throw core::Exception(DDS_RETCODE_ILLEGAL_OPERATION,
                              std::string(call) + " in domain " + std::to_string(domainId) +
                                  " inside a listener callback of domain " + std::to_string(scope->domainId_) +
                                  ", where the core would leave the thread awake for domain " +
                                  std::to_string(domainId) + " and domain " + std::to_string(scope->domainId_) +
                                  " would no longer wait for it");
    }
}

bool isRefusalInListener(const std::exception& error) noexcept
{
    const auto* refusal = dynamic_cast<const core::Exception*>(&error);
    return refusal != nullptr && refusal->code() == DDS_RETCODE_ILLEGAL_OPERATION && isInListener();
}

void* openListenerLink(EntityCore* core)
{
    return Links::instance().open(core);
}

void shutListenerLink(void* link) noexcept
{
    Links::instance().shut(link);
}

void closeListenerLink(void* link) noexcept
{
    Links::instance().close(link);
}

ListenerEntry::ListenerEntry(void* link) noexcept : slot_(nullptr), core_(nullptr)
{
    Slot& s = Links::instance().slot(Links::indexOf(link));
    const uint32_t generation = Links::generationOf(link);
    // A callback that comes after the link was shut does not count itself: under a flood of
    // them, the close would otherwise seldom see none inside.
    if (s.generation.load() != generation) {
        return;
    }
    s.inside.fetch_add(1);
    if (s.generation.load() != generation) {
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
    static const StopAtProcessEnd stopAtProcessEnd;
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
