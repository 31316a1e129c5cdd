/* The plain Cyclone C throughput on its own (see ThroughputStream.h).
 *
 *   bench-throughput-c [--brief|--long] [--domain N]   measures, starting the sender itself
 *   bench-throughput-c send --count N --domain N       the sender
 *
 * The last line is "RESULT count=.. samples_per_s=..". */

#include "ThroughputStream.h"

#include "../support/Run.h"

#include <stdio.h>
#include <string.h>

static int measure(const bench_options* options)
{
    const size_t warmup = bench_iterations(options, 2000);
    const size_t count = bench_iterations(options, 40000);

    bench_tp_receiver* receiver = bench_tp_receiver_open(options->domain);
    char domain[16];
    char total[32];
    snprintf(domain, sizeof domain, "%d", options->domain);
    snprintf(total, sizeof total, "%zu", warmup + count);
    char* peerArgs[] = {"send", "--count", total, "--domain", domain, NULL};
    const pid_t peer = bench_start_peer(NULL, peerArgs);
    const uint64_t elapsed = bench_tp_receive(receiver, warmup, count);
    bench_stop_peer(peer);
    bench_tp_receiver_close(receiver);

    printf("plain Cyclone C: %zu samples after %zu warm-up\n", count, warmup);
    printf("RESULT count=%zu samples_per_s=%.0f\n", count, (double)count * 1e9 / (double)elapsed);
    return 0;
}

int main(int argc, char** argv)
{
    bench_use_loopback();
    if (argc > 1 && strcmp(argv[1], "send") == 0) {
        const bench_options options = bench_parse_options(argc, argv, 2, 222);
        bench_die_with_parent();
        bench_tp_send(options.domain, options.count);
        return 0;
    }
    const bench_options options = bench_parse_options(argc, argv, 1, 222);
    return measure(&options);
}
