/*
 * Decides whether a sample holds a value that its type does not allow, without reading the type's
 * ops again for each sample. SampleChecks::of has the builder turn the ops into flat lists of
 * probes, each with an offset and a rule, that refer to one another by index in checks_; a union's
 * labels lie in cases_. refuses then runs the lists over a sample and stops at the first probe
 * that fails. A type that the builder cannot lay out sets isWalked_, and its samples go to
 * isSerialisable instead.
 */
#include "SampleChecks.hpp"

#include "SampleRefusals.hpp"
#include "StreamOps.hpp"

namespace dds::detail {

using namespace stream;

namespace {

// Types nested deeper than this are walked whole rather than laid out as checks.
constexpr int kDeepestType = 64;

// Serves members, elements and union discriminants alike. Number stands for a kind whose single
// values have no rule, so that valueRefused lets them pass.
SampleChecks::Value valueOf(dds_stream_typecode type)
{
    switch (type) {
    case DDS_OP_VAL_BLN:
        return SampleChecks::Value::Boolean;
    case DDS_OP_VAL_ENU:
        return SampleChecks::Value::Enumeration;
    case DDS_OP_VAL_BMK:
        return SampleChecks::Value::Bitmask;
    default:
        return SampleChecks::Value::Number;
    }
}

}  // namespace

// Lays the checks of a type out from its ops, in the order and at the places that the
// serialiser reads them (see SampleWalk in SampleRefusals.cpp, which it must agree with).
class SampleChecksBuilder {
public:
    explicit SampleChecksBuilder(SampleChecks& made) : made_(made) {}

    // The checks of a structure whose ops begin at `ops`, as a new entry; -1 where it has none.
    int32_t structure(const uint32_t* ops, int depth)
    {
        SampleChecks::Checks checks;
        members(ops, 0, checks, depth);
        return add(std::move(checks));
    }

    // Nested lists are referred to by index because checks_ grows while a type is laid out. An
    // empty list takes no entry: -1 lets the caller drop the probe that would have led to it.
    int32_t add(SampleChecks::Checks checks)
    {
        if (checks.empty()) {
            return -1;
        }
        made_.checks_.push_back(std::move(checks));
        return static_cast<int32_t>(made_.checks_.size() - 1);
    }

    // Adds the checks of the members at `ops`, of a structure at `base` in `checks`'s.
    void members(const uint32_t* ops, uint32_t base, SampleChecks::Checks& checks, int depth)
    {
        // A type that contains itself, say through a sequence of its own kind, would be laid out
        // without end. At depth 65 the builder gives up, and the whole type is walked for every
        // sample.
        if (depth > kDeepestType) {
            made_.isWalked_ = true;
            return;
        }
        for (uint32_t insn; (insn = *ops) != DDS_OP_RTS;) {
            switch (DDS_OP(insn)) {
            case DDS_OP_ADR:
                member(insn, ops, base, checks, depth);
                ops = afterMember(insn, ops);
                break;
            case DDS_OP_JSR:
                // The ops jumped to describe members of the same structure, so base and the list
                // stay the same. Only the one word of the jump is passed before going on.
                members(ops + DDS_OP_JUMP(insn), base, checks, depth + 1);
                ++ops;
                break;
            case DDS_OP_DLC:
                ++ops;
                break;
            case DDS_OP_PLC:
                // The member list takes the place of the ops that would follow, so nothing is left
                // to read here once it has been laid out.
                memberList(ops + 1, base, checks, depth);
                return;
            default:
                made_.isWalked_ = true;
                return;
            }
        }
    }

private:
    // A mutable type's members: each present one is serialised as its own ops say, and a
    // member is absent only where it is optional, which its own checks look at too.
    void memberList(const uint32_t* ops, uint32_t base, SampleChecks::Checks& checks, int depth)
    {
        // An entry is two words, of which only the first is read here; its jump counts from the
        // entry itself.
        for (uint32_t insn; (insn = *ops) != DDS_OP_RTS; ops += 2) {
            if (DDS_OP(insn) != DDS_OP_PLM) {
                made_.isWalked_ = true;
                return;
            }
            const uint32_t* member = ops + DDS_OP_ADR_PLM(insn);
            if ((DDS_PLM_FLAGS(insn) & DDS_OP_FLAG_BASE) != 0) {
                // The base type's ops open with their own DDS_OP_PLC word, and the + 1 passes it
                // to reach the list. The base's members lie in the same structure, hence the same
                // base offset.
                memberList(member + 1, base, checks, depth + 1);
            } else {
                members(member, base, checks, depth + 1);
            }
        }
    }

