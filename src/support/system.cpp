/*
 * Asks the operating system for the processors this process may use and for the size of memory,
 * with 0 standing for an unknown answer. The processor count then falls back to the hardware's
 * count and at last to 1.
 */
#include "support/system.h"

#include <thread>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <unistd.h>
#if defined(__linux__)
#include <sched.h>
#endif
#endif

namespace {

// The processors the system lets this process use, 0 when it does not say.
int allowed_processors() {
#if defined(_WIN32)
    DWORD_PTR process_mask = 0, system_mask = 0;
    // The mask has one bit per processor, so a mask of 0x0F counts as 4.
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask))
        return __builtin_popcountll(uint64_t(process_mask));
#elif defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return CPU_COUNT(&set);
#endif
    return 0;
}

} // namespace

int processor_count() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A single-threaded web engine has one thread, whatever the machine has.
    return 1;
#endif
    if (int n = allowed_processors(); n > 0)
        return n;
    // The standard lets this return 0 when the count is unknown.
    unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? int(n) : 1;
}

uint64_t physical_memory_bytes() {
#if defined(_WIN32)
    MEMORYSTATUSEX status;
    // The call fails unless the structure's size is filled in first.
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status))
        return uint64_t(status.ullTotalPhys);
#elif defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for an unknown value. Widening before the product matters where long has 32
    // bits: 1048576 pages of 4096 bytes make 4 GiB.
    if (pages > 0 && page_size > 0)
        return uint64_t(pages) * uint64_t(page_size);
#endif
    return 0;
}
