/* Round trip written directly against Cyclone's C API: the client writes
 * CmdSetRegionOfInterest, the service answers each with ReportWasRegionOfInterest, and the
 * client takes the time when the answer is in its hands, then sends the next command.
 *
 *   bench-roundtrip-c [--brief|--long] [--domain N]   measures, starting the service itself
 *   bench-roundtrip-c serve --domain N               the service
 *
 * The last line is "RESULT count=.. median_ns=.. p90_ns=.. p99_ns=..". */

#include "KitQos.h"

#include "../support/Clock.h"
#include "../support/Run.h"

#include "korvan/dds/vendor/WideAreaScanCtrl.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define SERVICE_NAME "benchRoundTrip"
#define CMD_TOPIC "M_WideAreaScanCtrl_IService_CmdSetRegionOfInterest"
#define REPORT_TOPIC "M_WideAreaScanCtrl_IClient_ReportWasRegionOfInterest"
/* As long as the library's actor ids, so that both send samples of the same size. */
#define SENDING_ACTOR "benchhost-4242-1734825600-1"

typedef VendorData_M_WideAreaScanCtrl_IService_CmdSetRegionOfInterest Command;
typedef VendorData_M_WideAreaScanCtrl_IClient_ReportWasRegionOfInterest Report;

typedef struct exchange {
    bench_c_endpoint endpoint;
    dds_entity_t commandReader;
    dds_entity_t commandWriter;
    dds_entity_t reportReader;
    dds_entity_t reportWriter;
} exchange;

static exchange open_exchange(int domain, int isService)
{
    exchange e;
    memset(&e, 0, sizeof e);
    e.endpoint = bench_c_endpoint_create(domain, SERVICE_NAME);
    const dds_entity_t command = bench_c_topic(&e.endpoint, &VendorData_M_WideAreaScanCtrl_IService_CmdSetRegionOfInterest_desc,
                                               CMD_TOPIC, false);
    const dds_entity_t report = bench_c_topic(&e.endpoint, &VendorData_M_WideAreaScanCtrl_IClient_ReportWasRegionOfInterest_desc,
                                              REPORT_TOPIC, true);
    if (isService) {
        e.commandReader = bench_c_reader(&e.endpoint, command, false);
        e.reportWriter = bench_c_writer(&e.endpoint, report, true);
    } else {
        e.commandWriter = bench_c_writer(&e.endpoint, command, false);
        e.reportReader = bench_c_reader(&e.endpoint, report, true);
    }
    return e;
}

static dds_entity_t wait_set_on(const exchange* e, dds_entity_t reader)
{
    const dds_entity_t waitset = bench_c_check(dds_create_waitset(e->endpoint.participant), "dds_create_waitset");
    const dds_entity_t condition = bench_c_check(dds_create_readcondition(reader, DDS_ANY_STATE), "dds_create_readcondition");
    bench_c_check(dds_waitset_attach(waitset, condition, 0), "dds_waitset_attach");
    return waitset;
}

static int serve(int domain)
{
    bench_die_with_parent();
    exchange e = open_exchange(domain, 1);
    const dds_entity_t waitset = wait_set_on(&e, e.commandReader);
    enum { BATCH = 16 };
    void* samples[BATCH];
    dds_sample_info_t infos[BATCH];
    Report report;
    memset(&report, 0, sizeof report);
    report.pelmo_sending_actor = SENDING_ACTOR;
    double azimuth = 0.0;
    report.Roi.DisplayOffset._buffer = &azimuth;
    for (;;) {
        bench_c_check(dds_waitset_wait(waitset, NULL, 0, DDS_INFINITY), "dds_waitset_wait");
        memset(samples, 0, sizeof samples);
        const dds_return_t n = bench_c_check(dds_take(e.commandReader, samples, infos, BATCH, BATCH), "dds_take");
        for (dds_return_t i = 0; i < n; ++i) {
            if (!infos[i].valid_data) {
                continue;
            }
            const Command* command = samples[i];
            report.Roi.Azimuth = command->RoiParams.RoiAzimuth._length > 0 ? command->RoiParams.RoiAzimuth._buffer[0] : 0.0;
            report.Roi.ZoomFactor = command->RoiParams.RoiZoomFactor;
            bench_c_check(dds_write(e.reportWriter, &report), "dds_write");
        }
        dds_return_loan(e.commandReader, samples, n);
    }
    return 0;
}

