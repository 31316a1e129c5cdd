#pragma once

#include <dds/dds.h>

#include <ostream>

namespace dds::core {

// An instance or entity handle of the C core; 0 (DDS_HANDLE_NIL) names nothing.
class InstanceHandle {
public:
    constexpr InstanceHandle() = default;
    constexpr explicit InstanceHandle(dds_instance_handle_t value) : value_(value) {}

    static constexpr InstanceHandle nil() { return InstanceHandle(); }
    constexpr bool is_nil() const { return value_ == DDS_HANDLE_NIL; }
    constexpr dds_instance_handle_t value() const { return value_; }

    friend constexpr bool operator==(InstanceHandle a, InstanceHandle b) { return a.value_ == b.value_; }
    friend constexpr bool operator!=(InstanceHandle a, InstanceHandle b) { return a.value_ != b.value_; }
    friend constexpr bool operator<(InstanceHandle a, InstanceHandle b) { return a.value_ < b.value_; }

private:
    dds_instance_handle_t value_ = DDS_HANDLE_NIL;
};

// Decimal, as the kit prints session ids.
std::ostream& operator<<(std::ostream& os, const InstanceHandle& handle);

}  // namespace dds::core
