// The recursive alpha-beta search below the root: the open-window PV search,
// the null-window scout search and the quiescence search, with the shared
// pieces of node bookkeeping and the pruning tests. One move of a move loop
// is searched by search_move (move_loop.h).
#pragma once

#include "board/board.h"
#include "search/parallel/search_thread.h"
#include "search/search_state.h"
#include "search/search_types.h"

// Open-window search of board from the side to move's point of view.
Value pv_search(Board& board, PlyState* plies, Value alpha, Value beta, Depth depth, int ply, SearchThread& thread);
// Null-window search with window (beta - 1, beta).
Value scout_search(Board& board, PlyState* plies, Value beta, Depth depth, int ply, bool null_allowed,
                   SearchThread& thread);
// Captures (and quiet checks at depth 0) until the position is quiet.
Value quiescence_search(Board& board, PlyState* plies, Value alpha, Value beta, Depth depth, int ply,
                        SearchThread& thread);

// The incremental piece-square sums blended by game phase, side to move's view.
Value rough_eval(const Board& board);
// Is `second` (a threat found after a null move) connected with `first`, the
// move that led to this node?
bool threat_connected(const Board& board, Move first, Move second);
// May a late quiet move be skipped in view of the threat?
bool prunable_quiet_move(const Board& board, Move move, Move threat, Depth depth);

// What every node does first: count it, poll on thread 0, clear its ply.
void enter_node(PlyState* plies, int ply, SearchThread& thread);
// The line of ply becomes its current move followed by the line of ply + 1.
void copy_pv_up(PlyState* plies, int ply);

// evaluate() through the thread's scratch record.
Value static_eval(const Board& board, SearchThread& thread);
