// Split nodes: a node whose remaining moves several threads search at once.
// The thread that splits (the master) and the idle threads that join it,
// when it splits or later while it runs, fetch the moves one at a time under
// the node's lock, each on its own copy of the board and in its own ply
// stack, and report their results under that lock.
#pragma once

#include <atomic>

#include "board/board.h"
#include "search/parallel/thread_pool.h"
#include "search/search_types.h"
#include "support/threads.h"

class MoveSelector;
struct SearchThread;

// Open split nodes one thread may have, used as a stack.
constexpr int MaxSplitsPerThread = 8;
// Every split node of every thread has a number: master * MaxSplitsPerThread + slot.
constexpr int SplitNodeCount = MaxThreads * MaxSplitsPerThread;
constexpr int SplitNodeWords = SplitNodeCount / 64;

// A set of split nodes by number, read and written without a lock.
struct SplitNodeSet {
    std::atomic<uint64_t> words[SplitNodeWords];
    bool contains(int number) const { return words[number / 64].load(std::memory_order_relaxed) >> (number % 64) & 1; }
};

// The fields fall into two groups of cache lines: those set once when the
// node is made, the first of them read by the threads below the node at
// every one of their nodes (the chain to the root and the cut-off flag); and
// those written at every fetched move and result. Mixed, every move fetched
// here would take the line that all the threads below are reading.
struct SplitNode {
    SplitNode* parent;             // the node the master worked at when it split this one, or none
    std::atomic<bool> finished;    // a cut-off happened: everyone below must stop
    std::atomic<Depth> open_depth; // the node's depth while it takes late joiners, else 0 (read without the lock)
    int number;                    // master * MaxSplitsPerThread + slot
    int master;                    // thread that created the node
    int ply;                       // e.g. 5
    Depth depth;                   // remaining depth, e.g. 12 (six plies)
    Value beta;                    // upper bound of the window
    bool pv_node;                  // open window (alpha, beta) or null window below beta
    int most_threads;              // "Maximum Number of Threads per Split Point" when it was made
    Bitboard discoverers;          // discovery candidates of the side to move, for gives_check
    MoveSelector* selector;        // the master's move source, shared under the lock
    PlyState* master_plies;        // the master's ply stack: the best line is copied back there
    SplitNodeSet above;            // the split nodes on the chain from the parent to the root
    Board board;                   // the position at the node
    // What a joining thread takes from the master's stack at the split: the
    // moves that lead to the node (for "info currline") and the killers and
    // threat of the node and its first two plies below.
    Move line[MaxSearchPly];
    PlyContext start[3];

    // Guards the selector and moves, the updates of best and alpha with the
    // line copied back, joined and workers, and whether the node takes late
    // joiners (open_depth and its bit in the set of open nodes). Late
    // joiners read the node's other fields under it too: the node may be
    // made anew from the time they chose it.
    alignas(64) Lock lock;
    std::atomic<Value> alpha; // best lower bound so far (beta - 1 at a null-window node)
    std::atomic<Value> best;  // best score so far
    std::atomic<int> workers; // threads still working here, master included
    std::atomic<int> moves;   // moves taken so far, the master's count before the split included
    ThreadMask joined;        // the threads besides the master that work here
    bool exhausted;           // the selector has run out of moves
};

// Can thread t help at a node split under `parent` (the node its master
// works at, none at the root's level)? Yes if it has no split node of its
// own, or if it waits at its latest one and that node is the parent or above
// it: a thread waiting at its own split node helps only below it.
bool may_help(int t, const SplitNode* parent);
// Is some idle thread able to help the thread at a new split node?
bool any_thread_idle(const SearchThread& thread);
// Shares the rest of a node's moves with idle threads and searches them with
// them. True when the node is done: *alpha (PV nodes), *beta and *best then
// hold its result. False when no thread could help or the master's split
// stack is full; the caller then goes on alone.
bool split(const Board& board, PlyState* plies, int ply, Value* alpha, Value* beta, Value* best, Depth depth,
           int move_count, MoveSelector& selector, Bitboard discoverers, SearchThread& master, bool pv_node);
// A thread handed a node (or joining one late) searches its moves there, in
// its own ply stack, and leaves it.
void search_at_node(SplitNode& node, SearchThread& thread);
// An idle thread joins a running split node that has moves left and room
// for another thread, if one is open to it: it leaves the idle set, is
// counted among the node's threads, and searches there next
// (search_at_node). None when it found no node (or a master took the thread
// meanwhile, which the idle loop then sees).
SplitNode* join_running_node(SearchThread& thread);
// Under the node's lock: the node takes late joiners, or no longer does.
void open_for_joining(SplitNode& node);
void close_for_joining(SplitNode& node);

// The idle threads that a split may take: bit t is set while thread t waits
// in the idle loop with no work handed to it. Changed only by atomic
// operations on single bits (see split.cpp).
extern std::atomic<ThreadMask> idle_threads;
// Set by the driver when no thread searches any more: the workers then leave
// their idle loops.
extern std::atomic<bool> idle_loops_end;

// What a woken worker does for a search: it waits in the idle loop for
// nodes to help at until idle_loops_end is set.
void help_at_split_nodes(SearchThread& self);
// The idle loop of a master whose own work at its split node is done: it
// helps at nodes below its own until the node's last helper has left.
void wait_for_helpers(SearchThread& self, SplitNode& node);
// Takes thread t out of the idle set in one atomic step; false when it was
// not in it (another master, or the thread itself, took it first).
bool take_out_of_idle_set(int t);
// Puts thread t (back) into the idle set.
void put_into_idle_set(int t);
// Whether the thread is in the idle set now.
bool thread_is_idle(int t);

// Successful splits and late joins since start-up (figures for benchmarks and tests).
extern std::atomic<uint64_t> split_count;
extern std::atomic<uint64_t> late_join_count;
