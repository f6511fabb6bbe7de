#include "search/search.h"

#include <algorithm>

#include "board/bitboard.h"
#include "board/rules.h"
#include "search/history.h"
#include "search/move_loop.h"
#include "search/move_selector.h"
#include "search/parallel/split.h"
#include "search/report/report.h"
#include "search/tablebases.h"
#include "search/time_control.h"
#include "search/tt.h"

namespace {

// A null move is tried only when the rough score is at least this close to beta.
constexpr Value NullMoveMargin = 768;
constexpr Depth NullMoveReduction = 8;
constexpr Depth NullVerificationDepth = 12;
constexpr Depth NullVerificationReduction = 10;
constexpr Depth IidDepth = 10;
constexpr Depth IidReduction = 4;
constexpr Depth FutilityMaxDepth = 12;

Piece piece_on(const Board& b, Square s) { return b.placement[s]; }

Value piece_value(const Board& b, Square s) {
    Piece p = piece_on(b, s);
    return p == EmptySquare ? 0 : material_mg[p];
}

bool is_slider(Piece p) {
    PieceType t = type_of(p);
    return p != EmptySquare && (t == Bishop || t == Rook || t == Queen);
}

// A quiet move for the history: destination empty, no promotion, not en passant.
bool is_quiet(const Board& b, Move m) {
    return b.placement[destination(m)] == EmptySquare && !promotion(m) && !is_en_passant(m);
}

// History and killers after a quiet best move failed high.
void record_cutoff(const Board& b, PlyState& ply_state, Move best, const Move* searched, int searched_count,
                   Depth depth) {
    if (!is_quiet(b, best))
        return;
    for (int i = 0; i < searched_count; i++) {
        Move m = searched[i];
        if (m != best && is_quiet(b, m))
            history_table.record_failure(b.placement[origin(m)], destination(m));
    }
    history_table.record_success(b.placement[origin(best)], destination(best), depth);
    remember_killer(ply_state, best);
}

// Tablebase results are stored this much deeper than the node: they hold at any depth.
constexpr Depth TablebaseStoreBonus = 6 * OnePly;
constexpr Depth MaxStoredDepth = 2 * ScoreBandPlies;

// Whether the tables are asked at this node: few enough pieces, and a
// fifty-move count of 0 without castling rights, the only positions the WDL
// tables answer for. Shallow nodes probe only below the largest piece count,
// whose tables cost the most to read. The clock is tested before the
// tables' cover: at most nodes it is not 0, and then nothing else is read.
bool tablebase_node(const Board& b, const PlyState* plies, int ply, Depth depth) {
    const int limit = tablebase_probe.piece_limit;
    if (limit == 0 || b.halfmove_clock != 0 || !tablebases_cover(b, limit))
        return false;
    return (count_squares(occupied(b)) < limit || depth >= tablebase_probe.depth) &&
           starts_fifty_move_count(b, plies[ply - 1].current_move);
}

// The tables' score of the node, counted as a hit when they answer.
bool probe_tablebase_score(const Board& b, int ply, SearchThread& thread, TablebaseScore& score) {
    TablebaseResult result;
    if (!probe_wdl(b, result))
        return false;
    count_tablebase_hits(thread, 1);
    score = tablebase_score(result, ply, tablebase_probe.fifty_move_rule);
    return true;
}

// The tables end the node where their result settles it, in the window
// (alpha, beta): a draw, a win at or above beta, a loss at or below alpha.
// The result is stored with the bound it proves.
bool tablebase_settles(const Board& b, const PlyState* plies, int ply, Depth depth, Value alpha, Value beta,
                       SearchThread& thread, Value& value) {
    TablebaseScore tb;
    if (!tablebase_node(b, plies, ply, depth) || !probe_tablebase_score(b, ply, thread, tb) ||
        !(tb.bound == BoundExact || (tb.bound == BoundLower ? tb.value >= beta : tb.value <= alpha)))
        return false;
    trans_table.save(b.board_key, score_to_stored(tb.value, ply), tb.bound,
                     std::min(depth + TablebaseStoreBonus, MaxStoredDepth), MoveNone);
    value = tb.value;
    return true;
}

// The split test after each move: another thread may help, the node is deep
// enough and still open, and nothing is stopping.
bool may_split(SearchThread& thread, Value best, Value beta, Depth depth) {
    return active_threads.load(std::memory_order_relaxed) > 1 && best < beta &&
           depth >= search_params.min_split_depth && current_iteration() <= MaxIterations - 1 && !stopping(thread) &&
           any_thread_idle(thread);
}

} // namespace

