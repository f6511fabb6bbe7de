// Millisecond wall clock. Values are signed 32-bit and wrap; only differences
// of two readings mean anything.
#pragma once

#include <atomic>
#include <cstdint>

// Set by the search driver when a search begins; read by any thread.
extern std::atomic<int32_t> search_start_time;

int32_t clock_ms();
// Difference of two clock readings in wrapping 32-bit arithmetic.
int32_t clock_difference(int32_t later, int32_t earlier);
// clock_ms() minus search_start_time.
int32_t search_elapsed_ms();
