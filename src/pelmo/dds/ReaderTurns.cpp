#include <pelmo/dds/detail/ReaderTurns.hpp>

#include <condition_variable>
#include <map>
#include <mutex>

namespace dds::detail {

struct ReaderTurnsOfDomain {
    std::mutex mutex;
    std::condition_variable changed;
    int creations = 0;
    int deletions = 0;
    int waitingDeletions = 0;
};

namespace {

// Never destroyed, nor any domain's turns: the thread that ends cores for listener callbacks
// may delete a reader at the process's end.
ReaderTurnsOfDomain& turnsOf(uint32_t domainId) noexcept
{
    static std::mutex* const mutex = new std::mutex;
    static auto* const domains = new std::map<uint32_t, ReaderTurnsOfDomain>;
    std::lock_guard<std::mutex> lock(*mutex);
    // A domain's turns are made once and never moved: std::map keeps its nodes in place. Only an
    // exhausted heap throws here, where the layer has no way on anyway.
    return (*domains)[domainId];
}

}  // namespace

ReaderTurns::Creation::Creation(uint32_t domainId, bool isInListener) noexcept : turns_(turnsOf(domainId))
{
    std::unique_lock<std::mutex> lock(turns_.mutex);
    if (!isInListener) {
        turns_.changed.wait(lock, [&] { return turns_.deletions == 0 && turns_.waitingDeletions == 0; });
    }
    ++turns_.creations;
}

ReaderTurns::Creation::~Creation()
{
    {
        std::lock_guard<std::mutex> lock(turns_.mutex);
        if (--turns_.creations != 0) {
            return;
        }
    }
    turns_.changed.notify_all();
}

ReaderTurns::Deletion::Deletion(uint32_t domainId) noexcept : turns_(turnsOf(domainId))
{
    std::unique_lock<std::mutex> lock(turns_.mutex);
    ++turns_.waitingDeletions;
    turns_.changed.wait(lock, [&] { return turns_.creations == 0; });
    --turns_.waitingDeletions;
    ++turns_.deletions;
}

ReaderTurns::Deletion::~Deletion()
{
    {
        std::lock_guard<std::mutex> lock(turns_.mutex);
        if (--turns_.deletions != 0) {
            return;
        }
    }
    turns_.changed.notify_all();
}

}  // namespace dds::detail
