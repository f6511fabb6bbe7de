// The thin layer over the operating system that is not threads or the clock.
#pragma once

#include <cstdint>

// Number of logical processors this process may run threads on (the CPU
// affinity mask where the system has one), at least 1.
int processor_count();

// The machine's physical memory in bytes; 0 when the system does not say.
uint64_t physical_memory_bytes();
