/* The plain Cyclone C round trip on its own (see RoundTripExchange.h).
 *
 *   bench-roundtrip-c [--brief|--long] [--domain N]   measures, starting the service itself
 *   bench-roundtrip-c serve --domain N               the service
 *
 * The last line is "RESULT count=.. median_ns=.. p90_ns=.. p99_ns=..". */

#include "RoundTripExchange.h"

#include "../support/Run.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int measure(const bench_options* options)
{
    const size_t warmup = bench_iterations(options, 500);
    const size_t count = bench_iterations(options, 5000);

    char domain[16];
    snprintf(domain, sizeof domain, "%d", options->domain);
    char* peerArgs[] = {"serve", "--domain", domain, NULL};
    const pid_t peer = bench_start_peer(NULL, peerArgs);

    bench_rt_client* client = bench_rt_client_open(options->domain);
    uint64_t* times = calloc(warmup > count ? warmup : count, sizeof *times);
    bench_rt_client_run(client, warmup, times);
    bench_rt_client_run(client, count, times);
    bench_rt_client_close(client);
    bench_stop_peer(peer);

    const uint64_t median = bench_percentile(times, count, 50);
    const uint64_t p90 = bench_percentile(times, count, 90);
    const uint64_t p99 = bench_percentile(times, count, 99);
    printf("plain Cyclone C: %zu round trips after %zu warm-up\n", count, warmup);
    printf("RESULT count=%zu median_ns=%llu p90_ns=%llu p99_ns=%llu\n", count, (unsigned long long)median,
           (unsigned long long)p90, (unsigned long long)p99);
    free(times);
    return 0;
}

int main(int argc, char** argv)
{
    bench_use_loopback();
    if (argc > 1 && strcmp(argv[1], "serve") == 0) {
        const bench_options options = bench_parse_options(argc, argv, 2, 220);
        bench_die_with_parent();
        bench_rt_serve(options.domain);
        return 0;
    }
    const bench_options options = bench_parse_options(argc, argv, 1, 220);
    return measure(&options);
}
