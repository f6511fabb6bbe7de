// One move of a node's move loop, written once for the four loops that search
// moves below the root (the PV and scout nodes of one thread, and the same two
// at a node shared by several threads): the facts about the move, its
// extension, and the late-move reduction and re-search ladder from making the
// move to unmaking it. What a loop does with the value stays with the loop.
#pragma once

#include "board/board.h"
#include "search/parallel/search_thread.h"
#include "search/search_types.h"

// Facts about a move the extension and pruning rules share, computed before
// the move is made.
struct MoveFacts {
    bool check = false;        // gives check
    bool single_reply = false; // the only legal reply to a check
    bool capture = false;      // takes an enemy piece or is en passant
    bool passed_push = false;  // a pawn move after which the pawn is passed
};

MoveFacts move_facts(const Board& board, Move move, Bitboard dc, bool single_reply);
// A pawn of colour us moving from `from` to a square no enemy pawn can stop it from.
inline bool passed_pawn_push(const Board& b, Color us, Square from, Square to) {
    return b.placement[from] == make_piece(us, Pawn) && !(front_span[us][to] & pieces_of(b, us ^ 1, Pawn));
}
// The extension of a move in half plies, capped at one ply. At the root the
// single-reply and mate-threat terms are left out by passing false.
int move_extension(const Board& board, Move move, const MoveFacts& facts, int kind, bool mate_threat);

// Late-move reductions search a move this much shallower first, from this
// depth on.
constexpr Depth LateMoveReduction = 2;
constexpr Depth LmrMinDepth = 4;
// May a late move be searched reduced: quiet, no promotion, no passed-pawn
// push, not castling and no killer of its ply.
bool reducible_move(const PlyState& ply_state, Move move, const MoveFacts& facts);

// What every move of one node's loop shares. At a null-window node alpha is
// beta - 1.
struct MoveLoop {
    Board& board;    // the thread's board at the node
    PlyState* plies; // the thread's ply stack
    SearchThread& thread;
    int ply;
    Depth depth;          // the node's remaining depth
    NodeKind kind;        // which column of the extension and reduction parameters
    Bitboard discoverers; // discovery candidates of the side to move
    bool mate_threat;     // the opponent threatens mate (never known at the root or a shared node)
};

// A move prepared for its search.
struct MoveStep {
    Move move;
    MoveFacts facts;
    int extension;   // half plies, 0 to 2
    Depth new_depth; // the child's depth before any reduction
};

// The move becomes the ply's current move; its facts, extension and the
// child's depth are worked out.
MoveStep prepare_move(const MoveLoop& loop, Move move, bool single_reply);
// Whether the pruning rules may look at the move at all: not extended, no
// capture, no passed-pawn push and no promotion.
inline bool pruning_candidate(const MoveStep& step) {
    return step.extension == 0 && !step.facts.capture && !step.facts.passed_push && !promotion(step.move);
}
// Makes the move, searches it and unmakes it; `number` is its 1-based place
// among the node's moves. The first move of a PV node gets the full window;
// every other move a null window first, reduced when late and quiet, searched
// again unreduced when it beats alpha and, at a PV node, with the full window
// when it lands inside it. The value is from the node's side to move.
Value search_move(const MoveLoop& loop, const MoveStep& step, int number, Value alpha, Value beta);

// At ply 1: sets the score-dropped flag when the move's score fell far
// below the previous iteration's root score.
void note_score_drop(int ply, Value value);
