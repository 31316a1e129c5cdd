/* Discovery beside participant churn, in plain Cyclone C: a process keeps one participant with
 * a reader of a Report topic, while a thread of its own makes and deletes participants of the
 * same domain in a loop (about 200 a second); a peer process starts beside it and writes every
 * 5 ms. A round counts as lost when the reader takes no sample within the bound. Each round is
 * a process of its own (bench/support/Rounds.h); the figures are how many rounds lost the peer.
 * Two shapes, each for the rounds asked: participants deleted as soon as they are made, and
 * participants kept 2.5 ms each, about as long as a session of the kit exists.
 *
 *   bench-discovery-churn-c [--brief|--long] [--count ROUNDS] [--domain N]   (default 227;
 *                                         10 rounds a shape, 1 with --brief, 50 with --long)
 *   bench-discovery-churn-c listen|listen-held --domain N     one round of either shape
 *   bench-discovery-churn-c write --domain N      the peer
 *
 * Not part of bench/run: a lost round takes the whole bound. */

#include "KitQos.h"

#include "../support/Clock.h"
#include "../support/Rounds.h"
#include "../support/Run.h"

#include "korvan/dds/vendor/WideAreaScanCtrl.h"

#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define SERVICE_NAME "benchDiscoveryChurn"
#define REPORT_TOPIC "M_WideAreaScanCtrl_IClient_ReportWasRegionOfInterest"
/* One participant made and deleted in each period. */
#define CHURN_PERIOD_NS 5000000u
/* In the second shape each participant is kept this long, about as long as a session of the kit
 * exists when it is made and released at once (bench-discovery-churn prints that share). */
#define HELD_NS 2500000u

typedef VendorData_M_WideAreaScanCtrl_IClient_ReportWasRegionOfInterest Report;

static void sleep_until(uint64_t deadline)
{
    const uint64_t now = bench_now_ns();
    if (deadline > now) {
        const uint64_t left = deadline - now;
        const struct timespec pause = {(time_t)(left / 1000000000u), (long)(left % 1000000000u)};
        nanosleep(&pause, NULL);
    }
}

static int write_reports(int domain)
{
    bench_die_with_parent();
    bench_catch_stop();
    const bench_c_endpoint endpoint = bench_c_endpoint_create(domain, SERVICE_NAME);
    const dds_entity_t topic = bench_c_topic(
        &endpoint, &VendorData_M_WideAreaScanCtrl_IClient_ReportWasRegionOfInterest_desc, REPORT_TOPIC, true);
    const dds_entity_t writer = bench_c_latest_only_writer(&endpoint, topic);
    Report report;
    memset(&report, 0, sizeof report);
    report.pelmo_sending_actor = BENCH_SENDING_ACTOR;
    for (uint64_t next = bench_now_ns(); !bench_stop_requested(); next += 5000000u) {
        report.Roi.Azimuth += 1.0;
        bench_c_check(dds_write(writer, &report), "dds_write");
        sleep_until(next + 5000000u);
    }
    dds_delete(endpoint.participant);
    return 0;
}

typedef struct churn {
    int domain;
    /* How long each participant is kept before its deletion. */
    uint64_t holdNs;
    atomic_int isStopped;
    size_t made;
    uint64_t busy;
    uint64_t start;
    uint64_t end;
} churn;

static void* run_churn(void* argument)
{
    churn* c = argument;
    c->start = bench_now_ns();
    for (uint64_t next = c->start; !atomic_load(&c->isStopped); next += CHURN_PERIOD_NS) {
        const uint64_t made = bench_now_ns();
        const dds_entity_t participant =
            bench_c_check(dds_create_participant((dds_domainid_t)c->domain, NULL, NULL), "dds_create_participant");
        sleep_until(made + c->holdNs);
        bench_c_check(dds_delete(participant), "dds_delete");
        c->busy += bench_now_ns() - made;
        ++c->made;
        sleep_until(next + CHURN_PERIOD_NS);
    }
    c->end = bench_now_ns();
    return NULL;
}

