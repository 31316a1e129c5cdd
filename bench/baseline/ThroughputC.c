/* Throughput written directly against Cyclone's C API: the service streams
 * ReportWasSettings whose lists hold 100 elements each; the client counts what it takes.
 *
 *   bench-throughput-c [--brief|--long] [--domain N]        measures, starting the sender itself
 *   bench-throughput-c send --count N --domain N            the sender
 *
 * The last line is "RESULT count=.. samples_per_s=..". */

#include "KitQos.h"

#include "../support/Clock.h"
#include "../support/Run.h"

#include "korvan/dds/vendor/WideAreaScanCtrl.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define SERVICE_NAME "benchThroughput"
#define REPORT_TOPIC "M_WideAreaScanCtrl_IClient_ReportWasSettings"
#define SENDING_ACTOR "benchhost-4242-1734825600-1"
#define LIST_LENGTH 100

typedef VendorData_M_WideAreaScanCtrl_IClient_ReportWasSettings Report;

static dds_entity_t report_topic(const bench_c_endpoint* endpoint)
{
    return bench_c_topic(endpoint, &VendorData_M_WideAreaScanCtrl_IClient_ReportWasSettings_desc, REPORT_TOPIC, true);
}

#define FILL(sequence, buffer) \
    do {                                       \
        (sequence)._buffer = (buffer);         \
        (sequence)._length = LIST_LENGTH;      \
        (sequence)._maximum = LIST_LENGTH;     \
    } while (0)

static int send_stream(int domain, size_t count)
{
    bench_die_with_parent();
    bench_c_endpoint endpoint = bench_c_endpoint_create(domain, SERVICE_NAME);
    const dds_entity_t writer = bench_c_writer(&endpoint, report_topic(&endpoint), true);

    VendorData_M_Common_ZoomFactor_Type zoom[LIST_LENGTH];
    VendorData_M_Common_OpticalSensorMode_Type modes[LIST_LENGTH];
    double horizontal[LIST_LENGTH];
    double vertical[LIST_LENGTH];
    for (int i = 0; i < LIST_LENGTH; ++i) {
        zoom[i] = (VendorData_M_Common_ZoomFactor_Type)(i % 4);
        modes[i] = (VendorData_M_Common_OpticalSensorMode_Type)(i % 2);
        horizontal[i] = 0.5 * i;
        vertical[i] = 0.25 * i;
    }
    double minimum = -170.0;
    Report report;
    memset(&report, 0, sizeof report);
    report.pelmo_sending_actor = SENDING_ACTOR;
    FILL(report.Settings.SupportedRoiZoomFactors, zoom);
    FILL(report.Settings.SupportedHorizontalFors, horizontal);
    FILL(report.Settings.SupportedVerticalFors, vertical);
    FILL(report.Settings.SupportedSensorModes, modes);
    report.Settings.MinRoiAzimuth._buffer = &minimum;
    report.Settings.MinRoiAzimuth._length = 1;
    report.Settings.MinRoiAzimuth._maximum = 1;
    report.Settings.IsEnableWideAreaScanSupported = true;

    bench_c_wait_for_reader(writer);
    for (size_t i = 0; i < count; ++i) {
        horizontal[0] = (double)i;
        bench_c_check(dds_write(writer, &report), "dds_write");
    }
    /* Reliable delivery needs the writer alive until the reader has it all. */
    for (;;) {
        dds_sleepfor(DDS_SECS(1));
    }
    return 0;
}

static int measure(const bench_options* options)
{
    const size_t warmup = bench_iterations(options, 2000);
    const size_t count = bench_iterations(options, 40000);

    bench_c_endpoint endpoint = bench_c_endpoint_create(options->domain, SERVICE_NAME);
    const dds_entity_t reader = bench_c_reader(&endpoint, report_topic(&endpoint), true);
    const dds_entity_t waitset = bench_c_check(dds_create_waitset(endpoint.participant), "dds_create_waitset");
    const dds_entity_t condition = bench_c_check(dds_create_readcondition(reader, DDS_ANY_STATE), "dds_create_readcondition");
    bench_c_check(dds_waitset_attach(waitset, condition, 0), "dds_waitset_attach");

    char domain[16];
    char total[32];
    snprintf(domain, sizeof domain, "%d", options->domain);
    snprintf(total, sizeof total, "%zu", warmup + count);
    char* peerArgs[] = {"send", "--count", total, "--domain", domain, NULL};
    const pid_t peer = bench_start_peer(peerArgs);

    enum { BATCH = 64 };
    void* samples[BATCH];
    dds_sample_info_t infos[BATCH];
    size_t received = 0;
    uint64_t start = 0;
    double check = 0.0;
    while (received < warmup + count) {
        bench_c_check(dds_waitset_wait(waitset, NULL, 0, DDS_SECS(30)), "dds_waitset_wait");
        memset(samples, 0, sizeof samples);
        const dds_return_t n = bench_c_check(dds_take(reader, samples, infos, BATCH, BATCH), "dds_take");
        for (dds_return_t i = 0; i < n; ++i) {
            if (infos[i].valid_data) {
                /* read the sample, as a program would */
                check += ((const Report*)samples[i])->Settings.SupportedHorizontalFors._buffer[LIST_LENGTH - 1];
                if (++received == warmup) {
                    start = bench_now_ns();
                }
            }
        }
        dds_return_loan(reader, samples, n);
    }
    const uint64_t elapsed = bench_now_ns() - start;
    bench_stop_peer(peer);

    const double perSecond = (double)count * 1e9 / (double)elapsed;
    printf("plain Cyclone C: %zu samples after %zu warm-up (check %g)\n", count, warmup, check);
    printf("RESULT count=%zu samples_per_s=%.0f\n", count, perSecond);
    dds_delete(endpoint.participant);
    return 0;
}

int main(int argc, char** argv)
{
    bench_use_loopback();
    if (argc > 1 && strcmp(argv[1], "send") == 0) {
        const bench_options options = bench_parse_options(argc, argv, 2, 222);
        return send_stream(options.domain, options.count);
    }
    const bench_options options = bench_parse_options(argc, argv, 1, 222);
    return measure(&options);
}
