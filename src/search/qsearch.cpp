// The quiescence search: captures, and at its first ply quiet checks, until
// the position is quiet enough for the static evaluation to be trusted.
#include <algorithm>

#include "board/rules.h"
#include "search/move_loop.h"
#include "search/move_selector.h"
#include "search/search.h"

namespace {

// Futility pruning in quiescence needs the side to move to keep more than a rook.
constexpr Value QuiescenceFutilityMaterial = 1285;

Value value_on(const Board& b, Square s, const Value* table) {
    Piece p = b.placement[s];
    return p == EmptySquare ? 0 : table[p];
}

} // namespace

Value quiescence_search(Board& board, PlyState* plies, Value alpha, Value beta, Depth depth, int ply,
                        SearchThread& thread) {
    // Abort, bookkeeping, draws.
    if (stopping(thread))
        return 0;
    enter_node(plies, ply, thread);
    if (is_draw(board))
        return ValueDraw;
    // The static score; the evaluation also leaves the king-danger margin of
    // the side to move, which widens the futility margin below.
    Value static_value = static_eval(board, thread);
    Value king_margin = thread.eval.king_danger_margin;
    if (ply >= MaxSearchPly)
        return static_value;
    // Stand pat: out of check the side to move may decline every capture.
    bool check_here = in_check(board);
    Value best = -ValueInfinite;
    if (!check_here) {
        if (static_value >= beta)
            return static_value;
        alpha = std::max(alpha, static_value);
        best = static_value;
    }
    // Evasions in check; otherwise captures (and quiet checks at depth 0).
    MoveSelector selector(board, false, MoveNone, MoveNone, MoveNone, MoveNone, depth);
    Color us = board.side_to_move;
    Bitboard dc = 0;
    PlyState& here = plies[ply];
    int move_count = 0;
    Move move;
    while (alpha < beta && (move = selector.next_move()) != MoveNone) {
        Square from = origin(move), to = destination(move);
        here.current_move = move;
        // The discovery candidates are found with the first move: many
        // nodes have none to search.
        if (++move_count == 1)
            dc = discovery_candidates(board, us);
        if (!check_here) {
            // Futility: even winning the captured piece cannot lift a
            // null-window node above alpha. Checks and passed-pawn pushes
            // are never pruned; those two tests come last, as most moves
            // are settled before them.
            if (search_params.futility_qsearch && !promotion(move) && beta - alpha == 1 &&
                board.non_pawn_sum[us] > QuiescenceFutilityMaterial) {
                Value fv = std::max(value_on(board, to, material_mg), value_on(board, to, material_eg)) + static_value +
                           search_params.futility_margin_0 + king_margin;
                if (fv < alpha && !passed_pawn_push(board, us, from, to) && !gives_check(board, move, dc)) {
                    best = std::max(best, fv);
                    continue;
                }
            }
            // A bigger piece taking a smaller one that loses by exchange is not worth a look.
            if (!promotion(move) && value_on(board, from, material_mg) > value_on(board, to, material_mg) &&
                exchange_loses(board, from, to))
                continue;
        }
        BoardUndo undo;
        make_move(board, move, undo, dc);
        Value value = -quiescence_search(board, plies, -beta, -alpha, depth - OnePly, ply + 1, thread);
        unmake_move(board, move, undo);
        if (value > best) {
            best = value;
            if (value > alpha) {
                alpha = value;
                copy_pv_up(plies, ply);
            }
        }
    }
    // In check with no evasion: mated.
    if (check_here && move_count == 0)
        return mated_in(ply);
    return best;
}
