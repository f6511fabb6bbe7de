#include "search/report/report.h"

#include <algorithm>
#include <mutex>

#include "board/movegen.h"
#include "board/notation.h"
#include "board/rules.h"
#include "search/parallel/split.h"
#include "search/report/wdl.h"
#include "search/search_state.h"
#include "search/tablebase_root.h"
#include "search/time_control.h"
#include "search/tt.h"
#include "support/output.h"

namespace {

constexpr int MaxPrintedMoves = 100;
// "info currmove" lines start once a search has run this long (ms).
constexpr int CurrmoveDelay = 1000;

// What the lines of this search show, and whether one with a score is out.
bool wdl_shown = false;
bool current_line_enabled = false;
bool scored_line_written = false;
int root_fifty_move_count = 0;

// The deepest ply any thread reached in this iteration.
int selective_depth() {
    int deepest = 0;
    int n = active_threads.load(std::memory_order_relaxed);
    for (int i = 0; i < n; i++)
        deepest = std::max(deepest, search_threads[i].seldepth.load(std::memory_order_relaxed));
    return deepest;
}

std::string search_figures() {
    return " time " + std::to_string(elapsed_ms()) + " nodes " + std::to_string(total_nodes()) + " nps " +
           std::to_string(nodes_per_second()) + tbhits_field();
}

std::string figures_line(int elapsed) {
    return "info nodes " + std::to_string(total_nodes()) + " nps " + std::to_string(nodes_per_second()) + " time " +
           std::to_string(elapsed) + " hashfull " + std::to_string(trans_table.fill_permille()) + tbhits_field();
}

// The score field of a root move's line. Where the tables ranked the root, a
// move they prove drawn is a draw for certain, whatever the fitted curves
// would make of its score.
std::string root_score_field(const Board& root, const RootCandidate& r, Value searched) {
    const Value v = reported_score(r, searched);
    if (wdl_shown && root_ranked_by_tablebases() && !is_decisive_score(v))
        return "score " + score_text(v) + " " + wdl_text({0, 1000, 0});
    return score_field(v, root, wdl_shown);
}

} // namespace

void begin_report(bool show_wdl, bool show_current_line) {
    wdl_shown = show_wdl;
    current_line_enabled = show_current_line;
    scored_line_written = false;
}

void report_root_fifty_move_count(int plies) { root_fifty_move_count = plies; }

void report_iteration(int iteration) {
    for (SearchThread& t : search_threads)
        t.seldepth.store(0, std::memory_order_relaxed);
    write_line("info depth " + std::to_string(iteration));
}

void report_current_move(Move move, int number) {
    if (elapsed_ms() >= CurrmoveDelay)
        write_line("info currmove " + move_text(move) + " currmovenumber " + std::to_string(number));
}

void report_pv_line(const Board& root, int iteration, const RootCandidate& r, Value searched, const Move* pv) {
    scored_line_written = true;
    write_line("info depth " + std::to_string(iteration) + " seldepth " + std::to_string(selective_depth()) + " " +
               root_score_field(root, r, searched) + search_figures() + " pv " +
               line_text(root, root_fifty_move_count, pv));
}

void report_multi_pv_lines(const Board& root, const RootList& list, int searched_last, int iteration) {
    scored_line_written = true;
    int shown = std::min(search_state.multi_pv, list.count);
    for (int k = 0; k < shown; k++) {
        const RootCandidate& r = list.moves[k];
        int depth = k <= searched_last ? iteration : iteration - 1;
        write_line("info multipv " + std::to_string(k + 1) + " " + root_score_field(root, r, r.score) + " depth " +
                   std::to_string(depth) + " seldepth " + std::to_string(selective_depth()) + search_figures() +
                   " pv " + line_text(root, root_fifty_move_count, r.pv));
    }
}

void report_score_if_none(const Board& root, const RootList& list, int finished_iteration, const Move* pv) {
    if (scored_line_written)
        return;
    if (list.count == 0)
        write_line(no_move_score_line(root, wdl_shown));
    else
        report_pv_line(root, finished_iteration, list.moves[0], list.moves[0].score, pv);
}

void report_progress(int elapsed) {
    {
        std::lock_guard<std::recursive_mutex> lock(output_mutex());
        write_line(figures_line(elapsed));
    }
    // Thread 0 shows its current line first, then hands the turn on.
    if (current_line_enabled)
        search_threads[0].line_report_due.store(true, std::memory_order_relaxed);
}

void report_final_figures() { write_line(figures_line(elapsed_ms())); }

void emit_current_line(const PlyState* plies, int ply, SearchThread& thread) {
    if (!thread_is_idle(thread.index)) {
        std::string text = "info currline " + std::to_string(thread.index + 1);
        for (int p = 0; p < ply; p++)
            text += " " + move_text(plies[p].current_move);
        std::lock_guard<std::recursive_mutex> lock(output_mutex());
        write_line(text);
    }
    thread.line_report_due.store(false, std::memory_order_relaxed);
    int next = thread.index + 1;
    if (next < active_threads.load(std::memory_order_relaxed))
        search_threads[next].line_report_due.store(true, std::memory_order_relaxed);
}

// Both the fifty-move rule and a repetition are tested as the rules have
// them, not with the search's own clock and stricter repetition bound: a GUI
// takes any move past a draw by the rules for a fault.
std::string line_text(const Board& root, int fifty_move_count, const Move* pv) {
    Board b = root;
    int fifty_move_clock = fifty_move_count;
    std::string text;
    for (int i = 0; i < MaxPrintedMoves && pv[i] != MoveNone; i++) {
        text += move_text(pv[i]) + " ";
        BoardUndo undo;
        make_move_simple(b, pv[i], undo);
        fifty_move_clock = fifty_move_count_after(b, pv[i], fifty_move_clock);
        if (fifty_moves_played(fifty_move_clock) || occurrences_since_zeroing(b) > 0)
            break;
    }
    return text;
}

std::string no_move_score_line(const Board& board, bool with_wdl) {
    // A "searchmoves" list that names no legal move: the position has a
    // value, but nothing was searched.
    MoveEntry legal[MaxMoves];
    if (generate_legal(board, legal) > 0)
        return "info depth 0 " + score_field(0, board, with_wdl);
    // Mated or stalemated: the result is on the board, not an estimate.
    if (board.checking_pieces)
        return with_wdl ? "info depth 0 score mate 0 wdl 0 0 1000" : "info depth 0 score mate 0";
    return with_wdl ? "info depth 0 score cp 0 wdl 0 1000 0" : "info depth 0 score cp 0";
}

std::string score_field(Value v, const Board& board, bool with_wdl) {
    std::string text = "score " + score_text(v);
    return with_wdl ? text + " " + wdl_text(score_wdl(v, board)) : text;
}

std::string score_text(Value v) {
    if (!is_mate_score(v))
        return "cp " + std::to_string(centipawns(v));
    if (v > 0)
        return "mate " + std::to_string((ValueInfinite - v) / 2);
    return "mate " + std::to_string(-((ValueMate + v) / 2));
}
