// Split nodes: a node whose remaining moves several threads search at once.
// The thread that splits (the master) and the idle threads it attaches fetch
// the moves one at a time under the node's lock, each on its own copy of the
// board and its own ply stack, and report their results under that lock.
#pragma once

#include <atomic>

#include "board/board.h"
#include "search/search_types.h"
#include "search/threads.h"
#include "support/threads.h"

class MoveSelector;

// Open split nodes one thread may have, used as a stack.
constexpr int MaxSplitsPerThread = 8;

// The fields fall into three groups of cache lines: those read by the
// threads below the node at every one of their nodes (the chain to the root
// and the cut-off flag), set once when the node is made; those written at
// every fetched move and result; and each thread's own work area. Mixed,
// every move fetched here would take the line that all the threads below
// are reading.
struct SplitNode {
    SplitNode* parent;                    // the node the master worked at when it split this one, or none
    std::atomic<bool> finished;           // a cut-off happened: everyone below must stop
    Board board;                          // the position at the node
    PlyState* parent_plies;               // the master's ply stack: the best line is copied back there
    int ply;                              // e.g. 5
    Depth depth;                          // remaining depth, e.g. 12 (six plies)
    Value beta;                           // upper bound of the window
    bool pv_node;                         // open window (alpha, beta) or null window below beta
    Bitboard discoverers;                 // discovery candidates of the side to move, for gives_check
    int master;                           // thread that created the node
    MoveSelector* selector;               // the master's move source, shared under the lock
    alignas(64) Lock lock;                // guards the selector, best, alpha, the PV copy, workers and joined
    std::atomic<Value> alpha;             // best lower bound so far (beta - 1 at a null-window node)
    std::atomic<Value> best;              // best score so far
    std::atomic<int> moves;               // moves taken so far, the master's count before the split included
    std::atomic<int> workers;             // threads still working here, master included
    std::atomic<bool> joined[MaxThreads]; // which threads besides the master work here
    // Per thread: a copy of the master's plies up to the node, then its own work area.
    alignas(64) PlyState plies[MaxThreads][PlyStackSize];
};

// Guards split decisions and the split fields of the thread records.
extern Lock split_lock;

// Can the candidate thread help the master at a new split node?
bool may_join_split(int candidate, int master);
// Is some thread available to help the master?
bool any_thread_idle(int master);
// Shares the rest of a node's moves with idle threads and searches them with
// them. True when the node is done: *alpha (PV nodes), *beta and *best then
// hold its result. False when no thread could help or the master's split
// stack is full; the caller then goes on alone.
bool split(const Board& board, PlyState* plies, int ply, Value* alpha, Value* beta, Value* best, Depth depth,
           int move_count, MoveSelector& selector, Bitboard discoverers, int master, bool pv_node);
// The move loops run by every thread at a split node.
void shared_scout_search(SplitNode& node, int thread);
void shared_pv_search(SplitNode& node, int thread);
// Successful splits since start-up (a figure for benchmarks and tests).
extern std::atomic<uint64_t> split_count;
