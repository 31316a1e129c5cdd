#pragma once

#include <pelmo/dds/core/Duration.hpp>

#include <dds/dds.h>

#include <cstdint>
#include <string>
#include <vector>

// The QoS policies the kit sets. Each policy is a small value that knows its policy id,
// how to put itself into a C QoS (applyTo), whether a C QoS carries it (presentIn) and how
// to read it back (readFrom); dds::core::Qos combines them.
namespace dds::core::policy {

using QosPolicyId = uint32_t;

// The C name of a policy id ("DDS_PARTITION_QOS_POLICY_ID" for 10); empty for ids the
// core does not define.
std::string policy_id_name(QosPolicyId id);

enum class DataRepresentationId : int16_t { XCDR1 = DDS_DATA_REPRESENTATION_XCDR1, XCDR2 = DDS_DATA_REPRESENTATION_XCDR2 };

class DataRepresentation {
public:
    static constexpr QosPolicyId id = DDS_DATA_REPRESENTATION_QOS_POLICY_ID;
    DataRepresentation() = default;
    explicit DataRepresentation(std::vector<DataRepresentationId> values) : values_(std::move(values)) {}
    const std::vector<DataRepresentationId>& value() const { return values_; }

    void applyTo(dds_qos_t* qos) const;
    static bool presentIn(const dds_qos_t* qos);
    static DataRepresentation readFrom(const dds_qos_t* qos);

private:
    std::vector<DataRepresentationId> values_;
};

enum class TypeConsistencyKind { DisallowTypeCoercion = DDS_TYPE_CONSISTENCY_DISALLOW_TYPE_COERCION, AllowTypeCoercion = DDS_TYPE_CONSISTENCY_ALLOW_TYPE_COERCION };

class TypeConsistencyEnforcement {
public:
    static constexpr QosPolicyId id = DDS_TYPE_CONSISTENCY_ENFORCEMENT_QOS_POLICY_ID;
    TypeConsistencyEnforcement() = default;
    TypeConsistencyEnforcement(TypeConsistencyKind kind, bool ignoreSequenceBounds, bool ignoreStringBounds,
                               bool ignoreMemberNames, bool preventTypeWidening, bool forceTypeValidation)
        : kind_(kind), ignoreSequenceBounds_(ignoreSequenceBounds), ignoreStringBounds_(ignoreStringBounds),
          ignoreMemberNames_(ignoreMemberNames), preventTypeWidening_(preventTypeWidening),
          forceTypeValidation_(forceTypeValidation)
    {
    }
    TypeConsistencyKind kind() const { return kind_; }
    bool ignore_sequence_bounds() const { return ignoreSequenceBounds_; }
    bool ignore_string_bounds() const { return ignoreStringBounds_; }
    bool ignore_member_names() const { return ignoreMemberNames_; }
    bool prevent_type_widening() const { return preventTypeWidening_; }
    bool force_type_validation() const { return forceTypeValidation_; }

    void applyTo(dds_qos_t* qos) const;
    static bool presentIn(const dds_qos_t* qos);
    static TypeConsistencyEnforcement readFrom(const dds_qos_t* qos);

private:
    TypeConsistencyKind kind_ = TypeConsistencyKind::DisallowTypeCoercion;
    bool ignoreSequenceBounds_ = false;
    bool ignoreStringBounds_ = false;
    bool ignoreMemberNames_ = false;
    bool preventTypeWidening_ = false;
    bool forceTypeValidation_ = false;
};

enum class IgnoreLocalKind { None = DDS_IGNORELOCAL_NONE, Participant = DDS_IGNORELOCAL_PARTICIPANT, Process = DDS_IGNORELOCAL_PROCESS };

// Cyclone's own policy (no standard id); it has no policy id of its own.
class IgnoreLocal {
public:
    explicit IgnoreLocal(IgnoreLocalKind kind = IgnoreLocalKind::None) : kind_(kind) {}
    static IgnoreLocal None() { return IgnoreLocal(IgnoreLocalKind::None); }
    static IgnoreLocal Participant() { return IgnoreLocal(IgnoreLocalKind::Participant); }
    static IgnoreLocal Process() { return IgnoreLocal(IgnoreLocalKind::Process); }
    IgnoreLocalKind kind() const { return kind_; }