static void wait_for_writer(dds_entity_t reader)
{
    for (int i = 0; i < 30000; ++i) {
        dds_subscription_matched_status_t status;
        bench_c_check(dds_get_subscription_matched_status(reader, &status), "dds_get_subscription_matched_status");
        if (status.current_count > 0) {
            return;
        }
        dds_sleepfor(DDS_MSECS(1));
    }
    fprintf(stderr, "no writer met the reader within 30 s\n");
    exit(1);
}

/* Waits for the answer that carries `azimuth`; answers to earlier commands cannot come. */
static void await_answer(const exchange* e, dds_entity_t waitset, double azimuth)
{
    enum { BATCH = 16 };
    void* samples[BATCH];
    dds_sample_info_t infos[BATCH];
    for (;;) {
        bench_c_check(dds_waitset_wait(waitset, NULL, 0, DDS_SECS(30)), "dds_waitset_wait");
        memset(samples, 0, sizeof samples);
        const dds_return_t n = bench_c_check(dds_take(e->reportReader, samples, infos, BATCH, BATCH), "dds_take");
        int found = 0;
        for (dds_return_t i = 0; i < n; ++i) {
            if (infos[i].valid_data && ((const Report*)samples[i])->Roi.Azimuth == azimuth) {
                found = 1;
            }
        }
        dds_return_loan(e->reportReader, samples, n);
        if (found) {
            return;
        }
    }
}

static int measure(const bench_options* options)
{
    const size_t warmup = bench_iterations(options, 500);
    const size_t count = bench_iterations(options, 5000);

    char domain[16];
    snprintf(domain, sizeof domain, "%d", options->domain);
    char* peerArgs[] = {"serve", "--domain", domain, NULL};
    const pid_t peer = bench_start_peer(peerArgs);

    exchange e = open_exchange(options->domain, 0);
    bench_c_wait_for_reader(e.commandWriter);
    wait_for_writer(e.reportReader);
    const dds_entity_t waitset = wait_set_on(&e, e.reportReader);

    uint64_t* times = calloc(count, sizeof *times);
    Command command;
    memset(&command, 0, sizeof command);
    command.pelmo_sending_actor = SENDING_ACTOR;
    double azimuth = 0.0;
    command.RoiParams.RoiAzimuth._buffer = &azimuth;
    command.RoiParams.RoiAzimuth._length = 1;
    command.RoiParams.RoiAzimuth._maximum = 1;
    for (size_t i = 0; i < warmup + count; ++i) {
        azimuth = (double)i;
        const uint64_t start = bench_now_ns();
        bench_c_check(dds_write(e.commandWriter, &command), "dds_write");
        await_answer(&e, waitset, azimuth);
        if (i >= warmup) {
            times[i - warmup] = bench_now_ns() - start;
        }
    }
    bench_stop_peer(peer);

    const uint64_t median = bench_percentile(times, count, 50);
    const uint64_t p90 = bench_percentile(times, count, 90);
    const uint64_t p99 = bench_percentile(times, count, 99);
    printf("plain Cyclone C: %zu round trips after %zu warm-up\n", count, warmup);
    printf("RESULT count=%zu median_ns=%llu p90_ns=%llu p99_ns=%llu\n", count, (unsigned long long)median,
           (unsigned long long)p90, (unsigned long long)p99);
    free(times);
    dds_delete(e.endpoint.participant);
    return 0;
}

int main(int argc, char** argv)
{
    bench_use_loopback();
    if (argc > 1 && strcmp(argv[1], "serve") == 0) {
        const bench_options options = bench_parse_options(argc, argv, 2, 220);
        return serve(options.domain);
    }
    const bench_options options = bench_parse_options(argc, argv, 1, 220);
    return measure(&options);
}
