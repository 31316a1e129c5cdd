/*
 * Measures command and answer between two processes that open mirrored halves of the same two
 * topics. The client writes a command with a fresh azimuth, the service copies that number into
 * its report, and the client stops the clock once it has taken the report with the same number.
 * Each side sleeps on a waitset tied to its one reader and takes samples in batches on loan from
 * Cyclone. The client must be opened, which waits for the service, before it is run, and its
 * number sequence continues from one run to the next.
 */
#include "RoundTripExchange.h"

#include "KitQos.h"

#include "../support/Clock.h"

#include "korvan/dds/vendor/WideAreaScanCtrl.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Becomes the partition of both sides; with different names they would never match. */
#define SERVICE_NAME "benchRoundTrip"
#define CMD_TOPIC "M_WideAreaScanCtrl_IService_CmdSetRegionOfInterest"
#define REPORT_TOPIC "M_WideAreaScanCtrl_IClient_ReportWasRegionOfInterest"

typedef VendorData_M_WideAreaScanCtrl_IService_CmdSetRegionOfInterest Command;
typedef VendorData_M_WideAreaScanCtrl_IClient_ReportWasRegionOfInterest Report;

/* One side's entities. Only one reader and one writer are set, depending on the role; the other
   two handles stay 0. */
typedef struct exchange {
    bench_c_endpoint endpoint;
    dds_entity_t commandReader;
    dds_entity_t commandWriter;
    dds_entity_t reportReader;
    dds_entity_t reportWriter;
} exchange;

/* Both roles create both topics, and `isService` chooses which end of each to open. The QoS flags
   are the same for both roles, so the ends are compatible. */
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

/* The read condition holds for as long as the reader has samples of any state. If 20 are waiting
   and a batch takes 16, the next wait returns at once for the other 4. */
static dds_entity_t wait_set_on(const exchange* e, dds_entity_t reader)
{
    const dds_entity_t waitset = bench_c_check(dds_create_waitset(e->endpoint.participant), "dds_create_waitset");
    const dds_entity_t condition = bench_c_check(dds_create_readcondition(reader, DDS_ANY_STATE), "dds_create_readcondition");
    bench_c_check(dds_waitset_attach(waitset, condition, 0), "dds_waitset_attach");
    return waitset;
}

void bench_rt_serve(int domain)
{
    exchange e = open_exchange(domain, 1);
    const dds_entity_t waitset = wait_set_on(&e, e.commandReader);
    enum { BATCH = 16 };
    void* samples[BATCH];
    dds_sample_info_t infos[BATCH];
    Report report;
    memset(&report, 0, sizeof report);
    report.pelmo_sending_actor = BENCH_SENDING_ACTOR;
    double azimuth = 0.0;
    report.Roi.DisplayOffset._buffer = &azimuth;
    for (;;) {
        bench_c_check(dds_waitset_wait(waitset, NULL, 0, DDS_INFINITY), "dds_waitset_wait");
        /* Null pointers make dds_take lend its own memory instead of filling buffers of ours; the
           loan is returned after each batch. */
        memset(samples, 0, sizeof samples);
        const dds_return_t n = bench_c_check(dds_take(e.commandReader, samples, infos, BATCH, BATCH), "dds_take");
        for (dds_return_t i = 0; i < n; ++i) {
            /* Such a sample only tells of a state change, for example that the writer has gone,
               and has no data to answer. */
            if (!infos[i].valid_data) {
                continue;
            }
            const Command* command = samples[i];
            /* The azimuth is a sequence that may be empty, so its length is tested before the
               element is read. The client recognises its answer by this value, which must
               therefore be passed on unchanged. */
            report.Roi.Azimuth = command->RoiParams.RoiAzimuth._length > 0 ? command->RoiParams.RoiAzimuth._buffer[0] : 0.0;
            report.Roi.ZoomFactor = command->RoiParams.RoiZoomFactor;
            bench_c_check(dds_write(e.reportWriter, &report), "dds_write");
        }
        dds_return_loan(e.commandReader, samples, n);
    }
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
            /* Exact comparison of doubles works here because the values are whole numbers that the
               service copies without arithmetic. */
            if (infos[i].valid_data && ((const Report*)samples[i])->Roi.Azimuth == azimuth) {
                found = 1;
            }
        }
        /* The loan goes back before the function returns, which is why a match only sets a flag in
           the loop. */
        dds_return_loan(e->reportReader, samples, n);
        if (found) {
            return;
        }
    }
}

struct bench_rt_client {
    exchange e;
    dds_entity_t waitset;
    /* Azimuth of the next command. It is kept across runs: after a warm-up of 500 the measured run
       starts at 500, so its answers differ from all earlier ones. */
    double next;
};

bench_rt_client* bench_rt_client_open(int domain)
{
    bench_rt_client* client = calloc(1, sizeof *client);
    client->e = open_exchange(domain, 0);
    /* Commands are volatile, so one written before the service's reader is matched would be lost.
       Waiting here also keeps discovery out of the measured times. */
    bench_c_wait_for_reader(client->e.commandWriter);
    bench_c_wait_for_writer(client->e.reportReader);
    client->waitset = wait_set_on(&client->e, client->e.reportReader);
    return client;
}

/* `times` needs room for `count` entries and is filled from index 0, so a second run with the same
   array overwrites the first. */
void bench_rt_client_run(bench_rt_client* client, size_t count, uint64_t* times)
{
    Command command;
    memset(&command, 0, sizeof command);
    command.pelmo_sending_actor = BENCH_SENDING_ACTOR;
    double azimuth = 0.0;
    command.RoiParams.RoiAzimuth._buffer = &azimuth;
    command.RoiParams.RoiAzimuth._length = 1;
    command.RoiParams.RoiAzimuth._maximum = 1;
    for (size_t i = 0; i < count; ++i) {
        /* The command's sequence points at this variable, so assigning it changes the next sample
           without touching the sequence. */
        azimuth = client->next;
        client->next += 1.0;
        const uint64_t start = bench_now_ns();
        bench_c_check(dds_write(client->e.commandWriter, &command), "dds_write");
        await_answer(&client->e, client->waitset, azimuth);
        times[i] = bench_now_ns() - start;
    }
}

void bench_rt_client_close(bench_rt_client* client)
{
    /* Deleting the participant also deletes its topics, reader, writer and waitset. */
    dds_delete(client->e.endpoint.participant);
    free(client);
}