Value static_eval(const Board& board, SearchThread& thread) {
    uint64_t salted_key = board.board_key ^ thread.recent_evals_salt;
    RecentEval& e = thread.recent_evals[board.board_key & (RecentEvalCount - 1)];
    if (e.salted_key == salted_key) {
        thread.eval.king_danger_margin = e.king_danger_margin;
        return e.value;
    }
    Value v = evaluate(board, thread.eval, *thread.eval_caches);
    e = RecentEval{salted_key, v, thread.eval.king_danger_margin};
    return v;
}

Value rough_eval(const Board& b) {
    int rough = blend_phases(b.psq_sum_mg, b.psq_sum_eg, game_phase(b));
    return b.side_to_move == White ? rough : -rough;
}

void enter_node(PlyState* plies, int ply, SearchThread& thread) {
    count_node(thread);
    // Only the owner raises its own maximum, so a plain load and store do.
    if (ply > thread.seldepth.load(std::memory_order_relaxed))
        thread.seldepth.store(ply, std::memory_order_relaxed);
    if (thread.index == 0)
        count_poll_node(thread);
    else
        count_helper_node(thread);
    PlyState& p = plies[ply];
    p.pv[ply] = MoveNone;
    p.pv[ply + 1] = MoveNone;
    p.current_move = MoveNone;
    p.threat_move = MoveNone;
    p.reduction = 0;
    PlyState& grandchild = plies[ply + 2];
    grandchild.mate_killer = MoveNone;
    grandchild.killer1 = MoveNone;
    grandchild.killer2 = MoveNone;
    if (thread.line_report_due.load(std::memory_order_relaxed))
        emit_current_line(plies, ply, thread);
}

void copy_pv_up(PlyState* plies, int ply) {
    plies[ply].pv[ply] = plies[ply].current_move;
    copy_line(plies[ply].pv + ply + 1, plies[ply + 1].pv + ply + 1, PvCapacity - ply - 1);
}

bool threat_connected(const Board& b, Move first, Move second) {
    if (second == MoveNone)
        return false;
    Square f_from = origin(first), f_to = destination(first);
    Square s_from = origin(second), s_to = destination(second);
    if (s_from == f_to || s_to == f_from)
        return true;
    // The first move opened the line the threatening slider uses.
    if (is_slider(piece_on(b, s_from)) && (between_set[s_from][s_to] & square_bit[f_from]))
        return true;
    Piece moved = piece_on(b, f_to);
    if (piece_attacks(moved, f_to, occupied(b)) & square_bit[s_to])
        return true;
    // The threatening piece shields our king from the piece that just moved.
    Square king = b.king_squares[b.side_to_move];
    if (is_slider(moved) && (between_set[f_to][king] & square_bit[s_from])) {
        Bitboard occ = occupied(b) & ~square_bit[s_from];
        PieceType t = type_of(moved);
        Bitboard reach = 0;
        if (t == Bishop || t == Queen)
            reach |= bishop_attacks(f_to, occ);
        if (t == Rook || t == Queen)
            reach |= rook_attacks(f_to, occ);
        if (reach & square_bit[king])
            return true;
    }
    return false;
}

bool prunable_quiet_move(const Board& b, Move m, Move threat, Depth depth) {
    if (is_castle(m))
        return false;
    Square from = origin(m), to = destination(m);
    Piece moving = piece_on(b, from);
    if (threat != MoveNone) {
        Square t_from = origin(threat), t_to = destination(threat);
        // The move takes the threatened piece away.
        if (from == t_to)
            return false;
        // The move defends the threatened square against a not cheaper attacker.
        if (piece_value(b, t_from) >= piece_value(b, t_to)) {
            Bitboard occ = (occupied(b) & ~square_bit[from]) | square_bit[to];
            if (piece_attacks(moving, to, occ) & square_bit[t_to])
                return false;
        }
    }
    if (!history_table.may_prune(moving, to, depth))
        return false;
    // The move blocks the threatening slider's line without losing material.
    if (threat != MoveNone && is_slider(piece_on(b, origin(threat))) &&
        (between_set[origin(threat)][destination(threat)] & square_bit[to]) && !exchange_loses(b, from, to))
        return false;
    return true;
}

