#pragma once

/* What every benchmark program shares, written in C so that the Cyclone baselines use the
 * same options, process handling and statistics as the library side. */

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The size of a run: "--long" multiplies the brief default; "--domain N" moves the run to
 * another DDS domain; "--count N" tells a sending peer how many samples to send. */
typedef struct bench_options {
    int domain;
    int isLong;
    int isBrief;
    size_t count;
} bench_options;

/* Reads the options that follow the role argument; exits with a message on anything else. */
bench_options bench_parse_options(int argc, char** argv, int first, int defaultDomain);

/* Iterations for this run: the brief count (CI), the normal count, or ten times it (--long). */
size_t bench_iterations(const bench_options* options, size_t normal);

/* Points Cyclone at the repository's loopback configuration before any entity exists. */
void bench_use_loopback(void);

/* Starts this same program again with `args` (NULL-terminated, role first); the peer dies
 * with this process. Exits on failure. */
pid_t bench_start_peer(char* const args[]);

/* The first thing a peer calls: it must not outlive the measuring process. */
void bench_die_with_parent(void);

/* Ends a peer started by bench_start_peer and reaps it. */
void bench_stop_peer(pid_t peer);

/* Percentile `p` (0..100) of `count` values; sorts them in place. */
uint64_t bench_percentile(uint64_t* values, size_t count, double p);

#ifdef __cplusplus
}
#endif
