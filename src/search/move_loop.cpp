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

bool reducible_move(const PlyState& p, Move m, const MoveFacts& f) {
    return !f.capture && !promotion(m) && !f.passed_push && !is_castle(m) && !is_killer(p, m);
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
