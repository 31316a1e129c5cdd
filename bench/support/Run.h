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

/* Iterations are run in this many rounds, the baseline's and the libraries' taking turns, so
 * that a change in the machine's load meets both alike. */
size_t bench_rounds(const bench_options* options);

/* Starts `program` with `args` (NULL-terminated, role first); with NULL, this same program.
 * The peer is meant to call bench_die_with_parent. Exits on failure. */
pid_t bench_start_peer(const char* program, char* const args[]);
/* The same, with the standard output of the peer given to `out`, unless that is -1. */
pid_t bench_start_peer_to(const char* program, char* const args[], int out);

/* The first thing a peer calls: it must not outlive the measuring process. */
void bench_die_with_parent(void);

/* Asks a peer started by bench_start_peer to end (SIGTERM), waits for it up to 10 s and kills
 * it after that. */
void bench_stop_peer(pid_t peer);

/* For a peer that must end cleanly (a library endpoint withdraws itself when it ends): from
 * here on SIGTERM only raises the flag that bench_stop_requested reads. */
void bench_catch_stop(void);
int bench_stop_requested(void);

/* Binds the calling thread to the last CPU the process may run on, so that two threads whose
 * work is compared both run on one and the same CPU. Does nothing where that cannot be done. */
void bench_pin_to_last_cpu(void);

/* Percentile `p` (0..100) of `count` values; sorts them in place. */
uint64_t bench_percentile(uint64_t* values, size_t count, double p);

/* The median of `count` values, the mean of the middle two for an even count; sorts them in
 * place. */
double bench_median(double* values, size_t count);

#ifdef __cplusplus
}
#endif
