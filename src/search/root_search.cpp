/*
 * Runs one iteration over the root moves: each is made on the board, searched from ply 1 and taken
 * back, and its score, node counts and line go into its list record. Moves inside the MultiPV
 * window get a full window; later ones must first beat the current bar in a null-window scout. The
 * line of the latest improvement is built at ply 0 from what the search left at ply 1.
 */
#include "search/root_search.h"

#include <algorithm>

#include "search/move_loop.h"
#include "search/report.h"
#include "search/search.h"
#include "search/search_log.h"
#include "search/search_state.h"
#include "search/time_control.h"

namespace {

// With 50 in the previous iteration, a new best of 31 clears the score-dropped flag and 30 does
// not.
constexpr Value ScoreRecoveryMargin = 20;

// The root line becomes move followed by the line found at ply 1.
void set_root_line(PlyState* plies, Move move) {
    // Must be stored first: copy_pv_up takes the line's first move from here.
    plies[0].current_move = move;
    copy_pv_up(plies, 0);
}

} // namespace

Value search_root(SearchThread& thread, RootList& list, int iteration) {
    Board& board = thread.board;
    PlyState* plies = thread.plies;
    SearchState& s = search_state;
    const bool main = is_main(thread);
    Value best = -ValueInfinite;
    Bitboard dc = discovery_candidates(board, board.side_to_move);
    if (list.count == 0 || search_aborted())
        return best;
    // Extensions as at a PV node, without the single-reply and mate-threat terms.
    MoveLoop loop{board, plies, thread, 0, OnePly * iteration, NodePv, dc, false};
    for (int i = 0; i < list.count; i++) {
        if (main) {
            s.root_fail_high.store(false, std::memory_order_relaxed);
            s.root_move_ordinal.store(i + 1, std::memory_order_relaxed);
        }
        // The effort of a move is the thread's own nodes on it: the others
        // search other moves meanwhile.
        uint64_t before = thread.nodes.load(std::memory_order_relaxed);
        Move move = list.moves[i].move;
        if (main)
            report_current_move(move, i + 1);
        Depth new_depth = prepare_move(loop, move, false).new_depth;

        BoardUndo undo;
        make_move(board, move, undo, dc);
        Value value;
        if (i < s.multi_pv) {
            value = -pv_search(board, plies, -ValueInfinite, ValueInfinite, new_depth, 1, thread);
            if (main) {
                bool dropped = value <= s.iteration_score[iteration - 1] - ScoreDropMargin;
                s.score_dropped.store(dropped, std::memory_order_relaxed);
                if (dropped)
                    s.finish_on_ponderhit.store(false, std::memory_order_relaxed);
            }
        } else {
            // With best at 30 the child's beta is -30: a reply score of -31 or less means this
            // move beats 30.
            value = -scout_search(board, plies, -best, new_depth, 1, true, thread);
            if (value > best) {
                if (main)
                    s.root_fail_high.store(true, std::memory_order_relaxed);
                value = -pv_search(board, plies, -ValueInfinite, -best, new_depth, 1, thread);
            }
        }
        // Taken back before the stop test, so an aborted search also leaves the root position on
        // the board.
        unmake_move(board, move, undo);
        // An interrupted move's result means nothing.
        if (stopping(thread))
            return best;

        RootCandidate& r = list.moves[i];
        uint64_t spent = thread.nodes.load(std::memory_order_relaxed) - before;
        r.total_nodes += spent;
        r.iteration_nodes = spent;
        if (value > best || i < s.multi_pv) {
            r.score = value;
            set_root_line(plies, move);
            copy_line(r.pv, plies[0].pv, PvCapacity);
            if (s.multi_pv == 1) {
                best = value;
                if (!main)
                    continue;
                if (i > 0)
                    s.best_move_switches[iteration]++;
                report_pv_line(board, iteration, r, value, plies[0].pv);
                log_line(board, elapsed_ms(), iteration, total_nodes(), value, plies[0].pv);
                if (value > s.iteration_score[iteration - 1] - ScoreRecoveryMargin)
                    s.score_dropped.store(false, std::memory_order_relaxed);
            } else {
                // Reorders records 0 to i alone, so moves still to be searched keep their places;
                // r may refer to another move afterwards.
                rank_by_score(list, i);
                if (main)
                    report_multi_pv_lines(board, list, i, iteration);
                // Later moves must beat the last place in the window: with multi_pv 3 that is
                // index 0 after the first move, index 2 from the third on.
                best = list.moves[std::min(s.multi_pv - 1, i)].score;
                copy_line(plies[0].pv, list.moves[0].pv, PvCapacity);
            }
        } else
            r.score = RootScoreUnknown;
    }
    return best;
}

void clear_root_plies(PlyState* plies) {
    plies[0].pv[0] = MoveNone;
    plies[0].pv[1] = MoveNone;
    // enter_node clears killers two plies below its own, and the search enters at ply 1, so those
    // up to ply 2 would otherwise stay from earlier searches.
    for (int p = 0; p <= 2; p++) {
        plies[p].current_move = MoveNone;
        plies[p].killer1 = plies[p].killer2 = plies[p].mate_killer = MoveNone;
        plies[p].threat_move = MoveNone;
        plies[p].reduction = 0;
    }
}
