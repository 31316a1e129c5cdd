/*
 * Runs a discovery measurement as a series of child processes and condenses their results into
 * medians and a count of losses. The parent starts this same program once per round with its
 * standard output on a pipe. The child prints one OUTCOME line, which the parent parses back into
 * the same struct while it passes other lines through, so the printing and the parsing format must
 * stay in step. The discovery tag reaches the child through the environment.
 */
#define _GNU_SOURCE
#include "Rounds.h"

#include "Run.h"

#include <dds/dds.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

void bench_round_report(const bench_round_outcome* outcome)
{
    /* An empty missing goes out as "-": the reader's %s needs at least one character, and without
       it sscanf would convert 6 fields instead of 7 and the round would count as failed. */
    printf("OUTCOME seen=%d ms=%.1f churn=%.1f busy=%.3f participant=%d publications=%d missing=%s\n",
           outcome->isSeen, outcome->seenMs, outcome->churnPerSecond, outcome->churnBusy,
           outcome->isPeerParticipantKnown, outcome->peerPublications,
           outcome->missing[0] != '\0' ? outcome->missing : "-");
    fflush(stdout);
}

/* One listening process under a tag of its own; 0 when it reported an outcome. */
static int run_round(char* const listenArgs[], size_t round, bench_round_outcome* outcome)
{
    char tag[64];
    snprintf(tag, sizeof tag, "discovery-%ld-%zu", (long)getpid(), round);
    /* Set before the spawn, as the child takes over the parent's environment. Process id and round
       together, such as discovery-4711-0 for a first round, keep runs side by side apart. */
    setenv("PELMO_DDS_TAG", tag, 1);

    int out[2];
    if (pipe(out) != 0) {
        perror("pipe");
        exit(1);
    }
    /* The child's copy of the reading end would keep the pipe open past its own end. */
    fcntl(out[0], F_SETFD, FD_CLOEXEC);
    const pid_t child = bench_start_peer_to(NULL, listenArgs, out[1]);
    /* While the parent held the writing end itself, fgets would never report the end of the stream
       and the loop below would not finish. */
    close(out[1]);

    int isReported = 0;
    FILE* lines = fdopen(out[0], "r");
    char line[512];
    while (fgets(line, sizeof line, lines) != NULL) {
        /* All 7 conversions must succeed. %95s leaves the last of the 96 bytes of missing for the
           terminator and stops at white space, which is why the list may hold no spaces. */
        if (sscanf(line, "OUTCOME seen=%d ms=%lf churn=%lf busy=%lf participant=%d publications=%d missing=%95s",
                   &outcome->isSeen, &outcome->seenMs, &outcome->churnPerSecond, &outcome->churnBusy,
                   &outcome->isPeerParticipantKnown, &outcome->peerPublications, outcome->missing) == 7) {
            isReported = 1;
        } else {
            fputs(line, stdout);
        }
    }
    fclose(lines);
    int status = 0;
    /* Waiting comes after the pipe is drained: a child blocked on a full pipe would never exit. */
    waitpid(child, &status, 0);
    /* A crash or a nonzero status fails the round even when its outcome line was read. */
    return isReported && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

size_t bench_run_rounds(const char* title, char* const listenArgs[], size_t rounds)
{
    double* seen = calloc(rounds, sizeof *seen);
    double* churn = calloc(rounds, sizeof *churn);
    double* busy = calloc(rounds, sizeof *busy);
    size_t seenCount = 0;
    size_t lost = 0;
    size_t failed = 0;
    printf("%s: %zu rounds, each a process of its own that waits up to %d s for the peer\n", title, rounds,
           BENCH_ROUND_BOUND_S);
    for (size_t round = 0; round < rounds; ++round) {
        bench_round_outcome outcome;
        memset(&outcome, 0, sizeof outcome);
        if (run_round(listenArgs, round, &outcome) != 0) {
            printf("  round %2zu: the listening process failed\n", round + 1);
            ++failed;
            continue;
        }
        /* seenCount + lost is the number of rounds that have reported so far, so failed ones leave
           no gaps: if round 2 of 3 fails, rounds 1 and 3 fill slots 0 and 1. */
        churn[seenCount + lost] = outcome.churnPerSecond;
        busy[seenCount + lost] = outcome.churnBusy;
        if (outcome.isSeen) {
            printf("  round %2zu: seen after %7.1f ms   (churn %.0f/s)\n", round + 1, outcome.seenMs,
                   outcome.churnPerSecond);
            seen[seenCount++] = outcome.seenMs;
        } else {
            printf("  round %2zu: LOST: no %s in %d s; peer's participant %s, %d of its publications known"
                   "   (churn %.0f/s)\n",
                   round + 1, outcome.missing, BENCH_ROUND_BOUND_S,
                   outcome.isPeerParticipantKnown ? "known" : "unknown", outcome.peerPublications,
                   outcome.churnPerSecond);
            ++lost;
        }
        fflush(stdout);
    }
    const double churnMedian = bench_median(churn, seenCount + lost);
    const double busyMedian = bench_median(busy, seenCount + lost);
    double seenMax = 0.0;
    for (size_t i = 0; i < seenCount; ++i) {
        seenMax = seen[i] > seenMax ? seen[i] : seenMax;
    }
    /* With no round seen, bench_median gives 0.0, and the summary prints 0.0 ms for both median
       and maximum. */
    const double seenMedian = bench_median(seen, seenCount);
    printf("%s: the peer's endpoints lost in %zu of %zu rounds", title, lost, seenCount + lost);
    if (failed > 0) {
        printf(" (%zu more failed)", failed);
    }
    printf("; seen ones after %.1f ms median, %.1f ms max; churn %.0f/s median, one of them existing %.0f %% of "
           "the time\n",
           seenMedian, seenMax, churnMedian, 100.0 * busyMedian);
    printf("RESULT rounds=%zu lost=%zu failed=%zu\n", seenCount + lost, lost, failed);
    free(seen);
    free(churn);
    free(busy);
    return lost;
}

void bench_trace_discovery_if_asked(void)
{
    const char* directory = getenv("BENCH_DISCOVERY_TRACE");
    const char* uri = getenv("CYCLONEDDS_URI");
    if (directory == NULL || *directory == '\0' || uri == NULL) {
        return;
    }
    const char* categories = getenv("BENCH_DISCOVERY_TRACE_CATEGORIES");
    char traced[8192];
    /* Cyclone reads the URI as a comma-separated list of configuration fragments, so the tracing
       is added to what is already set. It expands ${CYCLONEDDS_PID} itself, which gives each
       process its own file. */
    snprintf(traced, sizeof traced,
             "%s,<Tracing><Category>%s</Category><OutputFile>%s/cdds-${CYCLONEDDS_PID}.log</OutputFile></Tracing>",
             uri, categories != NULL && *categories != '\0' ? categories : "discovery", directory);
    setenv("CYCLONEDDS_URI", traced, 1);
}

void bench_round_count_peer(int domain, bench_round_outcome* outcome)
{
    /* A participant made only now: the readers of the builtin topics hand at once what the
     * process knows, and this one asks for nothing on the wire that the churn does not. */
    const dds_entity_t participant = dds_create_participant((dds_domainid_t)domain, NULL, NULL);
    const dds_entity_t participants = dds_create_reader(participant, DDS_BUILTIN_TOPIC_DCPSPARTICIPANT, NULL, NULL);
    const dds_entity_t publications = dds_create_reader(participant, DDS_BUILTIN_TOPIC_DCPSPUBLICATION, NULL, NULL);
    dds_guid_t own;
    if (participant < 0 || participants < 0 || publications < 0 || dds_get_guid(participant, &own) != DDS_RETCODE_OK) {
        fprintf(stderr, "cannot read the builtin topics\n");
        exit(1);
    }
    enum { MAX = 1024 };
    static void* samples[MAX];
    static dds_sample_info_t infos[MAX];
    /* A null first pointer asks dds_read to lend its own samples, so the array is cleared before
       each read and the loan is given back afterwards. */
    memset(samples, 0, sizeof samples);
    dds_return_t n = dds_read(participants, samples, infos, MAX, MAX);
    for (dds_return_t i = 0; i < n; ++i) {
        const dds_builtintopic_participant_t* p = samples[i];
        /* The participants of one process share the first 8 bytes of their GUIDs. */
        if (infos[i].valid_data && infos[i].instance_state == DDS_ALIVE_INSTANCE_STATE &&
            memcmp(p->key.v, own.v, 8) != 0) {
            outcome->isPeerParticipantKnown = 1;
        }
    }
    if (n > 0) {
        dds_return_loan(participants, samples, n);
    }
    memset(samples, 0, sizeof samples);
    n = dds_read(publications, samples, infos, MAX, MAX);
    for (dds_return_t i = 0; i < n; ++i) {
        const dds_builtintopic_endpoint_t* e = samples[i];
        if (infos[i].valid_data && infos[i].instance_state == DDS_ALIVE_INSTANCE_STATE &&
            memcmp(e->participant_key.v, own.v, 8) != 0) {
            /* Adds to the caller's value, so the outcome has to come in with a zero here. */
            ++outcome->peerPublications;
        }
    }
    if (n > 0) {
        dds_return_loan(publications, samples, n);
    }
    /* Deletes the two readers along with it. */
    dds_delete(participant);
}
