/*
 * Streams large reports from one process to another and times how fast the receiver takes them.
 * The sender builds one report over local arrays, waits for a reader, then writes the same report
 * again and again with one element changed. The receiver sleeps on a waitset, takes batches on
 * loan, reads a value from each sample and starts its clock when the warm-up is complete. Both
 * sides must agree on the total: the receiver returns only after `warmup` + `count` valid samples,
 * so the sender has to send at least that many.
 */
#include "ThroughputStream.h"

#include "KitQos.h"

#include "../support/Clock.h"

#include "korvan/dds/vendor/WideAreaScanCtrl.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define SERVICE_NAME "benchThroughput"
#define REPORT_TOPIC "M_WideAreaScanCtrl_IClient_ReportWasSettings"
#define LIST_LENGTH 100

typedef VendorData_M_WideAreaScanCtrl_IClient_ReportWasSettings Report;

static dds_entity_t report_topic(const bench_c_endpoint* endpoint)
{
    return bench_c_topic(endpoint, &VendorData_M_WideAreaScanCtrl_IClient_ReportWasSettings_desc, REPORT_TOPIC, true);
}

/* The sequence only borrows `buffer`, which must hold LIST_LENGTH elements and outlive each write.
   The do/while makes the three assignments one statement, so the macro also works after an
   unbraced `if`. */
#define FILL(sequence, buffer)             \
    do {                                   \
        (sequence)._buffer = (buffer);     \
        (sequence)._length = LIST_LENGTH;  \
        (sequence)._maximum = LIST_LENGTH; \
    } while (0)

void bench_tp_send(int domain, size_t count)
{
    bench_c_endpoint endpoint = bench_c_endpoint_create(domain, SERVICE_NAME);
    const dds_entity_t writer = bench_c_writer(&endpoint, report_topic(&endpoint), true);

    VendorData_M_Common_ZoomFactor_Type zoom[LIST_LENGTH];
    VendorData_M_Common_OpticalSensorMode_Type modes[LIST_LENGTH];
    double horizontal[LIST_LENGTH];
    double vertical[LIST_LENGTH];
    /* Zoom factors cycle through 0 to 3 and modes alternate between 0 and 1; the last horizontal
       value is 0.5 * 99 = 49.5. */
    for (int i = 0; i < LIST_LENGTH; ++i) {
        zoom[i] = (VendorData_M_Common_ZoomFactor_Type)(i % 4);
        modes[i] = (VendorData_M_Common_OpticalSensorMode_Type)(i % 2);
        horizontal[i] = 0.5 * i;
        vertical[i] = 0.25 * i;
    }
    double minimum = -170.0;
    Report report;
    memset(&report, 0, sizeof report);
    report.pelmo_sending_actor = BENCH_SENDING_ACTOR;
    FILL(report.Settings.SupportedRoiZoomFactors, zoom);
    FILL(report.Settings.SupportedHorizontalFors, horizontal);
    FILL(report.Settings.SupportedVerticalFors, vertical);
    FILL(report.Settings.SupportedSensorModes, modes);
    report.Settings.MinRoiAzimuth._buffer = &minimum;
    report.Settings.MinRoiAzimuth._length = 1;
    report.Settings.MinRoiAzimuth._maximum = 1;
    report.Settings.IsEnableWideAreaScanSupported = true;

    /* The receiver counts on getting every sample, so none is written before its reader is
       matched. */
    bench_c_wait_for_reader(writer);
    for (size_t i = 0; i < count; ++i) {
        /* Changes the report through the borrowed array. Reusing the array is fine because
           dds_write is done with the sample's contents when it returns. */
        horizontal[0] = (double)i;
        bench_c_check(dds_write(writer, &report), "dds_write");
    }
    for (;;) {
        dds_sleepfor(DDS_SECS(1));
    }
}

struct bench_tp_receiver {
    bench_c_endpoint endpoint;
    dds_entity_t reader;
    dds_entity_t waitset;
    /* Running sum of the last horizontal element of each valid sample, 49.5 apiece with this
       sender, which gives the read a lasting effect. */
    double check;
};

bench_tp_receiver* bench_tp_receiver_open(int domain)
{
    bench_tp_receiver* receiver = calloc(1, sizeof *receiver);
    receiver->endpoint = bench_c_endpoint_create(domain, SERVICE_NAME);
    receiver->reader = bench_c_reader(&receiver->endpoint, report_topic(&receiver->endpoint), true);
    receiver->waitset = bench_c_check(dds_create_waitset(receiver->endpoint.participant), "dds_create_waitset");
    const dds_entity_t condition =
        bench_c_check(dds_create_readcondition(receiver->reader, DDS_ANY_STATE), "dds_create_readcondition");
    bench_c_check(dds_waitset_attach(receiver->waitset, condition, 0), "dds_waitset_attach");
    return receiver;
}

/* With a warm-up of 2000 and a count of 40000, the clock restarts at sample 2000 and the remaining
   40000 fall inside the returned time. With a warm-up of 0 the restart never happens, since the
   counter is already 1 at its first test, and the time runs from entry. */
uint64_t bench_tp_receive(bench_tp_receiver* receiver, size_t warmup, size_t count)
{
    enum { BATCH = 64 };
    void* samples[BATCH];
    dds_sample_info_t infos[BATCH];
    size_t received = 0;
    uint64_t start = bench_now_ns();
    /* The total is tested between batches, so a batch is always read to its end and its loan
       returned. */
    while (received < warmup + count) {
        bench_c_check(dds_waitset_wait(receiver->waitset, NULL, 0, DDS_SECS(30)), "dds_waitset_wait");
        memset(samples, 0, sizeof samples);
        const dds_return_t n = bench_c_check(dds_take(receiver->reader, samples, infos, BATCH, BATCH), "dds_take");
        for (dds_return_t i = 0; i < n; ++i) {
            /* Samples without data are not counted, as they are not among those the sender wrote. */
            if (infos[i].valid_data) {
                /* read the sample, as a program would */
                receiver->check += ((const Report*)samples[i])->Settings.SupportedHorizontalFors._buffer[LIST_LENGTH - 1];
                if (++received == warmup) {
                    start = bench_now_ns();
                }
            }
        }
        dds_return_loan(receiver->reader, samples, n);
    }
    return bench_now_ns() - start;
}

void bench_tp_receiver_close(bench_tp_receiver* receiver)
{
    /* The reader, its condition and the waitset go with the participant, so only the struct is
       left to free. */
    dds_delete(receiver->endpoint.participant);
    free(receiver);
}
