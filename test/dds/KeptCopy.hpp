#pragma once

// A copy of the handle a listener callback receives, kept past the callback: the layer's hold,
// which keeps neither its entity nor what that stands on open.

#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/pub/DataWriterListener.hpp>
#include <pelmo/idls/vendor/TestTopic.hpp>

#include <atomic>
#include <mutex>
#include <optional>

namespace pelmo::test {

// Keeps a copy of the handle its first callback receives.
template <typename Handle>
struct Keeper {
    std::mutex mutex;
    std::optional<Handle> copy;
    std::atomic<bool> hasCopy{false};

    void keep(const Handle& handle)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!copy) {
            copy.emplace(handle);
            hasCopy = true;
        }
    }
    Handle get()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return *copy;
    }
    void drop()
    {
        std::optional<Handle> last;
        {
            std::lock_guard<std::mutex> lock(mutex);
            last.swap(copy);
        }
    }
};

// Keeps the writer of its first match.
struct WriterKeeper : dds::pub::DataWriterListener<pelmo_intern::TestTopic>,
                      Keeper<dds::pub::DataWriter<pelmo_intern::TestTopic>> {
    void on_publication_matched(dds::pub::DataWriter<pelmo_intern::TestTopic>& writer,
                                const dds::core::status::PublicationMatchedStatus&) override
    {
        keep(writer);
    }
};

}  // namespace pelmo::test
