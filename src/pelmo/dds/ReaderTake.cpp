// A reader's take. What it promises:
// - It takes every sample the reader holds, in any state, in one call of the core: the samples
//   of a take are one state of the reader's cache, in which an instance has one state.
// - The cache is locked from dds_reader_lock_samples until the dds_take that copies the
//   samples out has unlocked it, and that window holds only the room made for the samples and
//   the core's copy: the callbacks run after it. While the cache is locked, the core's receive
//   thread waits for it, so a take holds up what the process receives from other processes.
// - No deletion cuts a window: a take either copies its samples out before a close on another
//   thread deletes its reader, or sees the reader closed and takes nothing (TakeWindows).
// - Without room for every sample (the thread's buffers cannot grow, or the reader holds more
//   than INT32_MAX), it takes what fits, hands it to the sink as cut short and returns: the rest
//   is left for the next take. It reads nothing more of the reader, so the samples left keep
//   their states; what the cut means for the lives of the samples, the sink settles with the
//   next take.

#include <pelmo/dds/detail/EntityCores.hpp>

#include <pelmo/dds/core/Exception.hpp>
#include <pelmo/utils/ThreadOwn.hpp>

// After dds/dds.h, whose export macro it uses without including it.
#include <dds/ddsc/dds_internal_api.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace dds::detail {

void TakeWindows::close() noexcept
{
    if (open_.fetch_sub(1) == 1 && waiting_.load() > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_.notify_all();
    }
}

void TakeWindows::waitUntilClosed()
{
    if (open_.load() == 0) {
        return;
    }
    // Counted before the look under the lock: a window closing after that look sees a waiter.
    waiting_.fetch_add(1);
    std::unique_lock<std::mutex> lock(mutex_);
    closed_.wait(lock, [&] { return open_.load() == 0; });
    waiting_.fetch_sub(1);
}

