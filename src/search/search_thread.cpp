/*
 * Holds the threads' records and totals the active ones' nodes.
 */
#include "search/search_thread.h"

SearchThread search_threads[MaxThreads];

uint64_t total_nodes() {
    uint64_t sum = 0;
    int n = active_threads.load(std::memory_order_relaxed);
    // Inexact while the owners are still counting.
    for (int i = 0; i < n; i++)
        sum += search_threads[i].nodes.load(std::memory_order_relaxed);
    return sum;
}
