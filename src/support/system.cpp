/*
 * Asks the operating system for processor and memory figures, falling back to 1 and 0 when it
 * gives none.
 */
#include "support/system.h"

#include <unistd.h>

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

int processor_count() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    // A failed call or an empty mask falls through to hardware_concurrency, which may itself
    // return 0.
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0)
            return n;
    }
#endif
    unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? int(n) : 1;
}

uint64_t physical_memory_bytes() {
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0)
        return uint64_t(pages) * uint64_t(page_size);
#endif
    return 0;
}