    void member(uint32_t insn, const uint32_t* ops, uint32_t base, SampleChecks::Checks& checks, int depth)
    {
        const dds_stream_typecode type = DDS_OP_TYPE(insn);
        // Offsets are added up while the type is laid out, so nested structures cost nothing when
        // a sample is checked. A structure at 16 with a boolean at 4 gives one Boolean probe at 20
        // in the outer list.
        const uint32_t offset = base + ops[1];
        if (type == DDS_OP_VAL_STR) {
            return;
        }
        if (isExternal(insn) || isOptional(insn)) {
            if (type == DDS_OP_VAL_UNI) {
                // Its cases count from the structure that holds the pointer.
                made_.isWalked_ = true;
                return;
            }
            // What the pointer points to is checked as a member at its start.
            SampleChecks::Checks pointed;
            // Laid out with base and offset 0, as these probes run from the address that the
            // pointer holds. They need a list of their own, since that address differs from sample
            // to sample.
            value(insn, ops, 0, 0, pointed, depth);
            const int32_t nested = add(std::move(pointed));
            if (nested >= 0) {
                SampleChecks::Probe probe{SampleChecks::Probe::Of::Pointer};
                probe.offset = offset;
                probe.nested = nested;
                checks.push_back(probe);
            }
            return;
        }
        value(insn, ops, base, offset, checks, depth);
    }

    // The checks of the member whose value is at `offset`, in a structure at `base`.
    void value(uint32_t insn, const uint32_t* ops, uint32_t base, uint32_t offset, SampleChecks::Checks& checks,
               int depth)
    {
        switch (DDS_OP_TYPE(insn)) {
        case DDS_OP_VAL_BLN:
        case DDS_OP_VAL_ENU:
        case DDS_OP_VAL_BMK:
            checks.push_back(values(DDS_OP_TYPE(insn), insn, offset, 1, ops + 2));
            break;
        case DDS_OP_VAL_SEQ:
        case DDS_OP_VAL_BSQ:
            sequence(insn, ops, offset, checks, depth);
            break;
        case DDS_OP_VAL_ARR:
            array(insn, ops, offset, checks, depth);
            break;
        case DDS_OP_VAL_UNI:
            unionOf(insn, ops, base, offset, checks, depth);
            break;
        case DDS_OP_VAL_EXT:
            // A structure held in place gets no list of its own: its offset becomes the base of
            // its members, whose probes join the list of the structure around it.
            members(ops + DDS_OP_ADR_JSR(ops[2]), offset, checks, depth + 1);
            break;
        default:
            break;
        }
    }

    // `count` checked values at `offset`, described from `description` on: an enumeration's
    // last value, a bitmask's bits.
    static SampleChecks::Probe values(dds_stream_typecode type, uint32_t insn, uint32_t offset, uint32_t count,
                                      const uint32_t* description)
    {
        SampleChecks::Probe probe{SampleChecks::Probe::Of::Values};
        probe.value = valueOf(type);
        // A single value, also an array of one, gets a kind of its own, which refuses tests
        // directly instead of going through the loop of valuesRefused.
        if (count == 1) {
            probe.of = probe.value == SampleChecks::Value::Boolean       ? SampleChecks::Probe::Of::Boolean
                       : probe.value == SampleChecks::Value::Enumeration ? SampleChecks::Probe::Of::Enumeration
                                                                         : SampleChecks::Probe::Of::Bitmask;
        }
        probe.width = static_cast<uint8_t>(DDS_OP_TYPE_SZ(insn));
        probe.offset = offset;
        probe.count = count;
        if (type == DDS_OP_VAL_ENU || type == DDS_OP_VAL_BMK) {
            probe.first = description[0];
        }
        if (type == DDS_OP_VAL_BMK) {
            probe.second = description[1];
        }
        return probe;
    }

