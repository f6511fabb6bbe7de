// Everything one search thread owns lives in its own record: its life-cycle
// flags, its copy of the board, its ply stack, its evaluation scratch and
// history, its root moves and its node counter.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "board/board.h"
#include "eval/caches.h"
#include "eval/evaluate.h"
#include "search/history.h"
#include "search/root_list.h"
#include "search/search_state.h"
#include "search/search_types.h"
#include "search/threads.h"

// The latest evaluations of one thread, by board key: positions recur within a
// search (transpositions, and a node evaluated for razoring and again for
// futility), and an evaluation costs about as much as the rest of the node.
// The evaluation depends only on the position and on the weights, which are
// fixed while a search runs; each search stores its keys XORed with a salt of
// its own, so an entry of an earlier search never matches and nothing needs
// clearing.
struct RecentEval {
    uint64_t salted_key;
    int32_t value;
    int32_t king_danger_margin; // what the quiescence search reads from the evaluation besides the score
};
constexpr int RecentEvalCount = 1 << 13;

// One record per thread index 0 to 63, aligned to cache lines. The first line
// holds what another thread writes: the main thread hands a worker its job
// and tells it to stop. Everything else the owner alone writes (between
// searches the main thread prepares the records of the workers it is about
// to wake). What it writes at every node starts on a line of its own.
struct alignas(64) SearchThread {
    std::atomic<bool> stop{false};            // a helper abandons its search
    std::atomic<bool> running{false};         // the thread's loop has started and not ended
    std::atomic<bool> sleeping{false};        // blocked on its event between searches
    std::atomic<bool> busy{false};            // handed a job for this search and not done with it
    std::atomic<ThreadJob> job{nullptr};      // the job handed over with the last wake-up
    std::atomic<bool> line_report_due{false}; // print the current line at the next node ("UCI_ShowCurrLine")

    alignas(64) std::atomic<uint64_t> nodes{0}; // nodes searched in the current search; written only by the owner
    std::atomic<uint64_t> tbhits{0};            // successful tablebase probes in it; written only by the owner
    std::atomic<int> seldepth{0};      // deepest ply reached in the iteration; the owner raises it, thread 0 resets it
    int nodes_after_poll = 0;          // thread 0 only: nodes since the last poll
    int index = 0;                     // 0 is the main thread, the others its helpers
    Board board;                       // the thread's private copy of the searched position
    PlyState plies[PlyStackSize];      // the thread's line, ply 0 is the root
    EvalContext eval;                  // scratch record of evaluate
    EvalCaches* eval_caches = nullptr; // its material and pawn caches while it takes part in searches
    RecentEval recent_evals[RecentEvalCount]; // its latest evaluations, by board key
    uint64_t recent_evals_salt = 0;           // this search's salt for their keys
    HistoryTable history;                     // its quiet moves' record of cut-offs in this search
    RootList root_moves; // its ranking of the root moves (thread 0's is the search's own, root_list)
    // For the speed tools: the nanoseconds a worker spent in its jobs since
    // start-up, written only by the worker.
    std::atomic<uint64_t> job_ns{0};
};

extern SearchThread search_threads[MaxThreads];

// Sum of the node counters of the active threads.
uint64_t total_nodes();
// Sum of their tablebase hits.
uint64_t total_tbhits();
// " tbhits N" for the info lines that carry nodes, while tables are in use.
std::string tbhits_field();

// Gives threads 0 to thread_count - 1 their evaluation caches (keeping those
// that exist, contents included) and frees the caches of the others.
void prepare_thread_caches(int thread_count);
// Frees the caches of every thread, before the process ends.
void free_thread_caches();

// Counts a node for its thread; only the owner writes the counter, so a plain
// load and store is enough and keeps the hot path free of locked operations.
inline void count_node(SearchThread& thread) {
    thread.nodes.store(thread.nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
// Counts answers of the tables for its thread, as count_node counts nodes.
inline void count_tablebase_hits(SearchThread& thread, int hits) {
    thread.tbhits.store(thread.tbhits.load(std::memory_order_relaxed) + uint64_t(hits), std::memory_order_relaxed);
}

// The main thread: it alone reads the clock, writes the search's output and
// decides when the search ends.
inline bool is_main(const SearchThread& thread) { return thread.index == 0; }

// True when a helper has been told to stop (the main thread ends its search
// by the abort flag or by finishing it).
inline bool must_stop_thread(const SearchThread& thread) { return thread.stop.load(std::memory_order_relaxed); }

// Whether thread is to unwind its search at once: the search is aborted (a
// stop or a limit), or the main thread has told this helper to stop. Every
// search function and the helpers' loop ask this one test.
inline bool stopping(const SearchThread& thread) { return search_aborted() || must_stop_thread(thread); }