namespace {

// The buffers grow by at least this many samples at a time, and have room for that many before
// the cache is locked.
constexpr std::size_t growthStep = 64;
// What the thread keeps of its samples between takes, however long it goes without a large
// one; the room a large take made is given back only after `trimAfter` takes that each fit in
// `keptBytes`, so that a stream of large takes does not make its room anew every time.
constexpr std::size_t keptBytes = std::size_t(1) << 20;
constexpr unsigned trimAfter = 256;
// The most samples the core takes in one call.
constexpr std::size_t maxTake = std::numeric_limits<int32_t>::max();

std::size_t roundUp(std::size_t n, std::size_t step)
{
    return (n + step - 1) / step * step;
}

// Has the kernel map the pages of `bytes` at `memory` at once, where the system would otherwise
// hand them out one fault at a time as they are first written: in one call they cost a fraction.
// Only whole pages are asked for, and a kernel without the call leaves them to the faults.
void mapPages(void* memory, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t first = roundUp(begin, page);
    const std::uintptr_t end = (begin + bytes) / page * page;
    if (end > first) {
        (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
    }
#else
    (void)memory;
    (void)bytes;
#endif
}

// Room for `room` C samples of `stride` bytes each, every byte of them zero, with their infos.
class Block {
public:
    Block() = default;
    // Throws std::bad_alloc.
    Block(std::size_t stride, std::size_t room)
        : memory_(static_cast<unsigned char*>(std::calloc(room, stride))), stride_(stride), room_(room)
    {
        if (!memory_) {
            throw std::bad_alloc();
        }
        samples_.reset(new void*[room]);
        infos_.reset(new dds_sample_info_t[room]);
        mapPages(samples_.get(), room * sizeof(void*));
        for (std::size_t i = 0; i < room; ++i) {
            samples_[i] = memory_.get() + i * stride;
        }
    }

    // The same memory as samples of a wider `stride`, as many as it holds, if that is at least
    // `count`: every byte of it is zero between takes, whatever the stride, and the infos and
    // pointers there were suffice for fewer samples.
    bool restride(std::size_t stride, std::size_t count)
    {
        const std::size_t room = room_ * stride_ / stride;
        if (room < count) {
            return false;
        }
        stride_ = stride;
        room_ = room;
        for (std::size_t i = 0; i < room; ++i) {
            samples_[i] = memory_.get() + i * stride;
        }
        return true;
    }

    // Maps the memory of the first `count` samples and their infos, which a take of as many is
    // about to write.
    void mapFirst(std::size_t count)
    {
        mapPages(memory_.get(), count * stride_);
        mapPages(infos_.get(), count * sizeof(dds_sample_info_t));
    }

    std::size_t stride() const { return stride_; }
    std::size_t room() const { return room_; }
    void** samples() { return samples_.get(); }
    dds_sample_info_t* infos() { return infos_.get(); }

private:
    struct Free {
        void operator()(unsigned char* memory) const { std::free(memory); }
    };
    // Memory the system hands out zeroed: a large block comes from pages the kernel zeroes
    // when it maps them.
    std::unique_ptr<unsigned char, Free> memory_;
    std::unique_ptr<void*[]> samples_;
    // Not initialised: the core writes the info of every sample it returns.
    std::unique_ptr<dds_sample_info_t[]> infos_;
    std::size_t stride_ = 0;
    std::size_t room_ = 0;
};

// The calling thread's C samples to take into, each as large as the largest type taken into
// them so far, and every byte of them zero between two takes.
class TakeBuffers {
public:
    // Room for at least `count` samples of `size` bytes, up to the most one call takes. Between
    // takes, and after the lock before the copy, every sample is zero, so that growing only
    // swaps one block for another. When it throws, the room there was stays.
    void reserve(std::size_t size, std::size_t count)
    {
        const std::size_t stride = std::max(roundUp(size, alignof(std::max_align_t)), block_.stride());
        count = std::min(count, maxTake);
        const bool isWider = stride != block_.stride();
        if (!isWider && count <= block_.room()) {
            return;
        }
        // A wider type's samples take the memory there is, if it holds them, and else a block
        // made for what this take needs, not for the room the narrower ones had. Growing is by a
        // half more than before, so that takes growing bit by bit make their room anew only a
        // few times.
        if (isWider && block_.restride(stride, count)) {
            block_.mapFirst(count);
            return;
        }
        const std::size_t room = isWider ? count : std::max(count, block_.room() + block_.room() / 2);
        block_ = Block(stride, roundUp(room, growthStep));
        block_.mapFirst(count);
    }

    // How many samples, with their infos, one call can take now.
    std::size_t room() const { return std::min(block_.room(), maxTake); }

    // Ends a take of `count` samples: what takes larger than `keptBytes` made room for is
    // given back once `trimAfter` takes in a row needed none of it.
    void endTake(std::size_t count) noexcept
    {
        const std::size_t kept = std::max(growthStep, keptBytes / std::max<std::size_t>(block_.stride(), 1)) /
                                 growthStep * growthStep;
        if (block_.room() <= kept) {
            return;
        }
        if (count > kept) {
            smallTakes_ = 0;
            return;
        }
        if (++smallTakes_ < trimAfter) {
            return;
        }
        smallTakes_ = 0;
        try {
            block_ = Block(block_.stride(), kept);
        } catch (const std::bad_alloc&) {
            // Then the room stays as it is.
        }
    }

    void** samples() { return block_.samples(); }
    dds_sample_info_t* infos() { return block_.infos(); }

    bool isInUse = false;

private:
    Block block_;
    unsigned smallTakes_ = 0;
};

}  // namespace

std::exception_ptr ReaderCore::takePresent(TakeSink sink, void* target)
{
    // A take into the core's loan would have it prepare and clear every element of the loan,
    // however few samples it finds. The thread's own zeroed samples cost only what is taken.
    // A take while the thread's buffers are in use (from inside a sink) or gone (at the
    // thread's end) gets buffers of its own.
    refuseInAnotherDomain("dds_take");
    const dds_entity_t h = liveHandle("dds_take");
    GroupCore& subscriber = *subscriber_;
    ParticipantCore& participant = *subscriber.participant();
    // A close that has begun waits for the takes whose window is open, and a take that sees
    // the close before it opens its window opens none: so a close waits at most for one copy
    // on each taking thread, however many threads take.
    if (subscriber.closed() || participant.closed()) {
        return {};
    }
    const dds_topic_descriptor_t* descriptor = topic_->descriptor();
    TakeBuffers* buffers = ::pelmo::utils::ThreadOwn<TakeBuffers>::get();
    std::unique_ptr<TakeBuffers> nested;
    if (buffers == nullptr || buffers->isInUse) {
        nested = std::make_unique<TakeBuffers>();
        buffers = nested.get();
    }
    // Frees what the core put in the taken samples and zeroes them, on every way out: the core
    // fills only initialised samples, and no sample's strings and lists stay held until the
    // next take.
    struct Taken {
        TakeBuffers& buffers;
        const dds_topic_descriptor_t* descriptor;
        int32_t count = 0;
        ~Taken()
        {
            void** samples = buffers.samples();
            for (int32_t i = 0; i < count; ++i) {
                dds_sample_free(samples[i], descriptor, DDS_FREE_CONTENTS);
                std::memset(samples[i], 0, descriptor->m_size);
            }
            buffers.endTake(static_cast<std::size_t>(count));
            buffers.isInUse = false;
        }
    } taken{*buffers, descriptor};
    buffers->isInUse = true;
    // Room for a small take before the cache is locked: a failure to make room for all it
    // holds then still leaves room to take into, and the take is what unlocks it.
    buffers->reserve(descriptor->m_size, growthStep);
    uint32_t present = 0;
    std::exception_ptr noRoom;
    {
        // From before the lock until the take that unlocks the cache has returned.
        const LineageWindows window(*this);
        if (window.isAnyClosed()) {
            return {};
        }
        // Locks the reader's cache, unless it is empty, until the take below has copied out
        // every sample it holds.
        present = dds_reader_lock_samples(h);
        if (present == 0) {
            return {};
        }
        try {
            buffers->reserve(descriptor->m_size, present);
        } catch (...) {
            // What fits is taken and handed to the sink, the rest is left for the next take, and
            // the caller learns why.
            noRoom = std::current_exception();
        }
        // With the cache locked already the take only unlocks it, and takes as many samples as
        // there is room for.
        const std::size_t room = std::min<std::size_t>(present, buffers->room());
        taken.count = check(dds_take(h, buffers->samples(), buffers->infos(), room, DDS_READ_WITHOUT_LOCK), "dds_take");
    }
    if (taken.count > 0) {
        sink(target, buffers->samples(), buffers->infos(), taken.count, static_cast<uint32_t>(taken.count) < present);
    }
    return noRoom;
}

std::exception_ptr ReaderCore::takeAll(SampleSink sink, void* target)
{
    struct Each {
        SampleSink sink;
        void* target;
    } each{sink, target};
    return takePresent(
        [](void* e, void* const* samples, const dds_sample_info_t* infos, int32_t count, bool) {
            const auto& each = *static_cast<const Each*>(e);
            for (int32_t i = 0; i < count; ++i) {
                each.sink(each.target, samples[i], infos[i]);
            }
        },
        &each);
}

}  // namespace dds::detail
