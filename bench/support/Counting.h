#pragma once

/* Heap allocations and mutex acquisitions of the calling thread, counted between start and
 * stop. A program that links Counting.c replaces malloc and its kin and pthread_mutex_lock with
 * versions that count and then call the C library's own; under a sanitizer, which brings its
 * own allocator, nothing is replaced and bench_counting_available() says so. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct bench_counts {
    uint64_t allocations; /* malloc, calloc, realloc, the aligned ones, operator new */
    uint64_t mutexes;     /* pthread_mutex_lock and successful pthread_mutex_trylock */
} bench_counts;

int bench_counting_available(void);
void bench_count_start(void);
bench_counts bench_count_stop(void);

#ifdef __cplusplus
}
#endif