Value pv_search(Board& board, PlyState* plies, Value alpha, Value beta, Depth depth, int ply, SearchThread& thread) {
    // Unwind at once after an abort; below one ply resolve captures only.
    if (stopping(thread))
        return 0;
    if (depth < OnePly)
        return quiescence_search(board, plies, alpha, beta, 0, ply, thread);
    // Node bookkeeping, draws and the ply limit.
    enter_node(plies, ply, thread);
    if (is_draw(board))
        return ValueDraw;
    if (ply >= MaxSearchPly)
        return static_eval(board, thread);
    // Mate-distance pruning: no line from here beats a mate already found nearer the root.
    alpha = std::max(alpha, mated_in(ply));
    beta = std::min(beta, mate_in(ply + 1));
    if (alpha >= beta)
        return alpha;
    // The table only suggests a move here: PV nodes never end on an entry.
    Move hash_move = MoveNone;
    TransEntry entry;
    if (trans_table.lookup(board.board_key, entry))
        hash_move = entry.move();
    Value tablebase_value;
    if (tablebase_settles(board, plies, ply, depth, alpha, beta, thread, tablebase_value))
        return tablebase_value;
    // Internal iterative deepening finds a first move to try when the table has none.
    if (hash_move == MoveNone && depth >= IidDepth) {
        pv_search(board, plies, alpha, beta, depth - IidReduction, ply, thread);
        hash_move = plies[ply].pv[ply];
    }
    // The move source, and whether the opponent threatens mate in one.
    PlyState& here = plies[ply];
    MoveSelector selector(board, true, hash_move, here.mate_killer, here.killer1, here.killer2, depth);
    bool mate_threat =
        search_params.mate_threat_extension[NodePv] > 0 && can_mate_in_one(board, board.side_to_move ^ 1);
    bool check_here = in_check(board);
    Bitboard dc = discovery_candidates(board, board.side_to_move);

    // Search the moves: the first with the full window, the others with a
    // null window first (reduced when late and quiet), re-searched when they
    // turn out better than alpha.
    MoveLoop loop{board, plies, thread, ply, depth, NodePv, dc, mate_threat, false};
    Value best = -ValueInfinite;
    Value old_alpha = alpha;
    Move searched[MaxMoves];
    int move_count = 0;
    Move move;
    while (alpha < beta && (move = selector.next_move()) != MoveNone && !stopping(thread)) {
        MoveStep step = prepare_move(loop, move, check_here && selector.move_count() == 1);
        searched[move_count++] = move;
        Value value = search_move(loop, step, move_count, alpha, beta);
        if (value > best) {
            best = value;
            if (pv_value_raises_alpha(loop, move, value, alpha)) {
                alpha = value;
                copy_pv_up(plies, ply);
            }
        }
        // Share the remaining moves with idle threads; a successful split
        // has searched them all.
        if (may_split(thread, best, beta, depth) &&
            split(board, plies, ply, &alpha, &beta, &best, depth, move_count, selector, dc, thread, true))
            break;
    }

    // No legal move: mate or stalemate.
    if (move_count == 0)
        return check_here ? mated_in(ply) : ValueDraw;
    // Nothing is stored after an abort.
    if (stopping(thread))
        return best;
    // Store the result with its bound; a quiet cut-off move feeds history and killers.
    if (best <= old_alpha)
        trans_table.save(board.board_key, score_to_stored(best, ply), BoundUpper, depth, MoveNone);
    else if (best >= beta) {
        Move m = here.pv[ply];
        record_cutoff(board, here, m, searched, move_count, depth);
        trans_table.save(board.board_key, score_to_stored(best, ply), BoundLower, depth, m);
    } else
        trans_table.save(board.board_key, score_to_stored(best, ply), BoundExact, depth, here.pv[ply]);
    return best;
}

