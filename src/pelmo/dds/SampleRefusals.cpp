#include "SampleRefusals.hpp"

#include "MemberPath.hpp"
#include "StreamOps.hpp"

#include <pelmo/dds/core/Exception.hpp>

#include <dds/ddsc/dds_opcodes.h>

#include <string>
#include <vector>

// The walk follows the serialiser of Cyclone 0.10.2 (ddsi_cdrstream_write.part.c) op by op: the
// same members present, the same union cases taken, the same values read at the same places,
// and each value checked as the serialiser checks it before it writes it.

namespace dds::detail {

namespace {

using namespace stream;

// One walk over a sample. Each step returns the ops after what it checked, or null where the
// serialiser would refuse the sample; then `refusal` says what, and the steps on the way back
// out say where.
class SampleWalk {
public:
    std::string refusal;
    // From the innermost step out.
    std::vector<MemberStep> path;

    const uint32_t* members(const char* data, const uint32_t* ops)
    {
        unsigned position = 0;
        for (uint32_t insn; ops != nullptr && (insn = *ops) != DDS_OP_RTS;) {
            switch (DDS_OP(insn)) {
            case DDS_OP_ADR:
                ++position;
                ops = member(insn, data, ops);
                if (ops == nullptr) {
                    refusedMember(insn, position);
                }
                break;
            case DDS_OP_JSR:
                if (members(data, ops + DDS_OP_JUMP(insn)) == nullptr) {
                    return nullptr;
                }
                ++ops;
                break;
            case DDS_OP_DLC:
                ++ops;
                break;
            case DDS_OP_PLC:
                return memberList(data, ops + 1, position);
            default:
                // The serialiser aborts on any other op here; it ends this walk.
                return ops;
            }
        }
        return ops;
    }

private:
    const uint32_t* memberList(const char* data, const uint32_t* ops, unsigned& position)
    {
        for (uint32_t insn; (insn = *ops) != DDS_OP_RTS; ops += 2) {
            if (DDS_OP(insn) != DDS_OP_PLM) {
                return ops;
            }
            const uint32_t* member = ops + DDS_OP_ADR_PLM(insn);
            if ((DDS_PLM_FLAGS(insn) & DDS_OP_FLAG_BASE) != 0) {
                if (memberList(data, member + 1, position) == nullptr) {
                    return nullptr;
                }
                continue;
            }
            ++position;
            if (!isPresent(data, member)) {
                continue;
            }
            // A member's ops are its ADR, then its end.
            const uint32_t first = *member;
            if (DDS_OP(first) != DDS_OP_ADR) {
                if (members(data, member) == nullptr) {
                    return nullptr;
                }
            } else if (this->member(first, data, member) == nullptr) {
                refusedMember(first, position);
                return nullptr;
            }
        }
        return ops;
    }

    const uint32_t* member(uint32_t insn, const char* data, const uint32_t* ops)
    {
        const void* addr = data + ops[1];
        if (isExternal(insn) || isOptional(insn) || DDS_OP_TYPE(insn) == DDS_OP_VAL_STR) {
            addr = *static_cast<const char* const*>(addr);
            if (addr == nullptr) {
                return afterMember(insn, ops);
            }
        }
        switch (DDS_OP_TYPE(insn)) {
        case DDS_OP_VAL_BLN:
            return isBoolean(*static_cast<const uint8_t*>(addr)) ? ops + 2 : nullptr;
        case DDS_OP_VAL_ENU:
            return hasEnumerator(*static_cast<const uint32_t*>(addr), ops[2]) ? ops + 3 : nullptr;
        case DDS_OP_VAL_BMK:
            return fitsIn(addr, DDS_OP_TYPE_SZ(insn), ops[2], ops[3]) ? ops + 4 : nullptr;
        case DDS_OP_VAL_SEQ:
        case DDS_OP_VAL_BSQ:
            return sequence(insn, static_cast<const dds_sequence_t*>(addr), ops);
        case DDS_OP_VAL_ARR:
            return array(insn, static_cast<const char*>(addr), ops);
        case DDS_OP_VAL_UNI:
            return unionOf(insn, static_cast<const char*>(addr), data, ops);
        case DDS_OP_VAL_EXT: {
            const uint32_t* nested = ops + DDS_OP_ADR_JSR(ops[2]);
            if (members(static_cast<const char*>(addr), nested) == nullptr) {
                return nullptr;
            }
            return afterMember(insn, ops);
        }
        default:
            return afterMember(insn, ops);
        }
    }

