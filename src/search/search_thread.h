// Everything one search thread mutates lives in its own record: its copy of
// the board, its ply stack, its evaluation scratch and its node counter.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/board.h"
#include "eval/evaluate.h"
#include "search/search_types.h"
#include "search/threads.h"

// Aligned to a cache line, so that one thread's counters and scratch never
// share a line with the fields another thread reads at every node.
struct alignas(64) SearchThread {
    int index = 0;                         // 0 is the main thread
    Board board;                           // the thread's private copy of the searched position
    PlyState plies[PlyStackSize];          // the thread's line, ply 0 is the root
    EvalContext eval;                      // scratch record of evaluate
    std::atomic<uint64_t> nodes{0};        // nodes searched in the current search; written only by the owner
    std::atomic<bool> ply1_re_search{false}; // re-searching a fail high at ply 1 of the first root move
    std::atomic<bool> line_report_due{false}; // print the current line at the next node ("UCI_ShowCurrLine")
    // The thread's split and life-cycle flags are thread_states[index] (threads.h).
};

extern SearchThread search_threads[MaxThreads];

// Sum of the node counters of the active threads.
uint64_t total_nodes();

// Counts a node for its thread; only the owner writes the counter, so a plain
// load and store is enough and keeps the hot path free of locked operations.
inline void count_node(SearchThread& thread) {
    thread.nodes.store(thread.nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// True when the thread must abandon its work: it was told to stop, or a split
// node on its chain was finished by a cut-off, which then tells it to stop
// too so that the chain is walked only once.
inline bool must_stop_thread(const SearchThread& thread) {
    ThreadState& s = thread_states[thread.index];
    if (s.stop.load(std::memory_order_relaxed))
        return true;
    if (!s.split_node.load(std::memory_order_relaxed) || !split_chain_finished(s))
        return false;
    s.stop.store(true, std::memory_order_relaxed);
    return true;
}
