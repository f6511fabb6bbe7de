#include "search/driver.h"

#include <algorithm>
#include <set>

#include "board/notation.h"
#include "board/rules.h"
#include "eval/weights.h"
#include "search/history.h"
#include "search/move_loop.h"
#include "search/requests.h"
#include "search/search.h"
#include "search/search_log.h"
#include "search/search_state.h"
#include "search/search_thread.h"
#include "search/split.h"
#include "search/tablebases.h"
#include "search/threads.h"
#include "search/time_control.h"
#include "search/tt.h"
#include "search/wdl.h"
#include "support/clock.h"
#include "support/output.h"

RootList& root_list = search_threads[0].root_moves;

namespace {

constexpr int MaxPrintedMoves = 100;
constexpr int CurrmoveDelay = 1000;
constexpr Value ScoreRecoveryMargin = 20;

// The moves of a line from the root, followed by blanks. The line ends at
// the first position that the fifty-move rule or a repetition draws: the
// search scored it as a draw, and a GUI takes any move past it for a fault.
// Both are tested as the rules have them, the fifty moves counted on from
// the root board's clock, not with the search's stricter repetition bound.
std::string line_text(const Board& root, const Move* pv) {
    Board b = root;
    int fifty_move_clock = root.halfmove_clock;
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

// Whether this search has written an "info" line with a score yet: every
// "bestmove" follows at least one, which GUIs read the score from.
bool scored_line_written = false;

// "UCI_ShowWDL" for this search.
bool wdl_shown = false;

// The deepest ply any thread reached in this iteration.
int selective_depth() {
    int deepest = 0;
    int n = active_threads.load(std::memory_order_relaxed);
    for (int i = 0; i < n; i++)
        deepest = std::max(deepest, search_threads[i].seldepth.load(std::memory_order_relaxed));
    return deepest;
}

// Between iterations no thread searches, so the maxima start again from 0.
void reset_selective_depths() {
    for (SearchThread& t : search_threads)
        t.seldepth.store(0, std::memory_order_relaxed);
}

std::string search_figures() {
    return " time " + std::to_string(elapsed_ms()) + " nodes " + std::to_string(total_nodes()) + " nps " +
           std::to_string(nodes_per_second()) + tbhits_field();
}

// Whether the tables ranked this search's root moves.
bool root_in_tablebases = false;

// Where the tables cover the root, they rank its moves, and the search keeps
// only the best-ranked ones (of those "searchmoves" lists), so that it never
// spoils the result; with MultiPV every move stays, the best-ranked first.
void rank_root_by_tablebases(SearchThread& thread, int fifty_move_clock) {
    const Board& b = thread.board;
    root_in_tablebases = false;
    if (root_list.count == 0 || !tablebases_cover(b, tablebase_probe.piece_limit))
        return;
    Move moves[RootListCapacity];
    int ranks[RootListCapacity];
    for (int i = 0; i < root_list.count; i++)
        moves[i] = root_list.moves[i].move;
    const TablebaseRootQuery query{fifty_move_clock, some_position_repeated_since_zeroing(b),
                                   tablebase_probe.fifty_move_rule};
    if (!rank_root_moves(b, query, moves, root_list.count, ranks))
        return;
    root_in_tablebases = true;
    count_tablebase_hits(thread, root_list.count);
    for (int i = 0; i < root_list.count; i++)
        root_list.moves[i].tablebase_rank = ranks[i];
    rank_root_list(root_list);
    if (search_state.multi_pv == 1)
        while (root_list.moves[root_list.count - 1].tablebase_rank < root_list.moves[0].tablebase_rank)
            root_list.count--;
}

// Where the tables ranked the root, a score that is neither a mate nor a
// result of the tables' own band gives way to what the tables know.
Value reported_score(const RootCandidate& r, Value searched) {
    if (!root_in_tablebases || is_mate_score(searched))
        return searched;
    const Value known = tablebase_rank_score(r.tablebase_rank, tablebase_probe.fifty_move_rule);
    const bool same_result = is_tablebase_score(known) && is_tablebase_score(searched) && (known > 0) == (searched > 0);
    return same_result ? searched : known;
}

// The score field of a root move's line. Where the tables ranked the root, a
// move they prove drawn is a draw for certain, whatever the fitted curves
// would make of its score.
std::string root_score_field(const Board& root, const RootCandidate& r, Value searched) {
    const Value v = reported_score(r, searched);
    if (wdl_shown && root_in_tablebases && !is_decisive_score(v))
        return "score " + score_text(v) + " " + wdl_text({0, 1000, 0});
    return score_field(v, root, wdl_shown);
}

void write_pv_line(const Board& root, int iteration, const RootCandidate& r, Value searched, const Move* pv) {
    scored_line_written = true;
    write_line("info depth " + std::to_string(iteration) + " seldepth " + std::to_string(selective_depth()) + " " +
               root_score_field(root, r, searched) + search_figures() + " pv " + line_text(root, pv));
}

void write_multi_pv_lines(const Board& root, int searched_last, int iteration) {
    scored_line_written = true;
    int shown = std::min(search_state.multi_pv, root_list.count);
    for (int k = 0; k < shown; k++) {
        const RootCandidate& r = root_list.moves[k];
        int depth = k <= searched_last ? iteration : iteration - 1;
        write_line("info multipv " + std::to_string(k + 1) + " " + root_score_field(root, r, r.score) + " depth " +
                   std::to_string(depth) + " seldepth " + std::to_string(selective_depth()) + search_figures() +
                   " pv " + line_text(root, r.pv));
    }
}

// The root line becomes move followed by the line found at ply 1.
void set_root_line(PlyState* plies, Move move) {
    plies[0].current_move = move;
    copy_pv_up(plies, 0);
}

// The nodes a thread's root search counts as the effort spent on a root
// move: those of every thread where they all search below the main thread's
// root (split points), else the thread's own.
uint64_t root_effort(const SearchThread& thread) {
    return search_params.split_points ? total_nodes() : thread.nodes.load(std::memory_order_relaxed);
}

// One iteration over all root moves of the thread's list at the given depth
// in plies. The main thread reports what it finds and keeps the time
// control's flags; a helper only ranks its own list.
Value search_root(SearchThread& thread, RootList& list, int iteration) {
    Board& board = thread.board;
    PlyState* plies = thread.plies;
    SearchState& s = search_state;
    const bool main = !thread.helper;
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
        uint64_t before = root_effort(thread);
        Move move = list.moves[i].move;
        if (main && elapsed_ms() >= CurrmoveDelay)
            write_line("info currmove " + move_text(move) + " currmovenumber " + std::to_string(i + 1));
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
            value = -scout_search(board, plies, -best, new_depth, 1, true, thread);
            if (value > best) {
                if (main)
                    s.root_fail_high.store(true, std::memory_order_relaxed);
                value = -pv_search(board, plies, -ValueInfinite, -best, new_depth, 1, thread);
            }
        }
        unmake_move(board, move, undo);
        // An interrupted move's result means nothing.
        if (search_aborted() || must_stop_thread(thread))
            return best;

        RootCandidate& r = list.moves[i];
        uint64_t spent = root_effort(thread) - before;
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
                write_pv_line(board, iteration, r, value, plies[0].pv);
                log_line(board, elapsed_ms(), iteration, total_nodes(), value, plies[0].pv);
                if (value > s.iteration_score[iteration - 1] - ScoreRecoveryMargin)
                    s.score_dropped.store(false, std::memory_order_relaxed);
            } else {
                rank_by_score(list, i);
                if (main)
                    write_multi_pv_lines(board, i, iteration);
                best = list.moves[std::min(s.multi_pv - 1, i)].score;
                copy_line(plies[0].pv, list.moves[0].pv, PvCapacity);
            }
        } else
            r.score = RootScoreUnknown;
    }
    return best;
}

