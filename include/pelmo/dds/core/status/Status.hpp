/*
 * Translates between the C API's status words and structures and the C++ types the rest of the
 * layer passes around. A StatusMask goes towards the core: the open() calls of the topic, writer
 * and reader cores take one. The status classes come the other way: each copies one C structure at
 * construction, and the listener sinks and the matched-status queries hand it on. Accessors
 * convert a field only when asked, so a status object is a snapshot that later events on the
 * entity don't change. Nothing here calls the core or takes a lock.
 */
#pragma once

#include <pelmo/dds/core/InstanceHandle.hpp>
#include <pelmo/dds/core/policy/CorePolicy.hpp>

#include <dds/dds.h>

#include <bitset>
#include <cstdint>

// Status masks and the communication statuses the listeners receive: thin read-only views
// of the C status structures.
namespace dds::core::status {

// A plain 32-bit value that can be built and combined at compile time. There is no operator|, so a
// union has to go through the raw words: StatusMask(a.bits() | b.bits()).
class StatusMask {
public:
    constexpr StatusMask() = default;
    // Explicit, so that a bare integer never turns into a mask unnoticed. The bits are kept
    // unchecked, including ones that all() doesn't name.
    constexpr explicit StatusMask(uint32_t bits) : bits_(bits) {}
    static constexpr StatusMask none() { return StatusMask(0); }
    // Lists the statuses by name instead of setting every bit, so the result holds only bits that
    // the C API defines. A status added to the API later has to be added here too.
    static constexpr StatusMask all()
    {
        return StatusMask(DDS_INCONSISTENT_TOPIC_STATUS | DDS_OFFERED_DEADLINE_MISSED_STATUS |
                          DDS_REQUESTED_DEADLINE_MISSED_STATUS | DDS_OFFERED_INCOMPATIBLE_QOS_STATUS |
                          DDS_REQUESTED_INCOMPATIBLE_QOS_STATUS | DDS_SAMPLE_LOST_STATUS |
                          DDS_SAMPLE_REJECTED_STATUS | DDS_DATA_ON_READERS_STATUS | DDS_DATA_AVAILABLE_STATUS |
                          DDS_LIVELINESS_LOST_STATUS | DDS_LIVELINESS_CHANGED_STATUS |
                          DDS_PUBLICATION_MATCHED_STATUS | DDS_SUBSCRIPTION_MATCHED_STATUS);
    }
    static constexpr StatusMask data_available() { return StatusMask(DDS_DATA_AVAILABLE_STATUS); }
    constexpr uint32_t bits() const { return bits_; }
    // True when at least one of the given bits is set, not necessarily all:
    // data_available().has(DDS_DATA_AVAILABLE_STATUS | DDS_SAMPLE_LOST_STATUS) is true. An
    // argument of 0 gives false.
    constexpr bool has(uint32_t statusBit) const { return (bits_ & statusBit) != 0; }
    friend constexpr bool operator==(StatusMask a, StatusMask b) { return a.bits_ == b.bits_; }
    friend constexpr bool operator!=(StatusMask a, StatusMask b) { return a.bits_ != b.bits_; }
    friend constexpr StatusMask operator&(StatusMask a, StatusMask b) { return StatusMask(a.bits_ & b.bits_); }
    // Flips all 32 bits, so ~none() is not equal to all(). Use it to take statuses out of a mask:
    // all() & ~data_available() keeps everything in all() but data available.
    friend constexpr StatusMask operator~(StatusMask a) { return StatusMask(~a.bits_); }

private:
    uint32_t bits_ = 0;
};

// Why the last sample was rejected, as a bit set; no bit set means not rejected.
class SampleRejectedState : public std::bitset<32> {
public:
    SampleRejectedState() = default;
    // The C kinds count up from 0, while this set gives each reason its own bit, kind n becoming
    // bit n - 1: the samples limit, kind 2, gives 1u << 1 = 2. Not rejected is kind 0 and must be
    // handled apart, since 0 - 1 wraps as unsigned and the shift would be undefined.
    explicit SampleRejectedState(dds_sample_rejected_status_kind kind)
        : std::bitset<32>(kind == DDS_NOT_REJECTED ? 0u : 1u << (static_cast<unsigned>(kind) - 1))
    {
    }
    static SampleRejectedState not_rejected() { return SampleRejectedState(DDS_NOT_REJECTED); }
    static SampleRejectedState rejected_by_instances_limit() { return SampleRejectedState(DDS_REJECTED_BY_INSTANCES_LIMIT); }
    static SampleRejectedState rejected_by_samples_limit() { return SampleRejectedState(DDS_REJECTED_BY_SAMPLES_LIMIT); }
    static SampleRejectedState rejected_by_samples_per_instance_limit()
    {
        return SampleRejectedState(DDS_REJECTED_BY_SAMPLES_PER_INSTANCE_LIMIT);
    }
};

class InconsistentTopicStatus {
public:
    // The default argument is a zeroed structure, so a status built from nothing reports zero
    // counts. The structure is copied, so the caller's may go at once.
    explicit InconsistentTopicStatus(const dds_inconsistent_topic_status_t& s = {}) : s_(s) {}
    // The C count is unsigned. One above 2147483647 comes out negative here: 3000000000 reads as
    // -1294967296.
    int32_t total_count() const { return static_cast<int32_t>(s_.total_count); }
    int32_t total_count_change() const { return s_.total_count_change; }

private:
    dds_inconsistent_topic_status_t s_;
};

class LivelinessLostStatus {
public:
    explicit LivelinessLostStatus(const dds_liveliness_lost_status_t& s = {}) : s_(s) {}
    int32_t total_count() const { return static_cast<int32_t>(s_.total_count); }
    int32_t total_count_change() const { return s_.total_count_change; }

private:
    dds_liveliness_lost_status_t s_;
};

class OfferedDeadlineMissedStatus {
public:
    explicit OfferedDeadlineMissedStatus(const dds_offered_deadline_missed_status_t& s = {}) : s_(s) {}
    int32_t total_count() const { return static_cast<int32_t>(s_.total_count); }
    int32_t total_count_change() const { return s_.total_count_change; }
    // In a default-built status the C handle is 0, which is Cyclone's DDS_HANDLE_NIL.
    InstanceHandle last_instance_handle() const { return InstanceHandle(s_.last_instance_handle); }

private:
    dds_offered_deadline_missed_status_t s_;
};

class RequestedDeadlineMissedStatus {
public:
    explicit RequestedDeadlineMissedStatus(const dds_requested_deadline_missed_status_t& s = {}) : s_(s) {}
    int32_t total_count() const { return static_cast<int32_t>(s_.total_count); }
    int32_t total_count_change() const { return s_.total_count_change; }
    InstanceHandle last_instance_handle() const { return InstanceHandle(s_.last_instance_handle); }

private:
    dds_requested_deadline_missed_status_t s_;
};

class OfferedIncompatibleQosStatus {
public:
    explicit OfferedIncompatibleQosStatus(const dds_offered_incompatible_qos_status_t& s = {}) : s_(s) {}
    int32_t total_count() const { return static_cast<int32_t>(s_.total_count); }
    int32_t total_count_change() const { return s_.total_count_change; }
    // Returned without a cast, so policy::QosPolicyId has to stay implicitly convertible from the
    // C field's type.
    policy::QosPolicyId last_policy_id() const { return s_.last_policy_id; }

private:
    dds_offered_incompatible_qos_status_t s_;
};

class RequestedIncompatibleQosStatus {
public:
    explicit RequestedIncompatibleQosStatus(const dds_requested_incompatible_qos_status_t& s = {}) : s_(s) {}
    int32_t total_count() const { return static_cast<int32_t>(s_.total_count); }
    int32_t total_count_change() const { return s_.total_count_change; }
    policy::QosPolicyId last_policy_id() const { return s_.last_policy_id; }

private:
    dds_requested_incompatible_qos_status_t s_;
};

class SampleRejectedStatus {
public:
    explicit SampleRejectedStatus(const dds_sample_rejected_status_t& s = {}) : s_(s) {}
    int32_t total_count() const { return static_cast<int32_t>(s_.total_count); }
    int32_t total_count_change() const { return s_.total_count_change; }
    // Converts the C enum to the bit form on each call, so the result compares directly with
    // SampleRejectedState::rejected_by_samples_limit() and its siblings.
    SampleRejectedState last_reason() const { return SampleRejectedState(s_.last_reason); }
    InstanceHandle last_instance_handle() const { return InstanceHandle(s_.last_instance_handle); }

private:
    dds_sample_rejected_status_t s_;
};

class SampleLostStatus {
public:
    explicit SampleLostStatus(const dds_sample_lost_status_t& s = {}) : s_(s) {}
    int32_t total_count() const { return static_cast<int32_t>(s_.total_count); }
    int32_t total_count_change() const { return s_.total_count_change; }

private:
    dds_sample_lost_status_t s_;
};

// Has no running total, unlike its neighbours: it counts the matched writers now alive and those
// now not alive.
class LivelinessChangedStatus {
public:
    explicit LivelinessChangedStatus(const dds_liveliness_changed_status_t& s = {}) : s_(s) {}
    int32_t alive_count() const { return static_cast<int32_t>(s_.alive_count); }
    int32_t not_alive_count() const { return static_cast<int32_t>(s_.not_alive_count); }
    // Signed, as writers move between the two counts: one that loses its liveliness contributes -1
    // here and +1 to not_alive_count_change().
    int32_t alive_count_change() const { return s_.alive_count_change; }
    int32_t not_alive_count_change() const { return s_.not_alive_count_change; }
    InstanceHandle last_publication_handle() const { return InstanceHandle(s_.last_publication_handle); }

private:
    dds_liveliness_changed_status_t s_;
};

class PublicationMatchedStatus {
public:
    explicit PublicationMatchedStatus(const dds_publication_matched_status_t& s = {}) : s_(s) {}
    int32_t total_count() const { return static_cast<int32_t>(s_.total_count); }
    int32_t total_count_change() const { return s_.total_count_change; }
    // Matches that stand now, while total_count() also includes those that have ended: after one
    // reader has matched and gone, the total is 1 and this is 0.
    int32_t current_count() const { return static_cast<int32_t>(s_.current_count); }
    int32_t current_count_change() const { return s_.current_count_change; }
    InstanceHandle last_subscription_handle() const { return InstanceHandle(s_.last_subscription_handle); }

private:
    dds_publication_matched_status_t s_;
};

class SubscriptionMatchedStatus {
public:
    explicit SubscriptionMatchedStatus(const dds_subscription_matched_status_t& s = {}) : s_(s) {}
    int32_t total_count() const { return static_cast<int32_t>(s_.total_count); }
    int32_t total_count_change() const { return s_.total_count_change; }
    int32_t current_count() const { return static_cast<int32_t>(s_.current_count); }
    // Negative when more matches ended than began, so test its sign to tell an unmatch from a
    // match.
    int32_t current_count_change() const { return s_.current_count_change; }
    InstanceHandle last_publication_handle() const { return InstanceHandle(s_.last_publication_handle); }

private:
    dds_subscription_matched_status_t s_;
};

}  // namespace dds::core::status
