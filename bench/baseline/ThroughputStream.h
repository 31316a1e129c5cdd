#pragma once

/* Throughput written directly against Cyclone's C API: the service streams ReportWasSettings
 * whose lists hold 100 elements each; the client takes and reads them. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct bench_tp_receiver bench_tp_receiver;

bench_tp_receiver* bench_tp_receiver_open(int domain);

/* Takes `warmup` + `count` samples and returns the nanoseconds from the last of the warm-up
 * to the last one. */
uint64_t bench_tp_receive(bench_tp_receiver* receiver, size_t warmup, size_t count);

void bench_tp_receiver_close(bench_tp_receiver* receiver);

/* Waits for the receiver, sends `count` samples and stays until the process ends, since
 * reliable delivery needs the writer alive until the reader has it all. */
void bench_tp_send(int domain, size_t count);

#ifdef __cplusplus
}
#endif
