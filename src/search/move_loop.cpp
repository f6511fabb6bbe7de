#include "search/move_loop.h"

#include <algorithm>

#include "board/bitboard.h"
#include "search/search.h"
#include "search/search_state.h"

namespace {

bool is_killer(const PlyState& p, Move m) { return m == p.killer1 || m == p.killer2; }

// Reduced only past the first moves of the node and not where the remaining
// depth is already small.
bool late_move_reducible(const MoveLoop& loop, const MoveStep& step, int number) {
    return loop.depth >= LmrMinDepth && step.extension == 0 && number >= search_params.full_depth_moves[loop.kind] &&
           reducible_move(loop.plies[loop.ply], step.move, step.facts);
}

// The full-window search of a move that beat alpha in the null window. Below
// the first root move the thread flags the re-search, so that the time
// control gives it longer.
Value pv_re_search(const MoveLoop& loop, Depth new_depth, Value alpha, Value beta) {
    SearchThread& thread = loop.thread;
    bool flag = loop.ply == 1 && search_state.root_move_ordinal.load(std::memory_order_relaxed) == 1;
    if (flag)
        thread.ply1_re_search.store(true, std::memory_order_relaxed);
    Value value = -pv_search(loop.board, loop.plies, -beta, -alpha, new_depth, loop.ply + 1, thread);
    if (flag)
        thread.ply1_re_search.store(false, std::memory_order_relaxed);
    return value;
}

} // namespace

MoveFacts move_facts(const Board& b, Move m, Bitboard dc, bool single_reply) {
    MoveFacts f;
    Color us = b.side_to_move;
    Square from = origin(m), to = destination(m);
    f.check = gives_check(b, m, dc);
    f.single_reply = single_reply;
    f.capture = is_capture(b, m);
    f.passed_push = passed_pawn_push(b, us, from, to);
    return f;
}

int move_extension(const Board& b, Move m, const MoveFacts& f, int kind, bool mate_threat) {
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

bool reducible_move(const PlyState& p, Move m, const MoveFacts& f) {
    return !f.capture && !promotion(m) && !f.passed_push && !is_castle(m) && !is_killer(p, m);
}

bool quiet_pruning_allowed(Depth depth, bool in_check) {
    return search_params.futility_main && depth < search_params.selective_depth && !in_check;
}

bool history_prunes(const MoveLoop& loop, const MoveStep& step, int number) {
    return futility_candidate(loop, step) && number >= loop.depth + 2 &&
           prunable_quiet_move(loop.board, step.move, loop.plies[loop.ply].threat_move, loop.depth);
}

MoveStep prepare_move(const MoveLoop& loop, Move move, bool single_reply) {
    MoveStep step;
    step.move = move;
    loop.plies[loop.ply].current_move = move;
    step.facts = move_facts(loop.board, move, loop.discoverers, single_reply);
    step.extension = move_extension(loop.board, move, step.facts, loop.kind, loop.mate_threat);
    step.new_depth = loop.depth - OnePly + step.extension;
    return step;
}

Value search_move(const MoveLoop& loop, const MoveStep& step, int number, Value alpha, Value beta) {
    Board& board = loop.board;
    PlyState& here = loop.plies[loop.ply];
    const int child = loop.ply + 1;
    BoardUndo undo;
    make_move(board, step.move, undo, loop.discoverers, step.facts.check);
    Value value;
    if (loop.kind == NodePv && number == 1)
        value = -pv_search(board, loop.plies, -beta, -alpha, step.new_depth, child, loop.thread);
    else {
        // A value just above alpha stands for "not searched reduced".
        value = alpha + 1;
        if (late_move_reducible(loop, step, number)) {
            here.reduction = LateMoveReduction;
            value =
                -scout_search(board, loop.plies, -alpha, step.new_depth - LateMoveReduction, child, true, loop.thread);
        }
        if (value > alpha) {
            here.reduction = 0;
            value = -scout_search(board, loop.plies, -alpha, step.new_depth, child, true, loop.thread);
            if (loop.kind == NodePv && value > alpha && value < beta)
                value = pv_re_search(loop, step.new_depth, alpha, beta);
        }
    }
    unmake_move(board, step.move, undo);
    return value;
}

void note_score_drop(int ply, Value value) {
    int n = current_iteration();
    if (ply == 1 && n >= 2 && -value <= search_state.iteration_score[n - 1] - ScoreDropMargin)
        search_state.score_dropped.store(true, std::memory_order_relaxed);
}

bool pv_value_raises_alpha(const MoveLoop& loop, Move move, Value value, Value alpha, PlyState* node_ply) {
    note_score_drop(loop.ply, value);
    if (value <= alpha)
        return false;
    if (value == mate_in(loop.ply + 1)) {
        loop.plies[loop.ply].mate_killer = move;
        if (node_ply)
            node_ply->mate_killer = move;
    }
    return true;
}