// The score proves a mate for the side to move in at most the given number
// of moves ("go mate").
bool mates_within(Value v, int moves) { return is_mate_score(v) && v > 0 && (ValueInfinite - v) / 2 <= moves; }

// Clears the root line and the per-ply fields the first plies read.
void clear_root_plies(PlyState* plies) {
    plies[0].pv[0] = MoveNone;
    plies[0].pv[1] = MoveNone;
    for (int p = 0; p <= 2; p++) {
        plies[p].current_move = MoveNone;
        plies[p].killer1 = plies[p].killer2 = plies[p].mate_killer = MoveNone;
        plies[p].threat_move = MoveNone;
        plies[p].reduction = 0;
    }
}

// The iteration a helper of the shared-table search works on while it
// deepens its n-th: odd-numbered helpers one ply ahead, so that half of
// them search the iteration the main thread comes to next, and the main
// thread finds much of it in the table.
int helper_iteration(const SearchThread& helper, int n) { return std::min(n + (helper.index & 1), MaxIterations); }

// The job of a helper in the shared-table search: iterative deepening of its
// own over the root, beside the main thread and on the same table, until the
// main thread tells it to stop. It writes nothing and reads no clock.
void search_beside_main(SearchThread& helper) {
    clear_root_plies(helper.plies);
    helper.history->clear();
    for (int n = 2, last = 0; n <= MaxIterations; n++) {
        const int iteration = helper_iteration(helper, n);
        if (iteration == last)
            continue;
        last = iteration;
        if (helper.root_moves.count > 1)
            rank_root_list(helper.root_moves);
        search_root(helper, helper.root_moves, iteration);
        if (search_aborted() || must_stop_thread(helper))
            return;
    }
    // Every iteration done: the helper waits for the end of the search.
    while (!search_aborted() && !must_stop_thread(helper))
        spin_pause();
}