Value scout_search(Board& board, PlyState* plies, Value beta, Depth depth, int ply, bool null_allowed,
                   SearchThread& thread) {
    // Abort, captures only below one ply, bookkeeping, draws and the ply
    // limit, as in the PV search.
    if (stopping(thread))
        return 0;
    if (depth < OnePly)
        return quiescence_search(board, plies, beta - 1, beta, 0, ply, thread);
    enter_node(plies, ply, thread);
    if (is_draw(board))
        return ValueDraw;
    if (ply >= MaxSearchPly)
        return static_eval(board, thread);
    // Mate-distance pruning.
    if (mated_in(ply) >= beta)
        return beta;
    if (mate_in(ply + 1) < beta)
        return beta - 1;
    // A deep enough entry, or a mate or tablebase score beyond the window, ends the node.
    PlyState& here = plies[ply];
    Move hash_move = MoveNone;
    TransEntry entry;
    if (trans_table.lookup(board.board_key, entry)) {
        Value v = score_from_stored(entry.value, ply);
        bool usable = entry.depth >= depth || v >= std::max(beta, ValueTablebaseBound) ||
                      v < std::min(beta, -ValueTablebaseBound);
        if (usable && (((entry.bound() & BoundLower) && v >= beta) || ((entry.bound() & BoundUpper) && v < beta))) {
            here.current_move = entry.move();
            return v;
        }
        hash_move = entry.move();
    }
    // A null window: a loss settles the node below beta.
    Value tablebase_value;
    if (tablebase_settles(board, plies, ply, depth, beta - 1, beta, thread, tablebase_value))
        return tablebase_value;
    // Null move (with verification at high depth and the threat it
    // reveals), else razoring.
    Color us = board.side_to_move;
    bool check_here = in_check(board);
    Value rough = rough_eval(board);
    bool mate_threat = false;
    if (!check_here && null_allowed && board.non_pawn_sum[us] > 0 && rough >= beta - NullMoveMargin) {
        here.current_move = MoveNull;
        BoardUndo undo;
        make_null_move(board, undo);
        Value null_value = -scout_search(board, plies, 1 - beta, depth - NullMoveReduction, ply + 1, false, thread);
        unmake_null_move(board, undo);
        if (null_value >= beta) {
            if (depth < NullVerificationDepth)
                return beta;
            if (scout_search(board, plies, beta, depth - NullVerificationReduction, ply, false, thread) >= beta)
                return beta;
        } else {
            mate_threat = null_value == mated_in(ply + 2);
            here.threat_move = plies[ply + 1].current_move;
            // A reduced move that allowed this threat gets its full-depth search at the parent.
            if (depth < search_params.threat_depth && plies[ply - 1].reduction != 0 &&
                threat_connected(board, plies[ply - 1].current_move, here.threat_move))
                return beta - 1;
        }
    } else if ((depth < search_params.razor_depth && rough < beta - search_params.razor_margin) ||
               (depth < 4 && rough < beta - search_params.razor_margin_small)) {
        Value v = quiescence_search(board, plies, beta - 1, beta, 0, ply, thread);
        if (v < beta)
            return v;
    }

    // The moves, with history and futility pruning of late quiet moves
    // and late-move reductions.
    MoveSelector selector(board, false, hash_move, here.mate_killer, here.killer1, here.killer2, depth);
    Value futility_value = ValueNone;
    Bitboard dc = discovery_candidates(board, us);
    MoveLoop loop{
        board, plies, thread, ply, depth, NodeNonPv, dc, mate_threat, quiet_pruning_allowed(depth, check_here)};
    Value best = -ValueInfinite;
    Move searched[MaxMoves];
    int move_count = 0;
    Move move;
    while (best < beta && (move = selector.next_move()) != MoveNone && !stopping(thread)) {
        MoveStep step = prepare_move(loop, move, check_here && selector.move_count() == 1);
        searched[move_count++] = move;

        if (history_prunes(loop, step, move_count))
            continue;
        if (futility_candidate(loop, step) && depth < FutilityMaxDepth && rough < beta) {
            if (futility_value == ValueNone)
                futility_value =
                    static_eval(board, thread) +
                    (depth < 4 ? search_params.futility_margin_1 : search_params.futility_margin_2 + 32 * (depth - 4));
            if (futility_value < beta) {
                best = std::max(best, futility_value);
                continue;
            }
        }

        Value value = search_move(loop, step, move_count, beta - 1, beta);
        if (value > best) {
            best = value;
            if (value >= beta)
                copy_pv_up(plies, ply);
            if (value == mate_in(ply + 1))
                here.mate_killer = move;
        }
        // Split as in the PV search, with beta as both bounds.
        if (may_split(thread, best, beta, depth) &&
            split(board, plies, ply, &beta, &beta, &best, depth, move_count, selector, dc, thread, false))
            break;
    }

    // Mate or stalemate; nothing is stored after an abort; else the result
    // is stored with its bound.
    if (move_count == 0)
        return check_here ? mated_in(ply) : ValueDraw;
    if (stopping(thread))
        return best;
    if (best >= beta) {
        Move m = here.pv[ply];
        record_cutoff(board, here, m, searched, move_count, depth);
        trans_table.save(board.board_key, score_to_stored(best, ply), BoundLower, depth, m);
    } else
        trans_table.save(board.board_key, score_to_stored(best, ply), BoundUpper, depth, MoveNone);
    return best;
}