    void applyTo(dds_qos_t* qos) const;
    static bool presentIn(const dds_qos_t* qos);
    static IgnoreLocal readFrom(const dds_qos_t* qos);

private:
    IgnoreLocalKind kind_;
};

enum class OwnershipKind { Shared = DDS_OWNERSHIP_SHARED, Exclusive = DDS_OWNERSHIP_EXCLUSIVE };

class Ownership {
public:
    static constexpr QosPolicyId id = DDS_OWNERSHIP_QOS_POLICY_ID;
    explicit Ownership(OwnershipKind kind = OwnershipKind::Shared) : kind_(kind) {}
    static Ownership Shared() { return Ownership(OwnershipKind::Shared); }
    static Ownership Exclusive() { return Ownership(OwnershipKind::Exclusive); }
    OwnershipKind kind() const { return kind_; }

    void applyTo(dds_qos_t* qos) const;
    static bool presentIn(const dds_qos_t* qos);
    static Ownership readFrom(const dds_qos_t* qos);

private:
    OwnershipKind kind_;
};

enum class ReliabilityKind { BestEffort = DDS_RELIABILITY_BEST_EFFORT, Reliable = DDS_RELIABILITY_RELIABLE };

class Reliability {
public:
    static constexpr QosPolicyId id = DDS_RELIABILITY_QOS_POLICY_ID;
    Reliability(ReliabilityKind kind = ReliabilityKind::BestEffort,
                Duration maxBlockingTime = Duration::from_millisecs(100))
        : kind_(kind), maxBlockingTime_(maxBlockingTime)
    {
    }
    static Reliability Reliable(Duration maxBlockingTime = Duration::from_millisecs(100))
    {
        return Reliability(ReliabilityKind::Reliable, maxBlockingTime);
    }
    static Reliability BestEffort() { return Reliability(ReliabilityKind::BestEffort); }
    ReliabilityKind kind() const { return kind_; }
    Duration max_blocking_time() const { return maxBlockingTime_; }

    void applyTo(dds_qos_t* qos) const;
    static bool presentIn(const dds_qos_t* qos);
    static Reliability readFrom(const dds_qos_t* qos);

private:
    ReliabilityKind kind_;
    Duration maxBlockingTime_;
};

enum class HistoryKind { KeepLast = DDS_HISTORY_KEEP_LAST, KeepAll = DDS_HISTORY_KEEP_ALL };

class History {
public:
    static constexpr QosPolicyId id = DDS_HISTORY_QOS_POLICY_ID;
    History(HistoryKind kind = HistoryKind::KeepLast, int32_t depth = 1) : kind_(kind), depth_(depth) {}
    static History KeepAll() { return History(HistoryKind::KeepAll, 1); }
    static History KeepLast(int32_t depth) { return History(HistoryKind::KeepLast, depth); }
    HistoryKind kind() const { return kind_; }
    int32_t depth() const { return depth_; }

    void applyTo(dds_qos_t* qos) const;
    static bool presentIn(const dds_qos_t* qos);
    static History readFrom(const dds_qos_t* qos);

private:
    HistoryKind kind_;
    int32_t depth_;
};

// Partition names as given; an empty list and a list holding one empty name both mean the
// default partition.
class Partition {
public:
    static constexpr QosPolicyId id = DDS_PARTITION_QOS_POLICY_ID;
    Partition() = default;
    explicit Partition(const std::string& name) : names_{name} {}
    explicit Partition(std::vector<std::string> names) : names_(std::move(names)) {}
    const std::vector<std::string>& name() const { return names_; }

    void applyTo(dds_qos_t* qos) const;
    static bool presentIn(const dds_qos_t* qos);
    static Partition readFrom(const dds_qos_t* qos);

private:
    std::vector<std::string> names_;
};

enum class DurabilityKind { Volatile = DDS_DURABILITY_VOLATILE, TransientLocal = DDS_DURABILITY_TRANSIENT_LOCAL };

class Durability {
public:
    static constexpr QosPolicyId id = DDS_DURABILITY_QOS_POLICY_ID;
    explicit Durability(DurabilityKind kind = DurabilityKind::Volatile) : kind_(kind) {}
    static Durability Volatile() { return Durability(DurabilityKind::Volatile); }
    static Durability TransientLocal() { return Durability(DurabilityKind::TransientLocal); }
    DurabilityKind kind() const { return kind_; }

    void applyTo(dds_qos_t* qos) const;
    static bool presentIn(const dds_qos_t* qos);
    static Durability readFrom(const dds_qos_t* qos);

private:
    DurabilityKind kind_;
};

}  // namespace dds::core::policy
