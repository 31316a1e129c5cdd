#pragma once

/* The entities of the plain Cyclone baselines, with the QoS the kit gives the same topics:
 * reliable, keep-all, XCDR2, shared ownership, type coercion allowed; transient-local for
 * Report topics, volatile for Cmd topics; the service name, made DDS-safe, as partition. */

#include <dds/dds.h>

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

/* As long as the library's actor ids, so that both send samples of the same size. */
#define BENCH_SENDING_ACTOR "benchhost-4242-1734825600-1"

typedef struct bench_c_endpoint {
    dds_entity_t participant;
    dds_entity_t publisher;
    dds_entity_t subscriber;
} bench_c_endpoint;

/* Participant, publisher and subscriber in the partition of `serviceName`. Exits on failure. */
bench_c_endpoint bench_c_endpoint_create(int domain, const char* serviceName);

/* The topic `topicName` of `descriptor` with the kit's QoS for a Report (late joiners get the
 * last sample) or for a Cmd topic. */
dds_entity_t bench_c_topic(const bench_c_endpoint* endpoint, const dds_topic_descriptor_t* descriptor,
                           const char* topicName, bool isReport);

dds_entity_t bench_c_writer(const bench_c_endpoint* endpoint, dds_entity_t topic, bool isReport);
dds_entity_t bench_c_reader(const bench_c_endpoint* endpoint, dds_entity_t topic, bool isReport);
/* A Report writer that keeps only its latest sample: a feed of many samples does not pile them
 * up in its history, while matched readers still get every one. */
dds_entity_t bench_c_latest_only_writer(const bench_c_endpoint* endpoint, dds_entity_t topic);

/* Wait (up to 30 s) until the writer has met a reader, or the reader a writer; exit when it
 * never happens. */
void bench_c_wait_for_reader(dds_entity_t writer);
void bench_c_wait_for_writer(dds_entity_t reader);

/* Exits with the call's name and Cyclone's text when `rc` is an error. */
dds_return_t bench_c_check(dds_return_t rc, const char* call);

#ifdef __cplusplus
}
#endif
