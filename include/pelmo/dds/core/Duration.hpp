#pragma once

#include <dds/dds.h>

#include <cstdint>

namespace dds::core {

class Duration {
public:
    constexpr Duration() = default;
    constexpr Duration(int64_t sec, uint32_t nanosec) : ns_(sec * DDS_NSECS_IN_SEC + nanosec) {}

    static constexpr Duration infinite() { return fromNanoseconds(DDS_INFINITY); }
    static constexpr Duration zero() { return Duration(); }
    static constexpr Duration from_millisecs(int64_t ms) { return fromNanoseconds(DDS_MSECS(ms)); }
    static constexpr Duration from_secs(double s) { return fromNanoseconds(static_cast<dds_duration_t>(s * 1e9)); }

    constexpr bool is_infinite() const { return ns_ == DDS_INFINITY; }
    constexpr dds_duration_t nanoseconds() const { return ns_; }

    friend constexpr bool operator==(Duration a, Duration b) { return a.ns_ == b.ns_; }
    friend constexpr bool operator!=(Duration a, Duration b) { return a.ns_ != b.ns_; }

private:
    static constexpr Duration fromNanoseconds(dds_duration_t ns)
    {
        Duration d;
        d.ns_ = ns;
        return d;
    }

    dds_duration_t ns_ = 0;
};

}  // namespace dds::core
