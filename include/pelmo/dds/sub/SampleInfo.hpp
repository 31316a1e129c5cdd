#pragma once

#include <pelmo/dds/core/InstanceHandle.hpp>
#include <pelmo/dds/sub/status/DataState.hpp>

#include <dds/dds.h>

namespace dds::sub {

class SampleInfo {
public:
    SampleInfo() = default;
    explicit SampleInfo(const dds_sample_info_t& info) : info_(info) {}

    // False for a key-only sample: a dispose or unregister notice whose data holds the key
    // and default values elsewhere.
    bool valid() const { return info_.valid_data; }
    status::DataState state() const
    {
        return status::DataState(status::SampleState(info_.sample_state), status::ViewState(info_.view_state),
                                 status::InstanceState(info_.instance_state));
    }
    dds::core::InstanceHandle instance_handle() const { return dds::core::InstanceHandle(info_.instance_handle); }
    dds::core::InstanceHandle publication_handle() const { return dds::core::InstanceHandle(info_.publication_handle); }
    dds_time_t source_timestamp() const { return info_.source_timestamp; }

private:
    dds_sample_info_t info_{};
};

}  // namespace dds::sub