// The other threads join the search of the root list just built: at split
// nodes, or each with a copy of the root and its moves (shared table).
void start_parallel_search(const SearchThread& main) {
    const int count = active_threads.load(std::memory_order_relaxed);
    if (count <= 1)
        return;
    if (search_params.split_points) {
        idle_loops_end = false;
        wake_threads(help_at_split_nodes);
        return;
    }
    for (int t = 1; t < count; t++) {
        SearchThread& helper = search_threads[t];
        helper.helper = true;
        helper.history = &helper.own_history;
        helper.stop = false;
        helper.board = main.board;
        helper.root_moves.count = main.root_moves.count;
        std::copy(main.root_moves.moves, main.root_moves.moves + main.root_moves.count, helper.root_moves.moves);
    }
    wake_threads(search_beside_main);
}

// The main thread's search is over: the other threads are told to stop
// (wait_for_workers then waits until none searches any more).
void stop_parallel_search() {
    idle_loops_end = true;
    for (int t = 1; t < active_threads.load(std::memory_order_relaxed); t++)
        if (search_threads[t].helper)
            search_threads[t].stop = true;
}

// Iterative deepening; returns SearchQuit when "quit" ended a wait.
SearchOutcome iterate(const Board& board, const SearchLimits& limits) {
    SearchThread& thread = search_threads[0];
    SearchState& s = search_state;
    PlyState* plies = thread.plies;
    // A private copy of the position, an empty history (before the root
    // list: its quiescence searches order evasions by history, and nothing
    // learnt in one search is to carry into the next), the ranked root moves
    // and a fresh generation in the table.
    thread.board = board;
    s.iteration.store(1, std::memory_order_relaxed);
    history_table.clear();
    clear_root_plies(plies);
    scored_line_written = false;
    build_root_list(root_list, thread, limits.search_moves, limits.restrict_moves);
    rank_root_by_tablebases(thread,
                            limits.fifty_move_clock < 0 ? thread.board.halfmove_clock : limits.fifty_move_clock);
    trans_table.begin_search();
    clear_root_plies(plies);
    s.iteration_score[0] = 0;
    s.iteration_score[1] = root_list.count ? root_list.moves[0].score : -ValueInfinite;
    s.obvious_move = obvious_move_candidate(root_list);
    start_parallel_search(thread);

    // Deepen until a limit, an abort or the iteration cap ends the loop. A
    // root without legal moves has nothing to deepen: it ends at once and
    // reports only its score below.
    bool ended_by_itself = root_list.count == 0;
    while (!ended_by_itself && !search_aborted()) {
        if (root_list.count > 1)
            rank_root_list(root_list);
        int n = s.iteration.load(std::memory_order_relaxed) + 1;
        s.iteration.store(n, std::memory_order_relaxed);
        s.best_move_switches[n] = 0;
        reset_selective_depths();
        if (n <= 5)
            time_control.time_bonus = 0;
        write_line("info depth " + std::to_string(n));
        Value value = search_root(thread, root_list, n);
        s.iteration_score[n] = value;
        if (plies[0].pv[0] != s.obvious_move)
            s.obvious_move = MoveNone;
        s.score_dropped.store(false, std::memory_order_relaxed);
        if (!s.unbounded_search.load(std::memory_order_relaxed) &&
            iteration_should_stop(value, root_list.count, plies[0].pv[0],
                                  root_list.count ? root_list.moves[0].total_nodes : 0, root_effort(thread),
                                  elapsed_ms())) {
            if (!s.ponder_mode.load(std::memory_order_relaxed)) {
                ended_by_itself = true;
                break;
            }
            s.finish_on_ponderhit.store(true, std::memory_order_relaxed);
        }
        trans_table.seed_pv(thread.board, plies[0].pv);
        const Value top = s.multi_pv == 1 ? value : root_list.moves[0].score;
        if ((time_control.depth_limit != 0 && n >= time_control.depth_limit) || n >= MaxIterations ||
            (limits.mate != 0 && mates_within(top, limits.mate))) {
            ended_by_itself = true;
            break;
        }
    }
    if (search_aborted())
        ended_by_itself = false;

    // The other threads stop. The answer does not wait for them (a thread
    // the system has not run for a while would make it late), unless it
    // waits for "ponderhit" or "stop" anyway.
    stop_parallel_search();
    // The final ranking. A search stopped before its first root move
    // finished still answers with the best-ranked legal move, never "(none)".
    rank_root_list(root_list);
    if (plies[0].pv[0] == MoveNone && root_list.count > 0)
        copy_line(plies[0].pv, root_list.moves[0].pv, PvCapacity);

    // A search stopped before its first line, or a root without moves, still
    // reports a score: the ranked first move's from the last finished
    // iteration (the root list's quiescence scores count as the first), or
    // the mate or stalemate on the board.
    if (!scored_line_written) {
        if (root_list.count == 0)
            write_line(no_move_score_line(thread.board, wdl_shown));
        else {
            int finished = std::max(1, s.iteration.load(std::memory_order_relaxed) - 1);
            write_pv_line(thread.board, finished, root_list.moves[0], root_list.moves[0].score, plies[0].pv);
        }
    }

    // A ponder search waits for "ponderhit" or "stop", which may have come
    // already; so does an "infinite" search that ended by itself, for "stop".
    if (s.ponder_mode.load(std::memory_order_relaxed) || (limits.wait_for_stop && ended_by_itself))
        wait_for_workers();
    if (s.ponder_mode.load(std::memory_order_relaxed)) {
        if (wait_for_release(true) == WaitQuit)
            return SearchQuit;
    } else {
        if (limits.wait_for_stop && ended_by_itself && wait_for_release(false) == WaitQuit)
            return SearchQuit;
        write_line("info nodes " + std::to_string(total_nodes()) + " nps " + std::to_string(nodes_per_second()) +
                   " time " + std::to_string(elapsed_ms()) + " hashfull " +
                   std::to_string(trans_table.fill_permille()) + tbhits_field());
    }
    // The answer, with the move to ponder on when the line has one.
    std::string answer = "bestmove " + move_text(plies[0].pv[0]);
    if (plies[0].pv[0] != MoveNone && plies[0].pv[1] != MoveNone)
        answer += " ponder " + move_text(plies[0].pv[1]);
    write_answer(answer);
    // No thread searches any more once the answer is out.
    wait_for_workers();
    log_footer(thread.board, plies[0].pv[0], plies[0].pv[1]);
    return quit_was_requested() ? SearchQuit : SearchDone;
}

