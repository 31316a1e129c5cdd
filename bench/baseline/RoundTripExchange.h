#pragma once

/* The round trip written directly against Cyclone's C API: the client writes
 * CmdSetRegionOfInterest, the service answers each with ReportWasRegionOfInterest, and the
 * client takes the time when the answer is in its hands, then sends the next command. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct bench_rt_client bench_rt_client;

/* The client on `domain`, once it has met the service (waits up to 30 s, exits otherwise). */
bench_rt_client* bench_rt_client_open(int domain);

/* `count` round trips; the time of each goes to `times`. */
void bench_rt_client_run(bench_rt_client* client, size_t count, uint64_t* times);

void bench_rt_client_close(bench_rt_client* client);

/* Answers every command until the process ends. */
void bench_rt_serve(int domain);

#ifdef __cplusplus
}
#endif
