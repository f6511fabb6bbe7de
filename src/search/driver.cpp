#include "search/driver.h"

#include <algorithm>

#include "board/notation.h"
#include "search/history.h"
#include "search/move_loop.h"
#include "search/parallel/search_thread.h"
#include "search/parallel/split.h"
#include "search/parallel/thread_pool.h"
#include "search/report/report.h"
#include "search/report/search_log.h"
#include "search/requests.h"
#include "search/search.h"
#include "search/search_state.h"
#include "search/strength/weaker_player.h"
#include "search/tablebase_root.h"
#include "search/time_control.h"
#include "search/tt.h"
#include "support/clock.h"

RootList root_list;

namespace {

constexpr Value ScoreRecoveryMargin = 20;

// The root line becomes move followed by the line found at ply 1.
void set_root_line(PlyState* plies, Move move) {
    plies[0].current_move = move;
    copy_pv_up(plies, 0);
}

// One iteration over all root moves at the given depth in plies, on the
// main thread; the other threads help below the root, at split nodes.
Value search_root(SearchThread& thread, int iteration) {
    Board& board = thread.board;
    PlyState* plies = thread.plies;
    SearchState& s = search_state;
    RootList& list = root_list;
    Value best = -ValueInfinite;
    Bitboard dc = discovery_candidates(board, board.side_to_move);
    if (list.count == 0 || search_aborted())
        return best;
    // Extensions as at a PV node, without the single-reply and mate-threat terms.
    MoveLoop loop{board, plies, thread, 0, OnePly * iteration, NodePv, dc, false, false};
    for (int i = 0; i < list.count; i++) {
        s.root_fail_high.store(false, std::memory_order_relaxed);
        s.root_move_ordinal.store(i + 1, std::memory_order_relaxed);
        uint64_t before = total_nodes();
        Move move = list.moves[i].move;
        report_current_move(move, i + 1);
        Depth new_depth = prepare_move(loop, move, false).new_depth;

        BoardUndo undo;
        make_move(board, move, undo, dc);
        Value value;
        if (i < s.multi_pv) {
            value = -pv_search(board, plies, -ValueInfinite, ValueInfinite, new_depth, 1, thread);
            bool dropped = value <= s.iteration_score[iteration - 1] - ScoreDropMargin;
            s.score_dropped.store(dropped, std::memory_order_relaxed);
            if (dropped)
                s.finish_on_ponderhit.store(false, std::memory_order_relaxed);
        } else {
            value = -scout_search(board, plies, -best, new_depth, 1, true, thread);
            if (value > best) {
                s.root_fail_high.store(true, std::memory_order_relaxed);
                value = -pv_search(board, plies, -ValueInfinite, -best, new_depth, 1, thread);
            }
        }
        unmake_move(board, move, undo);
        // An interrupted move's result means nothing.
        if (stopping(thread))
            return best;

        RootCandidate& r = list.moves[i];
        uint64_t spent = total_nodes() - before;
        r.total_nodes += spent;
        r.iteration_nodes = spent;
        if (value > best || i < s.multi_pv) {
            r.score = value;
            set_root_line(plies, move);
            copy_line(r.pv, plies[0].pv, PvCapacity);
            if (s.multi_pv == 1) {
                best = value;
                if (i > 0)
                    s.best_move_switches[iteration]++;
                report_pv_line(board, iteration, r, value, plies[0].pv);
                log_line(board, elapsed_ms(), iteration, total_nodes(), value, plies[0].pv);
                if (value > s.iteration_score[iteration - 1] - ScoreRecoveryMargin)
                    s.score_dropped.store(false, std::memory_order_relaxed);
            } else {
                rank_by_score(list, i);
                report_multi_pv_lines(board, list, i, iteration);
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

// The other threads join the search of the root list just built, waiting
// for split nodes to help at.
void start_parallel_search() {
    if (active_threads.load(std::memory_order_relaxed) <= 1)
        return;
    idle_loops_end = false;
    wake_threads();
}

// The main thread's search is over: the other threads leave their idle loops
// (wait_for_workers then waits until none searches any more).
void stop_parallel_search() { idle_loops_end = true; }

// A level searches on one thread (so that its node budget buys the same
// search on every machine), without tablebases (a level converts endgames by
// its own search, as a player of its rating would), and with at least its
// candidates as MultiPV lines.
SearchSettings settings_at_level(SearchSettings settings, const StrengthLevel& level) {
    settings.threads = 1;
    settings.multi_pv = std::max(settings.multi_pv, level.candidates);
    settings.tablebases.probe_limit = 0;
    return settings;
}

// A level's answer: the move it chooses becomes the root line, a timed move
// takes a person's time (never beyond the time planned for it), and the line
// of the move played is the last one shown before "bestmove".
void play_at_level(const Board& root, const SearchLimits& limits, const StrengthLevel& level, PlyState* plies) {
    if (root_list.count == 0)
        return;
    const RootCandidate& played = root_list.moves[choose_candidate(root_list, level)];
    copy_line(plies[0].pv, played.pv, PvCapacity);
    const SearchState& s = search_state;
    // An obvious move: every other one scored far below it at a first look,
    // and the search never found better.
    const int drawn = level_think_time(time_control.time_target, played.move == s.obvious_move);
    int pause = 0;
    if (limits.move_time != 0)
        pause = limits.move_time;
    else if (!s.unbounded_search.load(std::memory_order_relaxed))
        pause = drawn;
    const int left = pause - elapsed_ms();
    if (root_list.count > 1 && left > 0 && !s.stop_requested.load() && !s.quit_requested.load())
        wait_for_stop_within(left);
    const int iteration = s.iteration.load(std::memory_order_relaxed);
    report_pv_line(root, std::max(1, search_aborted() ? iteration - 1 : iteration), played, played.score, plies[0].pv);
}

// Iterative deepening; returns Next::Quit when "quit" ended a wait.
Next iterate(const Board& board, const SearchLimits& limits, const StrengthLevel& level) {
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
    build_root_list(root_list, thread, limits.search_moves, limits.restrict_moves);
    const int fifty_move_count = limits.fifty_move_clock < 0 ? thread.board.halfmove_clock : limits.fifty_move_clock;
    rank_root_by_tablebases(thread, root_list, fifty_move_count);
    report_root_fifty_move_count(fifty_move_count);
    trans_table.begin_search();
    clear_root_plies(plies);
    s.iteration_score[0] = 0;
    s.iteration_score[1] = root_list.count ? root_list.moves[0].score : -ValueInfinite;
    s.obvious_move = obvious_move_candidate(root_list);
    start_parallel_search();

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
        if (n <= 5)
            time_control.time_bonus = 0;
        report_iteration(n);
        Value value = search_root(thread, n);
        s.iteration_score[n] = value;
        if (plies[0].pv[0] != s.obvious_move)
            s.obvious_move = MoveNone;
        s.score_dropped.store(false, std::memory_order_relaxed);
        if (!s.unbounded_search.load(std::memory_order_relaxed) &&
            iteration_should_stop(value, root_list.count, plies[0].pv[0],
                                  root_list.count ? root_list.moves[0].total_nodes : 0, total_nodes(), elapsed_ms())) {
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
    // A level's node budget ends a search as its own limits do.
    if (level_budget_spent())
        ended_by_itself = true;
    else if (search_aborted())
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
    report_score_if_none(thread.board, root_list, std::max(1, s.iteration.load(std::memory_order_relaxed) - 1),
                         plies[0].pv);

    // A ponder search waits for "ponderhit" or "stop", which may have come
    // already; so does an "infinite" search that ended by itself, for "stop".
    const bool pondering = s.ponder_mode.load(std::memory_order_relaxed);
    if (pondering || (limits.wait_for_stop && ended_by_itself))
        wait_for_workers();
    if (pondering) {
        if (wait_for_release(true) == Next::Quit)
            return Next::Quit;
    } else if (limits.wait_for_stop && ended_by_itself && wait_for_release(false) == Next::Quit)
        return Next::Quit;
    if (level.active)
        play_at_level(thread.board, limits, level, plies);
    if (!pondering)
        report_final_figures();
    // The answer, with the move to ponder on when the line has one.
    std::string answer = "bestmove " + move_text(plies[0].pv[0]);
    if (plies[0].pv[0] != MoveNone && plies[0].pv[1] != MoveNone)
        answer += " ponder " + move_text(plies[0].pv[1]);
    write_answer(answer);
    // No thread searches any more once the answer is out.
    wait_for_workers();
    log_footer(thread.board, plies[0].pv[0], plies[0].pv[1]);
    return quit_was_requested() ? Next::Quit : Next::Command;
}

} // namespace

Next run_search(const Board& board, const SearchLimits& limits, const SearchSettings& settings) {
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
        t.line_report_due.store(false, std::memory_order_relaxed);
    }
    s.unbounded_search.store(clock_free_search(limits), std::memory_order_relaxed);
    s.ponder_mode.store(limits.ponder, std::memory_order_relaxed);
    s.finish_on_ponderhit.store(false, std::memory_order_relaxed);
    s.root_fail_high.store(false, std::memory_order_relaxed);
    s.score_dropped.store(false, std::memory_order_relaxed);
    // A stop or quit that came before still counts.
    reset_abort_flag();
    time_control.fixed_move_time = limits.move_time;
    time_control.time_bonus = 0;
    // Options and the log header; the other threads join once the root list
    // is built (iterate).
    const StrengthLevel level = level_for_settings(settings.strength);
    apply_search_settings(board, level.active ? settings_at_level(settings, level) : settings);
    if (level.active)
        prepare_level_choice(settings.strength.seed);
    log_header(board, limits);
    // Time.
    allot_time(limits.time, limits.increment, limits.moves_to_go, s.ponder_enabled, settings.move_overhead);
    // Depth and node limits; a negative node count would never be reached,
    // so it stops as early as a node limit can.
    time_control.depth_limit = limits.depth;
    s.node_limit.store(limits.nodes < 0 ? 1 : uint64_t(limits.nodes), std::memory_order_relaxed);
    time_control.level_nodes = level.node_budget;
    time_control.poll_interval = DefaultPollInterval;
    // A short time limit is checked more often, so that a slow processor
    // keeps a small clock too.
    bool tight_clock =
        !s.unbounded_search.load(std::memory_order_relaxed) && time_control.time_hard_limit < TightTimeLimit;
    bool tight_move_time = limits.move_time != 0 && limits.move_time < TightTimeLimit;
    if (tight_clock || tight_move_time)
        time_control.poll_interval = std::min(time_control.poll_interval, TightPollInterval);
    plan_first_poll();
    // The search.
    Next outcome = iterate(board, limits, level);
    // The log is closed after every search, so each one appends its own record.
    log_close();
    // After "quit" the caller ends the process (Next::Quit).
    return outcome;
}
