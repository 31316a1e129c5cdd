#pragma once

#include "pelmo/dds/detail/InstanceKey.hpp"
#include "pelmo/dds/topic/TypeSupport.hpp"

#include <dds/dds.h>

#include <cstddef>
#include <memory>

namespace pelmo::access {

// The value of a removal that a reader delivers on its own, for a life the core showed only
// by its generation counts or by a later life of the instance: the instance's key members,
// every other member at its default, as the core's key-only sample of a removal converts.
// Its memory is kept from one removal to the next, and so is the value of the instance asked
// for last: an instance handle names one key for the whole life of the process.
class KeyOnlyValue {
public:
    // Throws dds::core::Exception for a type whose key the layer cannot read (InstanceKey).
    explicit KeyOnlyValue(const dds::topic::TypeSupport& type);
    ~KeyOnlyValue();
    KeyOnlyValue(const KeyOnlyValue&) = delete;
    KeyOnlyValue& operator=(const KeyOnlyValue&) = delete;

    // The key-only value of the instance of the C sample, valid until the next call.
    const void* of(const void* sample, dds_instance_handle_t instance);
    // The same as a value of its own, which the caller releases with the type's deleteValue.
    void* newOf(const void* sample);

private:
    void convert(const void* sample, void* value);

    const dds::topic::TypeSupport& m_type;
    dds::detail::InstanceKey m_key;
    struct Free {
        void operator()(void* memory) const;
    };
    // A zeroed C sample of the type, which holds the key members only during a conversion.
    std::size_t m_size;
    std::unique_ptr<void, Free> m_sample;
    void* m_value = nullptr;
    dds_instance_handle_t m_instance = DDS_HANDLE_NIL;
};

}  // namespace pelmo::access