// A "Hash" the system cannot give leaves the table as it was, and says so
// once for each size refused in a row.
void resize_table(int megabytes) {
    static int refused = 0;
    if (trans_table.resize(megabytes)) {
        refused = 0;
        return;
    }
    if (megabytes != refused)
        write_line("info string Hash " + std::to_string(megabytes) +
                   " MB is more memory than the system can give; keeping the table of " +
                   std::to_string(trans_table.megabytes()) + " MB");
    refused = megabytes;
}

// The settings every search takes afresh, before its log header.
void apply_search_settings(const Board& board, const SearchSettings& settings) {
    resize_table(settings.hash_mb);
    trans_table.set_clear_threads(settings.threads);
    if (settings.clear_hash)
        trans_table.clear();
    search_state.ponder_enabled = settings.ponder;
    search_state.multi_pv = settings.multi_pv;
    search_params = settings.params;
    chess960_mode.store(settings.chess960, std::memory_order_relaxed);
    current_line_enabled = settings.show_current_line;
    wdl_shown = settings.show_wdl;
    if (settings.use_search_log) {
        log_open(settings.search_log_filename);
        // A log asked for and not written is said once per name, as the book is.
        static std::set<std::string> names_reported;
        if (!log_is_open() && names_reported.insert(settings.search_log_filename).second)
            write_info_string("no search log: " + settings.search_log_filename +
                              " cannot be written, searching without it");
    }
    init_eval_weights(settings.eval, board.side_to_move);
    apply_tablebase_settings(settings.tablebases);
    // "Threads" last: a changed count gets evaluation caches for every thread.
    if (settings.threads != active_threads.load()) {
        active_threads = settings.threads;
        prepare_thread_caches(settings.threads);
    }
}

} // namespace

