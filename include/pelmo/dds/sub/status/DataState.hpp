/*
 * Wraps the C core's sample, view and instance state bits in three distinct types and joins one of
 * each into a DataState. The same types serve two directions: SampleInfo builds them from the
 * states of a received sample, while ReadCondition flattens a DataState with mask() to say which
 * samples trigger it. All of them are immutable constexpr values.
 */
#pragma once

#include <dds/dds.h>

#include <cstdint>

namespace dds::sub::status {

// Masks of the C sample, view and instance states.
// What the three state masks share; Derived keeps them distinct types.
template <typename Derived>
class StateMask {
public:
    // Explicit, so a raw integer or another kind of state never converts silently; swapped
    // DataState arguments fail to compile.
    constexpr explicit StateMask(uint32_t mask) : mask_(mask) {}
    constexpr uint32_t mask() const { return mask_; }
    // Taking Derived rather than StateMask limits comparison to two states of the same kind. It
    // tests equal bits, not overlap.
    friend constexpr bool operator==(Derived a, Derived b) { return a.mask_ == b.mask_; }
    friend constexpr bool operator!=(Derived a, Derived b) { return a.mask_ != b.mask_; }

private:
    uint32_t mask_;
};

class SampleState : public StateMask<SampleState> {
public:
    using StateMask::StateMask;
    static constexpr SampleState read() { return SampleState(DDS_READ_SAMPLE_STATE); }
    static constexpr SampleState not_read() { return SampleState(DDS_NOT_READ_SAMPLE_STATE); }
    static constexpr SampleState any() { return SampleState(DDS_ANY_SAMPLE_STATE); }
};

class ViewState : public StateMask<ViewState> {
public:
    using StateMask::StateMask;
    static constexpr ViewState new_view() { return ViewState(DDS_NEW_VIEW_STATE); }
    static constexpr ViewState not_new_view() { return ViewState(DDS_NOT_NEW_VIEW_STATE); }
    static constexpr ViewState any() { return ViewState(DDS_ANY_VIEW_STATE); }
};

class InstanceState : public StateMask<InstanceState> {
public:
    using StateMask::StateMask;
    static constexpr InstanceState alive() { return InstanceState(DDS_ALIVE_INSTANCE_STATE); }
    static constexpr InstanceState not_alive_disposed() { return InstanceState(DDS_NOT_ALIVE_DISPOSED_INSTANCE_STATE); }
    static constexpr InstanceState not_alive_no_writers()
    {
        return InstanceState(DDS_NOT_ALIVE_NO_WRITERS_INSTANCE_STATE);
    }
    // A union for selecting either state. A disposed instance's own state does not compare equal
    // to it: 32 against 32 | 64 = 96.
    static constexpr InstanceState not_alive_mask()
    {
        return InstanceState(DDS_NOT_ALIVE_DISPOSED_INSTANCE_STATE | DDS_NOT_ALIVE_NO_WRITERS_INSTANCE_STATE);
    }
    static constexpr InstanceState any() { return InstanceState(DDS_ANY_INSTANCE_STATE); }
};

class DataState {
public:
    constexpr DataState() : DataState(SampleState::any(), ViewState::any(), InstanceState::any()) {}
    constexpr DataState(SampleState s, ViewState v, InstanceState i) : sample_(s), view_(v), instance_(i) {}
    static constexpr DataState any() { return DataState(); }

    constexpr SampleState sample_state() const { return sample_; }
    constexpr ViewState view_state() const { return view_; }
    constexpr InstanceState instance_state() const { return instance_; }
    // The three kinds occupy separate bits, so OR loses nothing: not read (2), any view (4 | 8)
    // and alive (16) give 30.
    constexpr uint32_t mask() const { return sample_.mask() | view_.mask() | instance_.mask(); }

private:
    SampleState sample_;
    ViewState view_;
    InstanceState instance_;
};

}  // namespace dds::sub::status
