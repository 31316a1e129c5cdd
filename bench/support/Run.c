/*
 * Gives the benchmark programs their options, run sizes, peer processes, CPU pinning and
 * statistics. A measuring process starts peers with posix_spawn and ends them with SIGTERM. A peer
 * calls bench_die_with_parent first and, if it must end in its own time, bench_catch_stop, then
 * polls bench_stop_requested. The statistics sort the caller's array in place, so its original
 * order is gone afterwards.
 */
#define _GNU_SOURCE
#include "Run.h"

#include <pthread.h>
#include <sched.h>

#include <math.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

bench_options bench_parse_options(int argc, char** argv, int first, int defaultDomain)
{
    bench_options options = {defaultDomain, 0, 0, 0};
    for (int i = first; i < argc; ++i) {
        if (strcmp(argv[i], "--long") == 0) {
            options.isLong = 1;
        } else if (strcmp(argv[i], "--brief") == 0) {
            options.isBrief = 1;
        } else if (strcmp(argv[i], "--domain") == 0 && i + 1 < argc) {
            options.domain = atoi(argv[++i]);
        } else if (strcmp(argv[i], "--count") == 0 && i + 1 < argc) {
            options.count = (size_t)strtoull(argv[++i], NULL, 10);
        } else {
            /* Also reached by a last --domain or --count without a value, as their tests require i
               + 1 < argc. */
            fprintf(stderr, "%s: unknown option %s (known: --brief, --long, --domain N, --count N)\n", argv[0], argv[i]);
            exit(2);
        }
    }
    return options;
}

size_t bench_iterations(const bench_options* options, size_t normal)
{
    if (options->isBrief) {
        /* A normal count of 2000 becomes 100; below 20 the division gives 0 and 1 is used. --brief
           wins when --long is given too. */
        return normal / 20 > 0 ? normal / 20 : 1;
    }
    return options->isLong ? normal * 10 : normal;
}

void bench_use_loopback(void)
{
    /* The benchmarks never talk DDS anywhere but on loopback, whatever the caller's
     * environment says. */
    setenv("CYCLONEDDS_URI", BENCH_DDS_URI, 1);
}

size_t bench_rounds(const bench_options* options)
{
    if (options->isBrief) {
        return 2;
    }
    return options->isLong ? 10 : 5;
}

pid_t bench_start_peer(const char* program, char* const args[])
{
    return bench_start_peer_to(program, args, -1);
}

pid_t bench_start_peer_to(const char* program, char* const args[], int out)
{
    char self[4096];
    if (program != NULL) {
        snprintf(self, sizeof self, "%s", program);
    } else {
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0) {
            perror("readlink /proc/self/exe");
            exit(1);
        }
        self[length] = '\0';
    }

    size_t count = 0;
    while (args[count] != NULL) {
        ++count;
    }
    /* Two slots more than args: the program's path in front and the closing NULL, which calloc's
       zeros provide. */
    char** argv = calloc(count + 2, sizeof *argv);
    argv[0] = self;
    for (size_t i = 0; i < count; ++i) {
        argv[i + 1] = args[i];
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out != -1) {
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out);
    }
    pid_t peer = 0;
    const int rc = posix_spawn(&peer, self, &actions, NULL, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    free(argv);
    if (rc != 0) {
        fprintf(stderr, "cannot start %s: %s\n", self, strerror(rc));
        exit(1);
    }
    return peer;
}

void bench_die_with_parent(void)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    /* A parent that ended before the prctl call sends no signal; the orphan then has process 1 as
       its parent, so this check must follow the prctl. */
    if (getppid() == 1) {
        exit(1);
    }
}

void bench_stop_peer(pid_t peer)
{
    kill(peer, SIGTERM);
    for (int i = 0; i < 1000; ++i) {
        /* With WNOHANG the call gives 0 while the peer runs and reaps it once it has ended, so no
           zombie is left. 1000 turns of 10 ms make the 10 s. */
        if (waitpid(peer, NULL, WNOHANG) == peer) {
            return;
        }
        usleep(10000);
    }
    kill(peer, SIGKILL);
    waitpid(peer, NULL, 0);
}

static volatile sig_atomic_t stopRequested = 0;

static void on_stop(int signal)
{
    (void)signal;
    stopRequested = 1;
}

void bench_catch_stop(void)
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_stop;
    sigaction(SIGTERM, &action, NULL);
}

int bench_stop_requested(void)
{
    return stopRequested;
}

static int compare(const void* a, const void* b)
{
    const uint64_t x = *(const uint64_t*)a;
    const uint64_t y = *(const uint64_t*)b;
    /* A plain difference of two uint64_t values would not fit the int that qsort expects. */
    return (x > y) - (x < y);
}

static int compare_double(const void* a, const void* b)
{
    const double x = *(const double*)a;
    const double y = *(const double*)b;
    return (x > y) - (x < y);
}

void bench_pin_to_last_cpu(void)
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return;
    }
    /* Searches downwards within the mask the thread already has: with CPUs 0 to 3 allowed it takes
       3. */
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            pthread_setaffinity_np(pthread_self(), sizeof one, &one);
            return;
        }
    }
}

double bench_median(double* values, size_t count)
{
    if (count == 0) {
        return 0.0;
    }
    qsort(values, count, sizeof *values, compare_double);
    /* 5 values give index 2, 4 values the mean of indexes 1 and 2. */
    return count % 2 == 1 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2.0;
}

uint64_t bench_percentile(uint64_t* values, size_t count, double p)
{
    if (count == 0) {
        return 0;
    }
    qsort(values, count, sizeof *values, compare);
    /* nearest rank */
    size_t rank = (size_t)ceil(p / 100.0 * (double)count);
    /* p = 0 gives rank 0, which is raised to the smallest value; p = 50 of 10 values gives rank 5,
       index 4. */
    if (rank == 0) {
        rank = 1;
    }
    return values[rank - 1];
}