    void sequence(uint32_t insn, const uint32_t* ops, uint32_t offset, SampleChecks::Checks& checks, int depth)
    {
        // Also the number of words by which the bound shifts what follows it: the description of
        // the elements begins at ops[2] without a bound and at ops[3] with one.
        const uint32_t bounded = isBoundedSequence(insn) ? 1 : 0;
        const dds_stream_typecode element = DDS_OP_SUBTYPE(insn);
        SampleChecks::Probe probe{SampleChecks::Probe::Of::Sequence};
        probe.offset = offset;
        if (bounded != 0) {
            probe.bound = ops[2];
        }
        if (isChecked(element)) {
            // Made only for its description of an element. Its offset and count are left behind,
            // as the buffer and the length are known only from the sample.
            const SampleChecks::Probe elements = values(element, insn, 0, 0, ops + 2 + bounded);
            probe.value = elements.value;
            probe.width = elements.width;
            probe.first = elements.first;
            probe.second = elements.second;
        } else if (isAggregate(element)) {
            probe.elementSize = ops[2 + bounded];
            // The elements' probes count from the start of an element, and refuses moves that
            // start on by elementSize.
            probe.nested = structure(ops + DDS_OP_ADR_JSR(ops[3 + bounded]), depth + 1);
        }
        // Nothing about the elements needs a look, which leaves the length. A bound of 10 becomes
        // a Bound probe that refuses a length of 11; without a bound no probe is added at all.
        if (probe.value == SampleChecks::Value::None && probe.nested < 0) {
            probe.of = SampleChecks::Probe::Of::Bound;
        }
        if (bounded != 0 || probe.of != SampleChecks::Probe::Of::Bound) {
            checks.push_back(probe);
        }
    }

    void array(uint32_t insn, const uint32_t* ops, uint32_t offset, SampleChecks::Checks& checks, int depth)
    {
        const dds_stream_typecode element = DDS_OP_SUBTYPE(insn);
        if (isChecked(element)) {
            checks.push_back(values(element, insn, offset, ops[2], ops + 3));
        } else if (isAggregate(element)) {
            SampleChecks::Probe probe{SampleChecks::Probe::Of::Array};
            probe.offset = offset;
            probe.count = ops[2];
            // In an array's ops the element size comes after the jump, while in a sequence's it
            // comes before.
            probe.elementSize = ops[4];
            probe.nested = structure(ops + DDS_OP_ADR_JSR(ops[3]), depth + 1);
            if (probe.nested >= 0) {
                checks.push_back(probe);
            }
        }
    }

