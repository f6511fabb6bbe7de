// The memory a test's own process holds, for tests of what a table brings
// into memory or gives back.
#pragma once

#include <unistd.h>

#include <fstream>

// Pages of this process in memory, in kilobytes (0 where the system does not say).
inline long resident_kb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
