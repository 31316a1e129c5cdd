#pragma once

#include <pelmo/dds/core/Exception.hpp>

#include <dds/dds.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace dds::topic {

// Memory that a C sample borrows while it is being written: arrays of nested structures,
// converted enumerations and the like. Handed out zeroed, released all at once by reset().
// A writer keeps one and resets it after every write, so steady sending allocates nothing.
class SampleScratch {
public:
    template <typename U>
    U* allocate(std::size_t count)
    {
        if (count == 0) {
            return nullptr;
        }
        return static_cast<U*>(allocateBytes(sizeof(U) * count, alignof(U)));
    }

    void reset() noexcept
    {
        if (blocks_.size() > 1) {
            // keep the largest block only, so the next sample of the same shape fits in one
            auto largest = std::move(blocks_.back());
            blocks_.clear();
            blocks_.push_back(std::move(largest));
        }
        used_ = 0;
    }

    // `bytes` zeroed bytes at the given alignment, e.g. a whole C sample of a type the caller
    // knows only by its descriptor.
    void* allocateBytes(std::size_t bytes, std::size_t align)
    {
        std::size_t start = (used_ + align - 1) & ~(align - 1);
        if (blocks_.empty() || start + bytes > blocks_.back().size) {
            std::size_t size = blocks_.empty() ? 4096 : blocks_.back().size * 2;
            while (size < bytes + align) {
                size *= 2;
            }
            blocks_.push_back(Block{std::unique_ptr<std::byte[]>(new std::byte[size]), size});
            start = 0;
        }
        std::byte* p = blocks_.back().data.get() + start;
        std::memset(p, 0, bytes);
        used_ = start + bytes;
        return p;
    }

private:
    struct Block {
        std::unique_ptr<std::byte[]> data;
        std::size_t size;
    };

    std::vector<Block> blocks_;
    std::size_t used_ = 0;
};

// Ties a C++ topic type to the C type that idlc generated for it, and is the only place
// that knows that C type. Each topic type specialises it with:
//
//   using CType = <the idlc C struct, e.g. pelmo_intern_ActorInfo>;
//   static const dds_topic_descriptor_t* descriptor();        // &<CType>_desc
//   static constexpr const char* typeName = "pelmo_intern::ActorInfo";  // as idlc registers it
//   static void toC(const T& value, CType& sample, SampleScratch& scratch);
//   static void fromC(const CType& sample, T& value);
//
// toC fills a zeroed `sample` for dds_write, dds_dispose and dds_lookup_instance; whatever
// the sample points to belongs to `value` or to `scratch` and stays valid until the scratch is
// reset. It throws when a value does not fit its bound. fromC copies out of a sample that
// the reader still owns; the NULL strings of a key-only sample read as "".
template <typename T>
struct TopicTraits;

// For toC of a bounded string, which idlc maps to char[bound + 1]: copies `value` with its
// terminator, or throws dds::core::Exception (DDS_RETCODE_BAD_PARAMETER) when it is longer
// than the bound, so the write fails like one with a sequence over its bound.
inline void copyBoundedString(const std::string& value, char* target, std::size_t capacity)
{
    if (value.size() >= capacity) {
        throw dds::core::Exception(DDS_RETCODE_BAD_PARAMETER,
                                   "string of " + std::to_string(value.size()) + " characters over its bound of " +
                                       std::to_string(capacity - 1));
    }
    std::memcpy(target, value.c_str(), value.size() + 1);
}

}  // namespace dds::topic
