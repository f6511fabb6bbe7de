// Everything one search thread owns lives in its own record: its split and
// life-cycle flags, its copy of the board, its ply stack, its evaluation
// scratch, its node counter and the split nodes it creates.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "board/board.h"
#include "eval/caches.h"
#include "eval/evaluate.h"
#include "search/parallel/split.h"
#include "search/parallel/thread_pool.h"
#include "search/search_state.h"
#include "search/search_types.h"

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
// The quiescence search stores nothing in the transposition table, so these
// entries are what answer its transpositions. 16,384 of them (256 KB a
// thread) answer 24 % of the evaluations of the speed check, where 8,192
// answered 21 %; 65,536 (1 MB) answer 31 % but searched slower, their misses
// in the processor's caches costing more than the evaluations they save.
constexpr int RecentEvalCount = 1 << 14;

// One record per thread index 0 to 63, aligned to cache lines. The first line
// holds what other threads read or write: a master writes handed_node and
// stop when it gives the thread work, a thread with a cut-off writes stop of
// the others at its node, and masters looking for help read active_splits.
// Everything else the owner alone writes. What it writes at every node
// starts on a line of its own, so that those fields never share a line with it.
struct alignas(64) SearchThread {
    std::atomic<SplitNode*> split_node{nullptr};  // node the thread works at, or none
    std::atomic<SplitNode*> handed_node{nullptr}; // a node a master has given it to start on
    std::atomic<int> active_splits{0};            // split nodes it created and has not finished, 0 to 8
    std::atomic<bool> stop{false};                // abandon the current work
    std::atomic<bool> busy{false};                // woken for this search and not done with it
    std::atomic<bool> ply1_re_search{false};      // re-searching a fail high at ply 1 of the first root move
    std::atomic<bool> line_report_due{false};     // print the current line at the next node ("UCI_ShowCurrLine")

    alignas(64) std::atomic<uint64_t> nodes{0}; // nodes searched in the current search; written only by the owner
    std::atomic<uint64_t> tbhits{0};            // successful tablebase probes in it; written only by the owner
    std::atomic<int> seldepth{0}; // deepest ply reached in the iteration; the owner raises it, thread 0 resets it
    int nodes_after_poll = 0;     // thread 0 only: nodes since the last poll
    int index = 0;                // 0 is the main thread
    Board board;                  // the thread's private copy of the searched position
    PlyState plies[PlyStackSize]; // the thread's line, ply 0 is the root; a joined node's plies up to it are copies
    EvalContext eval;             // scratch record of evaluate
    EvalCaches* eval_caches = nullptr;        // its material and pawn caches while it takes part in searches
    RecentEval recent_evals[RecentEvalCount]; // its latest evaluations, by board key
    uint64_t recent_evals_salt = 0;           // this search's salt for their keys
    // For the speed tools, in nanoseconds, written only by the owner: a
    // worker's time at split nodes, and a thread's time waiting for its
    // helpers inside its own splits.
    std::atomic<uint64_t> work_ns{0};
    std::atomic<uint64_t> wait_ns{0};
    // The split nodes this thread creates, used as a stack: 0 to active_splits - 1 are open.
    SplitNode split_nodes[MaxSplitsPerThread];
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

// True when a split node on the thread's chain, from the node it works at up
// through the parents, has been finished by a cut-off.
bool split_chain_finished(const SearchThread& thread);

// Counts a node for its thread; only the owner writes the counter, so a plain
// load and store is enough and keeps the hot path free of locked operations.
inline void count_node(SearchThread& thread) {
    thread.nodes.store(thread.nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
// Counts answers of the tables for its thread, as count_node counts nodes.
inline void count_tablebase_hits(SearchThread& thread, int hits) {
    thread.tbhits.store(thread.tbhits.load(std::memory_order_relaxed) + uint64_t(hits), std::memory_order_relaxed);
}

// True when the thread must abandon its work: it was told to stop, or a split
// node on its chain was finished by a cut-off, which then tells it to stop
// too so that the chain is walked only once.
inline bool must_stop_thread(SearchThread& thread) {
    if (thread.stop.load(std::memory_order_relaxed))
        return true;
    if (!thread.split_node.load(std::memory_order_relaxed) || !split_chain_finished(thread))
        return false;
    thread.stop.store(true, std::memory_order_relaxed);
    return true;
}

// Whether thread is to unwind its search at once: the search is aborted (a
// stop or a limit), or the thread has been told to stop. Every search
// function, the split nodes and the helpers' loop ask this one test.
inline bool stopping(SearchThread& thread) { return search_aborted() || must_stop_thread(thread); }