    // A union's discriminant at `offset`; its cases' offsets count from `base`, the structure
    // that holds the union.
    void unionOf(uint32_t insn, const uint32_t* ops, uint32_t base, uint32_t offset, SampleChecks::Checks& checks,
                 int depth)
    {
        SampleChecks::Probe probe{SampleChecks::Probe::Of::Union};
        const dds_stream_typecode discriminant = DDS_OP_SUBTYPE(insn);
        probe.value = valueOf(discriminant);
        // The width in memory, by which refusesUnion reads the discriminant. An enumeration falls
        // under the 4 bytes, as its C type is read as 32 bits everywhere here.
        probe.width = discriminant == DDS_OP_VAL_BLN || discriminant == DDS_OP_VAL_1BY ? 1
                      : discriminant == DDS_OP_VAL_2BY                                  ? 2
                                                                                        : 4;
        probe.offset = offset;
        // An enumeration's last value is the limit; UINT32_MAX lets every other discriminant pass
        // this test.
        probe.bound = discriminant == DDS_OP_VAL_ENU ? ops[4] : UINT32_MAX;
        // Whether the union needs a probe at all: its discriminant can be wrong in itself, or at
        // least one case, the default included, has checks.
        bool isChecking = discriminant == DDS_OP_VAL_BLN || discriminant == DDS_OP_VAL_ENU;
        const bool hasDefault = (insn & DDS_OP_FLAG_DEF) != 0;
        const uint32_t count = ops[2];
        std::vector<SampleChecks::Case> cases;
        const uint32_t* jeq = ops + DDS_OP_ADR_JSR(ops[3]);
        // A DDS_OP_JEQ entry has three words and the other kind four. Both begin with the
        // instruction, the label and the offset of the value.
        for (uint32_t i = 0; i < count; ++i, jeq += DDS_OP(jeq[0]) == DDS_OP_JEQ ? 3 : 4) {
            const dds_stream_typecode type = DDS_JEQ_TYPE(jeq[0]);
            if (isExternal(jeq[0]) && type != DDS_OP_VAL_STR) {
                made_.isWalked_ = true;
                return;
            }
            SampleChecks::Checks value;
            if (type == DDS_OP_VAL_BLN || type == DDS_OP_VAL_ENU) {
                // For a boolean, values does not read the description, so it does not matter that
                // a three-word entry ends before jeq + 3.
                value.push_back(values(type, jeq[0], base + jeq[2], 1, jeq + 3));
            } else if (isAggregate(type) || type == DDS_OP_VAL_BMK) {
                members(jeq + DDS_OP_ADR_JSR(jeq[0]), base + jeq[2], value, depth + 1);
            }
            const int32_t checksOfCase = add(std::move(value));
            isChecking = isChecking || checksOfCase >= 0;
            // The default is the last entry and is chosen when no label matches, so its checks go
            // into the probe itself and its label is not kept.
            if (hasDefault && i + 1 == count) {
                probe.nested = checksOfCase;
            } else {
                // A case without checks is listed too, with -1. If it were left out, its
                // discriminant would match no label and the default's checks would run on another
                // case's value.
                cases.push_back({jeq[1], checksOfCase});
            }
        }
        if (!isChecking) {
            return;
        }
        // For a union, first and second are the start and number of its labels in cases_. They are
        // added only after the loop, because unions inside the cases add theirs during it: an
        // inner union with 3 labels takes 0 to 2, and an outer one with 2 then has first 3 and
        // second 2, unbroken.
        probe.first = static_cast<uint32_t>(made_.cases_.size());
        probe.second = static_cast<uint32_t>(cases.size());
        made_.cases_.insert(made_.cases_.end(), cases.begin(), cases.end());
        checks.push_back(probe);
    }