std::string no_move_score_line(const Board& board, bool with_wdl) {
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

SearchOutcome run_search(const Board& board, const SearchLimits& limits, const SearchSettings& settings) {
    SearchState& s = search_state;
    // The go command has asked the book already. The per-search state
    // starts afresh.
    search_start_time.store(clock_ms(), std::memory_order_relaxed);
    // A new salt for the threads' recent evaluations: odd multiples of a 64-bit
    // constant, distinct for 2^63 searches and never 0.
    static uint64_t searches_started = 0;
    const uint64_t search_salt = (2 * ++searches_started + 1) * 0x9E3779B97F4A7C15ull;
    s.obvious_move = MoveNone;
    for (int i = 0; i < MaxThreads; i++) {
        SearchThread& t = search_threads[i];
        t.nodes.store(0, std::memory_order_relaxed);
        t.tbhits.store(0, std::memory_order_relaxed);
        t.nodes_after_poll = 0;
        t.recent_evals_salt = search_salt;
        t.ply1_re_search.store(false, std::memory_order_relaxed);
        t.helper = false;
        t.history = &history_table;
        t.line_report_due.store(false, std::memory_order_relaxed);
    }
    s.unbounded_search.store(limits.infinite, std::memory_order_relaxed);
    s.ponder_mode.store(limits.ponder, std::memory_order_relaxed);
    s.finish_on_ponderhit.store(false, std::memory_order_relaxed);
    s.abort_flag.store(false, std::memory_order_relaxed);
    s.root_fail_high.store(false, std::memory_order_relaxed);
    s.score_dropped.store(false, std::memory_order_relaxed);
    // A stop or quit that came before the flags were reset still counts.
    apply_early_requests();
    time_control.fixed_move_time = limits.move_time;
    time_control.time_bonus = 0;
    // Options and the log header; the other threads join once the root list
    // is built (iterate).
    apply_search_settings(board, settings);
    log_header(board, limits);
    // Time.
    allot_time(limits.time, limits.increment, limits.moves_to_go, s.ponder_enabled, settings.move_overhead);
    // Depth and node limits; a negative node count would never be reached,
    // so it stops as early as a node limit can.
    time_control.depth_limit = limits.depth;
    time_control.node_limit = limits.nodes < 0 ? 1 : limits.nodes;
    s.node_limit.store(uint64_t(time_control.node_limit), std::memory_order_relaxed);
    time_control.poll_interval = DefaultPollInterval;
    if (limits.depth != 0)
        s.unbounded_search.store(true, std::memory_order_relaxed);
    if (time_control.node_limit != 0)
        s.unbounded_search.store(true, std::memory_order_relaxed);
    // A mate search without a clock runs until it finds the mate or another
    // limit ends it.
    if (limits.mate != 0 && !limits.clock_given)
        s.unbounded_search.store(true, std::memory_order_relaxed);
    // A short time limit is checked more often, so that a slow processor
    // keeps a small clock too.
    bool tight_clock =
        !s.unbounded_search.load(std::memory_order_relaxed) && time_control.time_hard_limit < TightTimeLimit;
    bool tight_move_time = limits.move_time != 0 && limits.move_time < TightTimeLimit;
    if (tight_clock || tight_move_time)
        time_control.poll_interval = std::min(time_control.poll_interval, TightPollInterval);
    plan_first_poll();
    // The search.
    SearchOutcome outcome = iterate(board, limits);
    // The log is closed after every search, so each one appends its own record.
    log_close();
    // After "quit" the caller ends the process (SearchQuit).
    return outcome;
}
