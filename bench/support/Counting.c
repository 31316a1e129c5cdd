/*
 * Counts the heap allocations and mutex acquisitions of one thread by replacing the C library's
 * entry points for the whole program. The wrappers run in every thread but add to that thread's
 * own counters only while its flag is set, and they pass the call on to glibc. free is not
 * replaced, as the blocks still come from glibc's allocator. Without BENCH_COUNTING nothing is
 * replaced and the counts stay zero.
 */
#include "Counting.h"

#include <errno.h>
#include <pthread.h>
#include <stddef.h>

/* Initial-exec thread-local storage of the executable: reading it allocates nothing, so the
 * replaced malloc may use it from the first call on. */
static __thread int t_counting;
static __thread bench_counts t_counts;

void bench_count_start(void)
{
    t_counts.allocations = 0;
    t_counts.mutexes = 0;
    t_counting = 1;
}

bench_counts bench_count_stop(void)
{
    t_counting = 0;
    return t_counts;
}

#if BENCH_COUNTING

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* pointer, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);
/* The C library's own mutex calls, under the names it still exports for old programs. */
extern int libc_mutex_lock(pthread_mutex_t* mutex);
extern int libc_mutex_trylock(pthread_mutex_t* mutex);
/* Calling pthread_mutex_lock by its plain name would land in the wrapper below and recurse without
   end; the versioned alias binds to glibc's own function. */
__asm__(".symver libc_mutex_lock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__(".symver libc_mutex_trylock, __pthread_mutex_trylock@GLIBC_2.2.5");

int bench_counting_available(void)
{
    return 1;
}

static inline void count_allocation(void)
{
    if (t_counting) {
        ++t_counts.allocations;
    }
}

void* malloc(size_t size)
{
    count_allocation();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    count_allocation();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size)
{
    count_allocation();
    return __libc_realloc(pointer, size);
}

void* memalign(size_t alignment, size_t size)
{
    count_allocation();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    count_allocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** pointer, size_t alignment, size_t size)
{
    count_allocation();
    void* allocated = __libc_memalign(alignment, size);
    if (allocated == NULL) {
        /* The error is the return value, and *pointer stays as it was. */
        return ENOMEM;
    }
    *pointer = allocated;
    return 0;
}

int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    if (t_counting) {
        ++t_counts.mutexes;
    }
    return libc_mutex_lock(mutex);
}

int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    const int rc = libc_mutex_trylock(mutex);
    /* A failed try, such as EBUSY on a held mutex, acquires nothing and is not counted, so the
       call comes first. */
    if (rc == 0 && t_counting) {
        ++t_counts.mutexes;
    }
    return rc;
}

#else

int bench_counting_available(void)
{
    return 0;
}

#endif