    SampleChecks& made_;
};

std::unique_ptr<const SampleChecks> SampleChecks::of(const dds_topic_descriptor_t& descriptor)
{
    auto made = std::make_unique<SampleChecks>(descriptor);
    // The topic type's checks first, filled in once what it nests has been added.
    made->checks_.emplace_back();
    // Kept apart until the end, since nested lists are added to checks_ meanwhile and could move a
    // list that is being filled there.
    Checks top;
    SampleChecksBuilder(*made).members(descriptor.m_ops, 0, top, 0);
    // Null means that no sample of the type can be refused. An empty list alone does not show
    // that, as the builder may have given up before it added a probe.
    if (top.empty() && !made->isWalked_) {
        return nullptr;
    }
    made->checks_.front() = std::move(top);
    return made;
}

bool SampleChecks::refuses(const void* sample) const
{
    // Looked at first, because the lists of a type that the builder gave up on may be incomplete.
    if (isWalked_) {
        return !isSerialisable(descriptor_, sample);
    }
    return refuses(checks_.front(), static_cast<const char*>(sample));
}

namespace {

bool valueRefused(const SampleChecks::Probe& probe, const char* at)
{
    switch (probe.value) {
    case SampleChecks::Value::Boolean:
        // Read as a byte, since a bool that holds something other than 0 or 1 must not be read as
        // a bool.
        return *reinterpret_cast<const uint8_t*>(at) > 1;
    case SampleChecks::Value::Enumeration:
        // The unsigned comparison refuses negative values as well: with a last value of 2, -1
        // reads as 4294967295.
        return *reinterpret_cast<const uint32_t*>(at) > probe.first;
    case SampleChecks::Value::Bitmask:
        return !fitsBitmask(bitmaskAt(at, probe.width), probe.first, probe.second);
    default:
        return false;
    }
}

// `count` values of the probe's kind from `at` on, as the C types lay them: enumerations as
// 32-bit numbers whatever their width on the wire.
bool valuesRefused(const SampleChecks::Probe& probe, const char* at, uint32_t count)
{
    const std::size_t step = probe.value == SampleChecks::Value::Boolean       ? 1
                             : probe.value == SampleChecks::Value::Enumeration ? 4
                                                                               : probe.width;
    for (uint32_t i = 0; i < count; ++i, at += step) {
        if (valueRefused(probe, at)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// A probe's nested list was complete before the probe was made, so lists never lead back to
// themselves and the recursion ends.
bool SampleChecks::refuses(const Checks& checks, const char* data) const noexcept
{
    for (const Probe& probe : checks) {
        const char* at = data + probe.offset;
        switch (probe.of) {
        case Probe::Of::Boolean:
            if (*reinterpret_cast<const uint8_t*>(at) > 1) {
                return true;
            }
            break;
        case Probe::Of::Enumeration:
            if (*reinterpret_cast<const uint32_t*>(at) > probe.first) {
                return true;
            }
            break;
        case Probe::Of::Bitmask:
            if (!fitsBitmask(bitmaskAt(at, probe.width), probe.first, probe.second)) {
                return true;
            }
            break;
        case Probe::Of::Bound:
            if (reinterpret_cast<const dds_sequence_t*>(at)->_length > probe.bound) {
                return true;
            }
            break;
        case Probe::Of::Values:
            if (valuesRefused(probe, at, probe.count)) {
                return true;
            }
            break;
        case Probe::Of::Sequence: {
            const auto* sequence = reinterpret_cast<const dds_sequence_t*>(at);
            const uint32_t length = sequence->_length;
            // Tested before the buffer is touched, so that a sequence over its bound is refused
            // without reading its elements. With length 0 the buffer is not read at all and may be
            // null.
            if (length > probe.bound) {
                return true;
            }
            const char* buffer = reinterpret_cast<const char*>(sequence->_buffer);
            if (probe.value != Value::None && valuesRefused(probe, buffer, length)) {
                return true;
            }
            if (probe.nested >= 0) {
                for (uint32_t i = 0; i < length; ++i) {
                    // The index is widened before it is multiplied: element 70000 of 65536 bytes
                    // each begins at 4587520000, which does not fit in 32 bits.
                    if (refuses(checks_[probe.nested], buffer + std::size_t{i} * probe.elementSize)) {
                        return true;
                    }
                }
            }
            break;
        }
        case Probe::Of::Array:
            for (uint32_t i = 0; i < probe.count; ++i) {
                if (refuses(checks_[probe.nested], at + std::size_t{i} * probe.elementSize)) {
                    return true;
                }
            }
            break;
        case Probe::Of::Pointer: {
            const char* pointed = *reinterpret_cast<const char* const*>(at);
            if (pointed != nullptr && refuses(checks_[probe.nested], pointed)) {
                return true;
            }
            break;
        }
        case Probe::Of::Union:
            // Gets data rather than at, because the probes of the cases count from the structure
            // around the union.
            if (refusesUnion(probe, data)) {
                return true;
            }
            break;
        }
    }
    return false;
}

// As find_union_case selects the case: the first whose label is the discriminant, else the
// default, the last case.
bool SampleChecks::refusesUnion(const Probe& probe, const char* data) const noexcept
{
    const char* at = data + probe.offset;
    uint32_t discriminant = 0;
    switch (probe.width) {
    case 1:
        discriminant = *reinterpret_cast<const uint8_t*>(at);
        break;
    case 2:
        discriminant = *reinterpret_cast<const uint16_t*>(at);
        break;
    default:
        discriminant = *reinterpret_cast<const uint32_t*>(at);
        break;
    }
    // A boolean needs its own test, as its bound is UINT32_MAX. A discriminant that is itself
    // wrong refuses the sample before a case is chosen by it.
    if ((probe.value == Value::Boolean && discriminant > 1) || discriminant > probe.bound) {
        return true;
    }
    // Starts as the default's checks, or -1 without a default, and is replaced when a label
    // matches. A match on a case without checks sets it to -1, which ends in acceptance.
    int32_t selected = probe.nested;
    for (uint32_t i = probe.first; i < probe.first + probe.second; ++i) {
        if (cases_[i].label == discriminant) {
            selected = cases_[i].checks;
            break;
        }
    }
    // The checks of a case carry the offsets of its values in the structure that holds the
    // union.
    return selected >= 0 && refuses(checks_[selected], data);
}

}  // namespace dds::detail
