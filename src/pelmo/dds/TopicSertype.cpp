#include "TopicSertype.hpp"

#include <dds/ddsi/ddsi_cdrstream.h>
#include <dds/ddsi/ddsi_serdata_default.h>
#include <dds/ddsi/ddsi_sertype.h>
#include <dds/ddsi/q_protocol.h>
#include <dds/ddsrt/heap.h>
#include <dds/ddsrt/string.h>

#include <cstring>

namespace dds::detail {

namespace {

// The data representation the core gives a topic of the type with the QoS: the QoS's first,
// else XCDR1 where the type allows it.
dds_data_representation_id_t representationOf(const dds_qos_t* qos, uint32_t allowed)
{
    uint32_t n = 0;
    dds_data_representation_id_t* ids = nullptr;
    dds_data_representation_id_t representation =
        (allowed & DDS_DATA_REPRESENTATION_FLAG_XCDR1) != 0 ? DDS_DATA_REPRESENTATION_XCDR1 : DDS_DATA_REPRESENTATION_XCDR2;
    if (qos != nullptr && dds_qget_data_representation(qos, &n, &ids) && n > 0) {
        representation = ids[0];
    }
    dds_free(ids);
    return representation;
}

// A sertype equal to the one the core makes of the descriptor for a topic with the QoS, as the
// core's own topic creation makes it, without the sample pool that only the core can give: it
// is never used for a sample, only to find the core's own, and the core frees it.
ddsi_sertype_default* makeTwin(const dds_topic_descriptor_t& desc, const dds_qos_t* qos)
{
    enum ddsi_sertype_extensibility extensibility;
    if (!dds_stream_extensibility(desc.m_ops, &extensibility)) {
        return nullptr;
    }
    uint32_t allowed = (desc.m_flagset & DDS_TOPIC_RESTRICT_DATA_REPRESENTATION) != 0
                           ? desc.restrict_data_representation
                           : DDS_DATA_REPRESENTATION_RESTRICT_DEFAULT;
    if (dds_stream_minimum_xcdr_version(desc.m_ops) == CDR_ENC_VERSION_2) {
        allowed &= ~DDS_DATA_REPRESENTATION_FLAG_XCDR1;
    }
    const dds_data_representation_id_t representation = representationOf(qos, allowed);
    const bool isXcdr1 = representation == DDS_DATA_REPRESENTATION_XCDR1;
    const ddsi_serdata_ops* serdataOps = isXcdr1 ? (desc.m_nkeys != 0 ? &ddsi_serdata_ops_cdr : &ddsi_serdata_ops_cdr_nokey)
                                                 : (desc.m_nkeys != 0 ? &ddsi_serdata_ops_xcdr2 : &ddsi_serdata_ops_xcdr2_nokey);

    auto* st = static_cast<ddsi_sertype_default*>(ddsrt_malloc(sizeof(ddsi_sertype_default)));
    std::memset(st, 0, sizeof(*st));
    ddsi_sertype_init(&st->c, desc.m_typename, &ddsi_sertype_ops_default, serdataOps, desc.m_nkeys == 0);
#ifdef DDS_HAS_SHM
    st->c.iox_size = desc.m_size;
#endif
    st->c.fixed_size = (st->c.fixed_size != 0 || (desc.m_flagset & DDS_TOPIC_FIXED_SIZE) != 0) ? 1u : 0u;
    st->c.allowed_data_representation = allowed;
    st->encoding_format = ddsi_sertype_extensibility_enc_format(extensibility);
    st->write_encoding_version = isXcdr1 ? CDR_ENC_VERSION_1 : CDR_ENC_VERSION_2;
    st->serpool = nullptr;
    st->type.size = desc.m_size;
    st->type.align = desc.m_align;
    st->type.flagset = desc.m_flagset;
    st->type.keys.nkeys = desc.m_nkeys;
    st->type.keys.keys =
        static_cast<ddsi_sertype_default_desc_key*>(ddsrt_malloc(desc.m_nkeys * sizeof(*st->type.keys.keys)));
    for (uint32_t i = 0; i < desc.m_nkeys; ++i) {
        st->type.keys.keys[i].ops_offs = desc.m_keys[i].m_offset;
        st->type.keys.keys[i].idx = desc.m_keys[i].m_idx;
    }
    st->type.ops.nops = dds_stream_countops(desc.m_ops, desc.m_nkeys, desc.m_keys);
    st->type.ops.ops = static_cast<uint32_t*>(ddsrt_memdup(desc.m_ops, st->type.ops.nops * sizeof(*st->type.ops.ops)));
    if ((desc.m_flagset & DDS_TOPIC_XTYPES_METADATA) != 0 && desc.type_information.sz != 0 &&
        desc.type_mapping.sz != 0) {
        st->type.typeinfo_ser.data =
            static_cast<unsigned char*>(ddsrt_memdup(desc.type_information.data, desc.type_information.sz));
        st->type.typeinfo_ser.sz = desc.type_information.sz;
        st->type.typemap_ser.data = static_cast<unsigned char*>(ddsrt_memdup(desc.type_mapping.data, desc.type_mapping.sz));
        st->type.typemap_ser.sz = desc.type_mapping.sz;
    }
    st->opt_size_xcdr1 =
        (allowed & DDS_DATA_REPRESENTATION_FLAG_XCDR1) != 0 ? dds_stream_check_optimize(&st->type, CDR_ENC_VERSION_1) : 0;
    st->opt_size_xcdr2 =
        (allowed & DDS_DATA_REPRESENTATION_FLAG_XCDR2) != 0 ? dds_stream_check_optimize(&st->type, CDR_ENC_VERSION_2) : 0;
    return st;
}

}  // namespace

const ddsi_sertype* findTopicSertype(dds_entity_t participant, const dds_topic_descriptor_t& descriptor,
                                     const char* name, const dds_qos_t* qos) noexcept
{
    ddsi_sertype_default* twin = makeTwin(descriptor, qos);
    if (twin == nullptr) {
        return nullptr;
    }
    // A second topic of the same name, type and QoS in the participant: the core looks the twin
    // up among the sertypes it has, finds the topic's, lets go of the twin and hands back its
    // own, which the second topic holds.
    ddsi_sertype* found = &twin->c;
    // The core takes over the reference it is handed on some of its failures and not on
    // others: with one of the layer's own on the twin, the count left tells which.
    (void)ddsi_sertype_ref(&twin->c);
    const dds_entity_t topic = dds_create_topic_sertype(participant, name, &found, qos, nullptr, nullptr);
    if (topic < 0) {
        const uint32_t flags = ddsrt_atomic_ld32(&twin->c.flags_refc);
        if ((flags & DDSI_SERTYPE_REGISTERED) == 0 && (flags & DDSI_SERTYPE_REFC_MASK) == 2) {
            ddsi_sertype_unref(&twin->c);
        }
        ddsi_sertype_unref(&twin->c);
        return nullptr;
    }
    // Where the core took the twin as a sertype of its own, the twin goes with the second topic;
    // the core's own stays with the first.
    const bool isTheCoresOwn = found != &twin->c;
    ddsi_sertype_unref(&twin->c);
    (void)dds_delete(topic);
    return isTheCoresOwn ? found : nullptr;
}

}  // namespace dds::detail
