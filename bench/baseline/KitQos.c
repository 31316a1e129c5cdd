/*
 * Builds the DDS entities that the baseline programs talk through, and ends the process when one
 * of the checked calls fails. The endpoint comes first: its participant is the parent of what is
 * created later, and its publisher and subscriber carry the partition that both peers must share.
 * Topics, writers and readers then take their QoS from one helper, in which `isReport` decides the
 * durability alone. The waits at the end poll a writer's or reader's matched status until
 * discovery has joined it to a peer.
 */
#include "KitQos.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Cyclone returns handles, counts and errors in one signed integer. Only values below zero are
   errors, so a handle, a sample count or 0 passes through and calls can be wrapped in place. */
dds_return_t bench_c_check(dds_return_t rc, const char* call)
{
    if (rc < 0) {
        fprintf(stderr, "%s: %s\n", call, dds_strretcode(rc));
        exit(1);
    }
    return rc;
}

/* The caller owns the returned QoS and must delete it. */
static dds_qos_t* entity_qos(bool isReport)
{
    dds_qos_t* qos = dds_create_qos();
    const dds_data_representation_id_t xcdr2 = DDS_DATA_REPRESENTATION_XCDR2;
    dds_qset_data_representation(qos, 1, &xcdr2);
    /* Sequence and string bounds are ignored, member names still count, widening is allowed and
       type validation is not forced. */
    dds_qset_type_consistency(qos, DDS_TYPE_CONSISTENCY_ALLOW_TYPE_COERCION, true, true, false, false, false);
    dds_qset_ownership(qos, DDS_OWNERSHIP_SHARED);
    dds_qset_reliability(qos, DDS_RELIABILITY_RELIABLE, DDS_INFINITY);
    dds_qset_history(qos, DDS_HISTORY_KEEP_ALL, 0);
    /* Both ends must agree on `isReport`: a transient-local reader does not match a volatile
       writer. */
    dds_qset_durability(qos, isReport ? DDS_DURABILITY_TRANSIENT_LOCAL : DDS_DURABILITY_VOLATILE);
    return qos;
}

bench_c_endpoint bench_c_endpoint_create(int domain, const char* serviceName)
{
    bench_c_endpoint endpoint;
    endpoint.participant = bench_c_check(dds_create_participant((dds_domainid_t)domain, NULL, NULL),
                                         "dds_create_participant");

    char partition[256];
    snprintf(partition, sizeof partition, "%s", serviceName);
    /* `*` and `?` are wildcards in a partition name, so whatever is not alphanumeric becomes `_`:
       "scan*1" gives "scan_1". The cast matters because isalnum is undefined for negative char
       values. */
    for (char* c = partition; *c != '\0'; ++c) {
        if (!isalnum((unsigned char)*c)) {
            *c = '_';
        }
    }
    const char* partitions[] = {partition};
    dds_qos_t* qos = dds_create_qos();
    dds_qset_partition(qos, 1, partitions);
    endpoint.publisher = bench_c_check(dds_create_publisher(endpoint.participant, qos, NULL), "dds_create_publisher");
    endpoint.subscriber = bench_c_check(dds_create_subscriber(endpoint.participant, qos, NULL), "dds_create_subscriber");
    dds_delete_qos(qos);
    return endpoint;
}

dds_entity_t bench_c_topic(const bench_c_endpoint* endpoint, const dds_topic_descriptor_t* descriptor,
                           const char* topicName, bool isReport)
{
    dds_qos_t* qos = entity_qos(isReport);
    const dds_entity_t topic = dds_create_topic(endpoint->participant, descriptor, topicName, qos, NULL);
    /* The topic has its own copy of the QoS, so this one can go before the result is checked. */
    dds_delete_qos(qos);
    return bench_c_check(topic, "dds_create_topic");
}

dds_entity_t bench_c_writer(const bench_c_endpoint* endpoint, dds_entity_t topic, bool isReport)
{
    dds_qos_t* qos = entity_qos(isReport);
    const dds_entity_t writer = dds_create_writer(endpoint->publisher, topic, qos, NULL);
    dds_delete_qos(qos);
    return bench_c_check(writer, "dds_create_writer");
}

/* History takes no part in QoS matching, so keep-all readers still match this writer. */
dds_entity_t bench_c_latest_only_writer(const bench_c_endpoint* endpoint, dds_entity_t topic)
{
    dds_qos_t* qos = entity_qos(true);
    dds_qset_history(qos, DDS_HISTORY_KEEP_LAST, 1);
    const dds_entity_t writer = dds_create_writer(endpoint->publisher, topic, qos, NULL);
    dds_delete_qos(qos);
    return bench_c_check(writer, "dds_create_writer");
}

dds_entity_t bench_c_reader(const bench_c_endpoint* endpoint, dds_entity_t topic, bool isReport)
{
    dds_qos_t* qos = entity_qos(isReport);
    const dds_entity_t reader = dds_create_reader(endpoint->subscriber, topic, qos, NULL);
    dds_delete_qos(qos);
    return bench_c_check(reader, "dds_create_reader");
}

static int32_t publication_matches(dds_entity_t writer)
{
    dds_publication_matched_status_t status;
    bench_c_check(dds_get_publication_matched_status(writer, &status), "dds_get_publication_matched_status");
    return status.current_count;
}

static int32_t subscription_matches(dds_entity_t reader)
{
    dds_subscription_matched_status_t status;
    bench_c_check(dds_get_subscription_matched_status(reader, &status), "dds_get_subscription_matched_status");
    return status.current_count;
}

/* Polls 30000 times with 1 ms between, hence at least 30 s. The current count is tested, so a peer
   that has already left does not satisfy the wait. */
static void wait_for_match(dds_entity_t entity, int32_t (*matches)(dds_entity_t), const char* what)
{
    for (int i = 0; i < 30000; ++i) {
        if (matches(entity) > 0) {
            return;
        }
        dds_sleepfor(DDS_MSECS(1));
    }
    fprintf(stderr, "%s within 30 s\n", what);
    exit(1);
}

void bench_c_wait_for_reader(dds_entity_t writer)
{
    wait_for_match(writer, publication_matches, "no reader met the writer");
}

void bench_c_wait_for_writer(dds_entity_t reader)
{
    wait_for_match(reader, subscription_matches, "no writer met the reader");
}