static int listen_round(int domain, uint64_t holdNs)
{
    bench_die_with_parent();
    const bench_c_endpoint endpoint = bench_c_endpoint_create(domain, SERVICE_NAME);
    const dds_entity_t topic = bench_c_topic(
        &endpoint, &VendorData_M_WideAreaScanCtrl_IClient_ReportWasRegionOfInterest_desc, REPORT_TOPIC, true);
    const dds_entity_t reader = bench_c_reader(&endpoint, topic, true);
    const dds_entity_t waitset = bench_c_check(dds_create_waitset(endpoint.participant), "dds_create_waitset");
    bench_c_check(dds_waitset_attach(waitset, reader, 0), "dds_waitset_attach");
    bench_c_check(dds_set_status_mask(reader, DDS_DATA_AVAILABLE_STATUS), "dds_set_status_mask");

    churn c;
    memset(&c, 0, sizeof c);
    c.domain = domain;
    c.holdNs = holdNs;
    atomic_init(&c.isStopped, 0);
    pthread_t thread;
    if (pthread_create(&thread, NULL, run_churn, &c) != 0) {
        fprintf(stderr, "cannot start the churn thread\n");
        return 1;
    }
    /* The churn runs before the peer starts, as it would in a program that does it all along. */
    sleep_until(bench_now_ns() + 200000000u);

    char domainText[16];
    snprintf(domainText, sizeof domainText, "%d", domain);
    char* peerArgs[] = {"write", "--domain", domainText, NULL};
    const uint64_t start = bench_now_ns();
    const pid_t peer = bench_start_peer(NULL, peerArgs);

    bench_round_outcome outcome;
    memset(&outcome, 0, sizeof outcome);
    const uint64_t deadline = start + (uint64_t)BENCH_ROUND_BOUND_S * 1000000000u;
    while (!outcome.isSeen) {
        const uint64_t now = bench_now_ns();
        if (now >= deadline) {
            break;
        }
        bench_c_check(dds_waitset_wait(waitset, NULL, 0, (dds_duration_t)(deadline - now)), "dds_waitset_wait");
        void* samples[1] = {NULL};
        dds_sample_info_t info;
        const dds_return_t n = bench_c_check(dds_take(reader, samples, &info, 1, 1), "dds_take");
        if (n > 0 && info.valid_data) {
            outcome.isSeen = 1;
            outcome.seenMs = (double)(bench_now_ns() - start) / 1e6;
        }
        if (n > 0) {
            dds_return_loan(reader, samples, n);
        }
    }
    atomic_store(&c.isStopped, 1);
    pthread_join(thread, NULL);
    outcome.churnPerSecond = (double)c.made / ((double)(c.end - c.start) / 1e9);
    outcome.churnBusy = (double)c.busy / (double)(c.end - c.start);
    if (!outcome.isSeen) {
        snprintf(outcome.missing, sizeof outcome.missing, "sample");
        bench_round_count_peer(domain, &outcome);
    }
    bench_stop_peer(peer);
    dds_delete(endpoint.participant);
    bench_round_report(&outcome);
    return 0;
}

int main(int argc, char** argv)
{
    bench_use_loopback();
    bench_trace_discovery_if_asked();
    if (argc > 1 && strcmp(argv[1], "listen") == 0) {
        const bench_options options = bench_parse_options(argc, argv, 2, 227);
        return listen_round(options.domain, 0);
    }
    if (argc > 1 && strcmp(argv[1], "listen-held") == 0) {
        const bench_options options = bench_parse_options(argc, argv, 2, 227);
        return listen_round(options.domain, HELD_NS);
    }
    if (argc > 1 && strcmp(argv[1], "write") == 0) {
        const bench_options options = bench_parse_options(argc, argv, 2, 227);
        return write_reports(options.domain);
    }
    const bench_options options = bench_parse_options(argc, argv, 1, 227);
    const size_t rounds = options.count > 0 ? options.count : options.isBrief ? 1 : options.isLong ? 50 : 10;
    char domainText[16];
    snprintf(domainText, sizeof domainText, "%d", options.domain);
    char* listenArgs[] = {"listen", "--domain", domainText, NULL};
    bench_run_rounds("plain Cyclone C, participants churned", listenArgs, rounds);
    printf("\n");
    char* heldArgs[] = {"listen-held", "--domain", domainText, NULL};
    bench_run_rounds("plain Cyclone C, participants churned, each kept 2.5 ms", heldArgs, rounds);
    return 0;
}