    const uint32_t* sequence(uint32_t insn, const dds_sequence_t* sequence, const uint32_t* ops)
    {
        const uint32_t bounded = isBoundedSequence(insn) ? 1 : 0;
        const uint32_t length = sequence->_length;
        if (bounded != 0 && length > ops[2]) {
            refusal = "a sequence of " + std::to_string(length) + " elements, over its bound of " + std::to_string(ops[2]);
            return nullptr;
        }
        // A sequence's elements are described from its third word on, after the bound if any:
        // the size of an aggregate element first, then the jump to its ops.
        const uint32_t* element = ops + 2 + bounded;
        if (length != 0 &&
            !elements(insn, reinterpret_cast<const char*>(sequence->_buffer), length, element,
                      [&] { return ops + DDS_OP_ADR_JSR(element[1]); }, element[0])) {
            return nullptr;
        }
        return afterSequence(insn, ops);
    }

    // An array's elements from its fourth word on: the jump to an aggregate element's ops first,
    // then its size.
    const uint32_t* array(uint32_t insn, const char* addr, const uint32_t* ops)
    {
        const uint32_t* element = ops + 3;
        const bool fits = elements(
            insn, addr, ops[2], element, [&] { return ops + DDS_OP_ADR_JSR(element[0]); }, element[1]);
        return fits ? afterArray(insn, ops) : nullptr;
    }

    // `ops` at the first word of the elements' description: an enumeration's last value, a
    // bitmask's bits; `nested` gives an aggregate element's ops, of `size` bytes each.
    template <typename Nested>
    bool elements(uint32_t insn, const char* buffer, uint32_t count, const uint32_t* ops, Nested nested, uint32_t size)
    {
        switch (DDS_OP_SUBTYPE(insn)) {
        case DDS_OP_VAL_BLN:
            for (uint32_t i = 0; i < count; ++i) {
                if (!isBoolean(reinterpret_cast<const uint8_t*>(buffer)[i])) {
                    return refusedElement(i);
                }
            }
            return true;
        case DDS_OP_VAL_ENU:
            for (uint32_t i = 0; i < count; ++i) {
                if (!hasEnumerator(reinterpret_cast<const uint32_t*>(buffer)[i], ops[0])) {
                    return refusedElement(i);
                }
            }
            return true;
        case DDS_OP_VAL_BMK: {
            const uint32_t width = DDS_OP_TYPE_SZ(insn);
            for (uint32_t i = 0; i < count; ++i) {
                if (!fitsIn(buffer + std::size_t{i} * width, width, ops[0], ops[1])) {
                    return refusedElement(i);
                }
            }
            return true;
        }
        case DDS_OP_VAL_SEQ:
        case DDS_OP_VAL_BSQ:
        case DDS_OP_VAL_ARR:
        case DDS_OP_VAL_UNI:
        case DDS_OP_VAL_STU: {
            const uint32_t* elementOps = nested();
            for (uint32_t i = 0; i < count; ++i) {
                if (members(buffer + std::size_t{i} * size, elementOps) == nullptr) {
                    return refusedElement(i);
                }
            }
            return true;
        }
        default:
            return true;
        }
    }

