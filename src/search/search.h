// The recursive alpha-beta search below the root: the open-window PV search,
// the null-window scout search and the quiescence search, with the shared
// pieces of node bookkeeping, extensions and pruning tests.
#pragma once

#include "board/board.h"
#include "search/search_state.h"
#include "search/search_thread.h"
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

// Facts about a move the extension and pruning rules share, computed before
// the move is made.
struct MoveFacts {
    bool check = false;        // gives check
    bool single_reply = false; // the only legal reply to a check
    bool capture = false;      // takes an enemy piece or is en passant
    bool passed_push = false;  // a pawn move after which the pawn is passed
};

MoveFacts move_facts(const Board& board, Move move, Bitboard dc, bool single_reply);
// The extension of a move in half plies, capped at one ply. At the root the
// single-reply and mate-threat terms are left out by passing false.
int move_extension(const Board& board, Move move, const MoveFacts& facts, int kind, bool mate_threat);
// material_mg of what the move takes (204 for en passant, 0 for none).
Value capture_value(const Board& board, Move move);

// Late-move reductions search a move this much shallower first.
constexpr Depth LateMoveReduction = 2;
// May a late move be searched reduced: quiet, no promotion, no passed-pawn
// push, not castling and no killer of its ply.
bool reducible_move(const PlyState& ply_state, Move move, const MoveFacts& facts);
// The move just made at ply, which beat alpha in the null window, searched
// again with the full window (from the mover's point of view). Below the first
// root move the thread flags the re-search, so that the time control gives it longer.
Value pv_re_search(Board& board, PlyState* plies, Value alpha, Value beta, Depth new_depth, int ply,
                   SearchThread& thread);
// At ply 1: sets the score-dropped flag when the move's score fell far
// below the previous iteration's root score.
void note_score_drop(int ply, Value value);

// evaluate() through the thread's scratch record.
Value static_eval(const Board& board, SearchThread& thread);
