/*
 * Keeps one record per possible thread in a fixed array, adds up the active threads' counters for
 * reporting, and matches the evaluation caches to the thread count.
 */
#include "search/parallel/search_thread.h"

#include "search/tablebases.h"

SearchThread search_threads[MaxThreads];

namespace {
// Each record knows its index from the start, before any thread reads it.
const bool indices_set = [] {
    for (int i = 0; i < MaxThreads; i++)
        search_threads[i].index = i;
    return true;
}();

// A per-thread counter summed over the threads of the search.
uint64_t sum_over_threads(std::atomic<uint64_t> SearchThread::*counter) {
    uint64_t sum = 0;
    int n = active_threads.load(std::memory_order_relaxed);
    // Owners may still be counting, so the sum is a running figure, not an exact snapshot.
    for (int i = 0; i < n; i++)
        sum += (search_threads[i].*counter).load(std::memory_order_relaxed);
    return sum;
}

} // namespace

uint64_t total_nodes() { return sum_over_threads(&SearchThread::nodes); }

uint64_t total_tbhits() { return sum_over_threads(&SearchThread::tbhits); }

std::string tbhits_field() {
    return tablebase_probe.piece_limit > 0 ? " tbhits " + std::to_string(total_tbhits()) : std::string();
}

void prepare_thread_caches(int thread_count) {
    // Runs past thread_count on purpose: going from 8 threads to 4 frees the caches of 4 to 7.
    for (int i = 0; i < MaxThreads; i++) {
        SearchThread& t = search_threads[i];
        if (i < thread_count && !t.eval_caches)
            t.eval_caches = new_eval_caches();
        else if (i >= thread_count && t.eval_caches) {
            delete t.eval_caches;
            // Null lets a later, higher count allocate again and prevents a second delete.
            t.eval_caches = nullptr;
        }
    }
}

void free_thread_caches() { prepare_thread_caches(0); }
