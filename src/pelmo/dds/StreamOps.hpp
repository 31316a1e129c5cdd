/*
 * Stateless helpers over a type's op words: some test flags or type codes in an instruction word,
 * some read and check a bitmask, and the rest step from one op to another. Where a function takes
 * both `insn` and `ops`, `insn` must be the word at `ops[0]`, since operands and jumps count from
 * there. afterMember hands sequences and arrays on to afterSequence and afterArray. Callers must
 * pass well-formed ops and readable addresses.
 */
#pragma once

// Reading the ops that idlc makes of a type, as Cyclone 0.10.2's serialiser reads them
// (ddsi_cdrstream.c): for the walks of SampleRefusals.cpp and SampleChecks.cpp.

#include <dds/dds.h>
#include <dds/ddsc/dds_opcodes.h>

#include <cstdint>

namespace dds::detail::stream {

inline bool isOptional(uint32_t insn) { return (DDS_OP_FLAGS(insn) & DDS_OP_FLAG_OPT) != 0; }
// This flag is read through the type flags, not the member flags, so it can be tested on a union's
// case word too.
inline bool isExternal(uint32_t insn) { return (DDS_OP_TYPE_FLAGS(insn) & DDS_OP_FLAG_EXT) != 0; }
inline bool isBase(uint32_t insn) { return (DDS_OP_FLAGS(insn) & DDS_OP_FLAG_BASE) != 0; }
inline bool isBoundedSequence(uint32_t insn) { return DDS_OP_TYPE(insn) == DDS_OP_VAL_BSQ; }

inline bool isAggregate(dds_stream_typecode type)
{
    return type == DDS_OP_VAL_SEQ || type == DDS_OP_VAL_BSQ || type == DDS_OP_VAL_ARR || type == DDS_OP_VAL_UNI ||
           type == DDS_OP_VAL_STU;
}

// A value the serialiser checks before it writes it.
inline bool isChecked(dds_stream_typecode type)
{
    return type == DDS_OP_VAL_BLN || type == DDS_OP_VAL_ENU || type == DDS_OP_VAL_BMK;
}

inline bool fitsBitmask(uint64_t value, uint32_t high, uint32_t low)
{
    // With high 0 and low 0x5, the value 0x4 fits, 0x2 does not, nor does a value with a bit above
    // 31.
    return ((value >> 32) & ~uint64_t{high}) == 0 && (static_cast<uint32_t>(value) & ~low) == 0;
}

inline uint64_t bitmaskAt(const void* addr, uint32_t size)
{
    // Reads just the stored width, so neighbouring bytes stay out; narrower values are
    // zero-extended and leave the high half 0.
    switch (size) {
    case 1:
        return *static_cast<const uint8_t*>(addr);
    case 2:
        return *static_cast<const uint16_t*>(addr);
    case 4:
        return *static_cast<const uint32_t*>(addr);
    default:
        return *static_cast<const uint64_t*>(addr);
    }
}

// The ops after those of a sequence, an array or a member (dds_stream_skip_adr).
inline const uint32_t* afterSequence(uint32_t insn, const uint32_t* ops)
{
    // A bound takes one word after the offset and shifts what follows: an enumeration's sequence
    // spans three words, or four with a bound.
    const uint32_t bound = isBoundedSequence(insn) ? 1 : 0;
    switch (DDS_OP_SUBTYPE(insn)) {
    case DDS_OP_VAL_BST:
    case DDS_OP_VAL_ENU:
        return ops + 3 + bound;
    case DDS_OP_VAL_BMK:
        return ops + 4 + bound;
    case DDS_OP_VAL_SEQ:
    case DDS_OP_VAL_BSQ:
    case DDS_OP_VAL_ARR:
    case DDS_OP_VAL_UNI:
    case DDS_OP_VAL_STU: {
        const uint32_t jump = DDS_OP_ADR_JMP(ops[3 + bound]);
        return ops + (jump != 0 ? jump : 4 + bound);
    }
    default:
        return ops + 2 + bound;
    }
}

inline const uint32_t* afterArray(uint32_t insn, const uint32_t* ops)
{
    switch (DDS_OP_SUBTYPE(insn)) {
    case DDS_OP_VAL_ENU:
        return ops + 4;
    case DDS_OP_VAL_BST:
    case DDS_OP_VAL_BMK:
        return ops + 5;
    case DDS_OP_VAL_SEQ:
    case DDS_OP_VAL_BSQ:
    case DDS_OP_VAL_ARR:
    case DDS_OP_VAL_UNI:
    case DDS_OP_VAL_STU: {
        // Unlike in a sequence, the jump comes before the element size. A jump of 0 means the next
        // op follows directly, after these five words.
        const uint32_t jump = DDS_OP_ADR_JMP(ops[3]);
        return ops + (jump != 0 ? jump : 5);
    }
    default:
        return ops + 3;
    }
}

inline const uint32_t* afterMember(uint32_t insn, const uint32_t* ops)
{
    switch (DDS_OP_TYPE(insn)) {
    case DDS_OP_VAL_BST:
    case DDS_OP_VAL_ENU:
        return ops + 3;
    case DDS_OP_VAL_BMK:
        return ops + 4;
    case DDS_OP_VAL_SEQ:
    case DDS_OP_VAL_BSQ:
        return afterSequence(insn, ops);
    case DDS_OP_VAL_ARR:
        return afterArray(insn, ops);
    case DDS_OP_VAL_UNI: {
        const uint32_t jump = DDS_OP_ADR_JMP(ops[3]);
        return ops + (jump != 0 ? jump : 4);
    }
    case DDS_OP_VAL_EXT: {
        const uint32_t jump = DDS_OP_ADR_JMP(ops[2]);
        return ops + (jump != 0 ? jump : 3);
    }
    default:
        return ops + 2;
    }
}

// The case of a union that the discriminant selects, else null (find_union_case).
inline const uint32_t* unionCase(const uint32_t* ops, uint32_t discriminant)
{
    const bool hasDefault = (ops[0] & DDS_OP_FLAG_DEF) != 0;
    const uint32_t cases = ops[2];
    const uint32_t* jeq = ops + DDS_OP_ADR_JSR(ops[3]);
    uint32_t i = 0;
    // Leaves out the default, which must be the last case: of three with a default, two labels are
    // compared and `jeq` ends on the third.
    for (; i < cases - (hasDefault ? 1 : 0); ++i) {
        if (jeq[1] == discriminant) {
            return jeq;
        }
        jeq += DDS_OP(jeq[0]) == DDS_OP_JEQ ? 3 : 4;
    }
    return i < cases ? jeq : nullptr;
}

// Whether a member of a mutable type is present in the sample, as the serialiser decides it.
inline bool isPresent(const char* data, const uint32_t* ops)
{
    for (uint32_t insn; (insn = *ops) != DDS_OP_RTS;) {
        if (DDS_OP(insn) == DDS_OP_JSR) {
            // The jump changes only the ops; `data` stays, as the offsets still count from the
            // same structure.
            ops += DDS_OP_JUMP(insn);
            continue;
        }
        // An optional member is held as a pointer, null when absent.
        return !isOptional(insn) || *reinterpret_cast<const char* const*>(data + ops[1]) != nullptr;
    }
    return true;
}

}  // namespace dds::detail::stream