    // `discriminant` at the union's discriminant; the offsets of its cases count from `data`,
    // the structure that holds the union.
    const uint32_t* unionOf(uint32_t insn, const char* discriminant, const char* data, const uint32_t* ops)
    {
        uint32_t value = 0;
        switch (DDS_OP_SUBTYPE(insn)) {
        case DDS_OP_VAL_BLN:
            value = *reinterpret_cast<const uint8_t*>(discriminant);
            if (!isBoolean(static_cast<uint8_t>(value))) {
                return refusedDiscriminant();
            }
            break;
        case DDS_OP_VAL_1BY:
            value = *reinterpret_cast<const uint8_t*>(discriminant);
            break;
        case DDS_OP_VAL_2BY:
            value = *reinterpret_cast<const uint16_t*>(discriminant);
            break;
        case DDS_OP_VAL_ENU:
            value = *reinterpret_cast<const uint32_t*>(discriminant);
            if (!hasEnumerator(value, ops[4])) {
                return refusedDiscriminant();
            }
            break;
        default:
            value = *reinterpret_cast<const uint32_t*>(discriminant);
            break;
        }
        const uint32_t* next = ops + DDS_OP_ADR_JMP(ops[3]);
        const uint32_t* jeq = unionCase(ops, value);
        if (jeq == nullptr) {
            return next;
        }
        const dds_stream_typecode type = DDS_JEQ_TYPE(jeq[0]);
        const char* addr = data + jeq[2];
        if (isExternal(jeq[0]) && type != DDS_OP_VAL_STR) {
            addr = *reinterpret_cast<const char* const*>(addr);
        }
        bool fits = true;
        if (type == DDS_OP_VAL_BLN) {
            fits = isBoolean(*reinterpret_cast<const uint8_t*>(addr));
        } else if (type == DDS_OP_VAL_ENU) {
            fits = hasEnumerator(*reinterpret_cast<const uint32_t*>(addr), jeq[3]);
        } else if (isAggregate(type) || type == DDS_OP_VAL_BMK) {
            fits = members(addr, jeq + DDS_OP_ADR_JSR(jeq[0])) != nullptr;
        }
        if (!fits) {
            path.push_back({MemberStep::Of::Case, value});
            return nullptr;
        }
        return next;
    }

    // A union is the only member of its own ops: its steps say where in it the walk stopped.
    void refusedMember(uint32_t insn, unsigned position)
    {
        if (isBase(insn)) {
            path.push_back({MemberStep::Of::Base, 0});
        } else if (DDS_OP_TYPE(insn) != DDS_OP_VAL_UNI) {
            path.push_back({MemberStep::Of::Member, position});
        }
    }

    bool isBoolean(uint8_t byte)
    {
        if (byte > 1) {
            refusal = "a boolean byte of " + std::to_string(byte) + ", neither 0 nor 1";
            return false;
        }
        return true;
    }

    bool hasEnumerator(uint32_t value, uint32_t last)
    {
        if (value > last) {
            refusal = "an enumeration value of " + std::to_string(value) + " without an enumerator (the last is " +
                      std::to_string(last) + ")";
            return false;
        }
        return true;
    }

    bool fitsIn(const void* addr, uint32_t size, uint32_t high, uint32_t low)
    {
        const uint64_t value = bitmaskAt(addr, size);
        if (!fitsBitmask(value, high, low)) {
            refusal = "a bitmask value of " + std::to_string(value) + ", with bits outside the bitmask";
            return false;
        }
        return true;
    }

    bool refusedElement(uint32_t index)
    {
        path.push_back({MemberStep::Of::Element, index});
        return false;
    }

    const uint32_t* refusedDiscriminant()
    {
        path.push_back({MemberStep::Of::Discriminant, 0});
        return nullptr;
    }
};

}  // namespace

bool isSerialisable(const dds_topic_descriptor_t& descriptor, const void* sample)
{
    return SampleWalk().members(static_cast<const char*>(sample), descriptor.m_ops) != nullptr;
}

void throwRefusal(const dds_topic_descriptor_t& descriptor, const void* sample)
{
    SampleWalk walk;
    if (walk.members(static_cast<const char*>(sample), descriptor.m_ops) != nullptr) {
        // The checks and the walk read the ops alike; should they ever differ, the sample
        // still does not reach the serialiser.
        throw core::Exception(DDS_RETCODE_BAD_PARAMETER, std::string(descriptor.m_typename) +
                                                             ": a value that the serialiser refuses");
    }
    const std::vector<MemberStep> steps(walk.path.rbegin(), walk.path.rend());
    std::string where = namedMemberPath(descriptor, steps);
    if (where.empty()) {
        where = placedMemberPath(steps);
    }
    throw core::Exception(DDS_RETCODE_BAD_PARAMETER, std::string(descriptor.m_typename) + ": " + where + " holds " +
                                                         walk.refusal + ", which the serialiser refuses");
}

}  // namespace dds::detail
