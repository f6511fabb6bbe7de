// One move of a node's move loop, written once for the four loops that search
// moves below the root (the PV and scout nodes of one thread, and the same two
// at a node shared by several threads): the facts about the move, its
// extension, the pruning of late quiet moves, the late-move reduction and
// re-search ladder from making the move to unmaking it, and what a PV node
// makes of the value. A rule changed here changes one-thread and many-thread
// play alike.
#pragma once

#include <algorithm>

#include "board/board.h"
#include "search/parallel/search_thread.h"
#include "search/search.h"
#include "search/search_state.h"
#include "search/search_types.h"

// Facts about a move the extension and pruning rules share, computed before
// the move is made.
struct MoveFacts {
    bool check = false;        // gives check
    bool single_reply = false; // the only legal reply to a check
    bool capture = false;      // takes an enemy piece or is en passant
    bool passed_push = false;  // a pawn move after which the pawn is passed
};

// A pawn of colour us moving from `from` to a square no enemy pawn can stop it from.
inline bool passed_pawn_push(const Board& b, Color us, Square from, Square to) {
    return b.placement[from] == make_piece(us, Pawn) && !(front_span[us][to] & pieces_of(b, us ^ 1, Pawn));
}
// The facts of a move, and below its extension and its step, are inline:
// every move of the main search is prepared, most of them only to be pruned,
// and a call apiece cost more than their own work.
inline MoveFacts move_facts(const Board& b, Move m, Bitboard dc, bool single_reply) {
    MoveFacts f;
    Color us = b.side_to_move;
    Square from = origin(m), to = destination(m);
    f.check = gives_check(b, m, dc);
    f.single_reply = single_reply;
    f.capture = is_capture(b, m);
    f.passed_push = passed_pawn_push(b, us, from, to);
    return f;
}
// The extension of a move in half plies, capped at one ply. At the root the
// single-reply and mate-threat terms are left out by passing false.
inline int move_extension(const Board& b, Move m, const MoveFacts& f, int kind, bool mate_threat) {
    const SearchParams& p = search_params;
    Color us = b.side_to_move;
    Square to = destination(m);
    int ext = f.check ? p.check_extension[kind] : 0;
    if (f.single_reply)
        ext += p.single_reply_extension[kind];
    if (b.placement[origin(m)] == make_piece(us, Pawn)) {
        if (relative_rank(us, to) == 6)
            ext += p.pawn_push_7th_extension[kind];
        if (f.passed_push)
            ext += p.passed_pawn_extension[kind];
    }
    if (mate_threat)
        ext += p.mate_threat_extension[kind];
    // Taking the last rook or queen on the board leaves a pawn endgame. A
    // castling move "takes" its own rook in the move encoding and is no such capture.
    Piece target = b.placement[to];
    Value victim = is_castle(m) || target == EmptySquare ? 0 : material_mg[target];
    if (victim >= material_mg[Rook] && victim == b.non_pawn_sum[White] + b.non_pawn_sum[Black] && !promotion(m))
        ext += p.pawn_endgame_extension[kind];
    if (kind == NodePv && f.capture && type_of(target) != Pawn && exchange_value(b, origin(m), to) >= 0)
        ext += 1;
    return std::min(ext, 2);
}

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
    bool quiet_pruning;   // late quiet moves may be pruned here: quiet_pruning_allowed
};

// Whether a null-window node prunes late quiet moves at all: the option is
// on, the node is shallower than "Selective Plies" and not in check.
inline bool quiet_pruning_allowed(Depth depth, bool in_check) {
    return search_params.futility_main && depth < search_params.selective_depth && !in_check;
}

// A move prepared for its search.
struct MoveStep {
    Move move;
    MoveFacts facts;
    int extension;   // half plies, 0 to 2
    Depth new_depth; // the child's depth before any reduction
};

// The move becomes the ply's current move; its facts, extension and the
// child's depth are worked out.
inline MoveStep prepare_move(const MoveLoop& loop, Move move, bool single_reply) {
    MoveStep step;
    step.move = move;
    loop.plies[loop.ply].current_move = move;
    step.facts = move_facts(loop.board, move, loop.discoverers, single_reply);
    step.extension = move_extension(loop.board, move, step.facts, loop.kind, loop.mate_threat);
    step.new_depth = loop.depth - OnePly + step.extension;
    return step;
}

// Whether the pruning rules may look at the move at all: not extended, no
// capture, no passed-pawn push and no promotion.
inline bool pruning_candidate(const MoveStep& step) {
    return step.extension == 0 && !step.facts.capture && !step.facts.passed_push && !promotion(step.move);
}
// Whether futility pruning may look at the move: a pruning candidate at a
// node that prunes quiet moves. The margin and the evaluation are the
// one-thread loop's; a shared node has no static evaluation at hand.
inline bool futility_candidate(const MoveLoop& loop, const MoveStep& step) {
    return loop.quiet_pruning && pruning_candidate(step);
}
// Whether the move is skipped unsearched at a node that prunes quiet moves:
// a pruning candidate at `number` (1-based) depth + 2 or later whose history
// and the threat found at the node let it go (prunable_quiet_move).
// Inline, as it is asked for every prepared move of a scout node.
inline bool history_prunes(const MoveLoop& loop, const MoveStep& step, int number) {
    return futility_candidate(loop, step) && number >= loop.depth + 2 &&
           prunable_quiet_move(loop.board, step.move, loop.plies[loop.ply].threat_move, loop.depth);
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

// What a PV node makes of a move that scored above its best so far, in the
// one-thread loop and at a shared node alike: the score drop is noted, and
// when the value beats alpha, a mate in one becomes the mate killer of the
// thread's ply (and of `node_ply` besides, a shared node's in its master's
// stack). True when alpha rose: the caller then raises it and takes the
// move's line as the node's.
bool pv_value_raises_alpha(const MoveLoop& loop, Move move, Value value, Value alpha, PlyState* node_ply = nullptr);
