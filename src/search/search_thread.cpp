#include "search/search_thread.h"

SearchThread search_threads[MaxThreads];
int active_threads = 1;

uint64_t total_nodes() {
    uint64_t sum = 0;
    for (int i = 0; i < active_threads; i++)
        sum += search_threads[i].nodes.load(std::memory_order_relaxed);
    return sum;
}
