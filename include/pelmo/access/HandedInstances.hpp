#pragma once

#include "pelmo/dds/topic/TypeSupport.hpp"

#include <dds/dds.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace pelmo::access {

class KeyOnlyValue;

// The instances a reader has handed the program alive and not removed since, each with its
// key-only value: what a reader that ends before its writers' removals have come owes the
// program. Kept on the reader's delivering thread only. What is kept grows with the instances
// alive, and a value is made once a life, at its first data.
class HandedInstances {
public:
    explicit HandedInstances(const dds::topic::TypeSupport& type) : m_type(type) {}
    ~HandedInstances();
    HandedInstances(const HandedInstances&) = delete;
    HandedInstances& operator=(const HandedInstances&) = delete;

    // Data of `instance`, whose C sample is `sample`, has reached the program.
    void handed(dds_instance_handle_t instance, const void* sample, KeyOnlyValue& keyOnly);
    // A removal of `instance` is to reach the program: false for an instance not handed alive.
    bool removed(dds_instance_handle_t instance);
    // Hands the key-only value of every instance still alive to `remove`, in the order they
    // were handed, and forgets them all, also where `remove` throws.
    template <typename Remove>
    void removeAll(Remove&& remove)
    {
        std::vector<Kept> kept;
        kept.swap(m_kept);
        m_positions.clear();
        m_last = DDS_HANDLE_NIL;
        const Release release{m_type, kept};
        for (const Kept& instance : kept) {
            if (instance.value != nullptr) {
                remove(static_cast<const void*>(instance.value));
            }
        }
    }
    std::size_t size() const { return m_positions.size(); }

private:
    struct Kept {
        dds_instance_handle_t instance;
        void* value;
    };
    struct Release {
        const dds::topic::TypeSupport& type;
        std::vector<Kept>& kept;
        ~Release();
    };
    // Drops the slots of removed instances once they are half of the list.
    void compact();

    const dds::topic::TypeSupport& m_type;
    // In the order handed; a removed instance leaves a slot with a null value behind.
    std::vector<Kept> m_kept;
    std::unordered_map<dds_instance_handle_t, std::size_t> m_positions;
    // The instance handed last, whose further samples need no look-up.
    dds_instance_handle_t m_last = DDS_HANDLE_NIL;
};

}  // namespace pelmo::access
