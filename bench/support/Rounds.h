#pragma once

/* Rounds of a discovery measurement, each in a listening process of its own: the process keeps
 * one long-lived participant (or session) and churns others on a thread, starts a peer that
 * writes every 5 ms, and says whether the long-lived side took a sample of the peer (and
 * whatever else of the peer it waits for) within the bound. A process that misses a peer's
 * endpoints misses them for good, so every round needs a process of its own; each runs under
 * a discovery tag of its own, so that no two rounds, and nothing else on the machine, see each
 * other. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* How long a listening process waits for the peer's first sample. */
#define BENCH_ROUND_BOUND_S 20

typedef struct bench_round_outcome {
    /* Whether everything the round waits for came. */
    int isSeen;
    /* From the peer's start to the last of those, when seen. */
    double seenMs;
    /* When not seen: what did not come, comma-separated, without spaces. */
    char missing[96];
    /* Participants (sessions) made and deleted per second while the round ran, and the share of
     * that time in which one of them existed. */
    double churnPerSecond;
    double churnBusy;
    /* When not seen: whether the process knows the peer's participant, and how many of the
     * peer's publications it knows. */
    int isPeerParticipantKnown;
    int peerPublications;
} bench_round_outcome;

/* In a listening process: prints the outcome as the line bench_run_rounds reads. */
void bench_round_report(const bench_round_outcome* outcome);

/* In a listening process whose round was lost: fills in what the process knows of the peer. */
void bench_round_count_peer(int domain, bench_round_outcome* outcome);

/* Runs `rounds` listening processes one after another, this program with `listenArgs`
 * (NULL-terminated, role first), prints a line for each and a summary under `title`, and
 * returns how many lost the peer. */
size_t bench_run_rounds(const char* title, char* const listenArgs[], size_t rounds);

/* With BENCH_DISCOVERY_TRACE set to a directory, Cyclone writes its discovery trace of every
 * process of the run there (cdds-<pid>.log), of the categories in BENCH_DISCOVERY_TRACE_CATEGORIES (Cyclone's
 * names, comma-separated; "discovery" when unset). Called after bench_use_loopback. */
void bench_trace_discovery_if_asked(void);

#ifdef __cplusplus
}
#endif
