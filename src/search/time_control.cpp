#include "search/time_control.h"

#include <algorithm>
#include <climits>
#include <string>

#include "search/parallel/search_thread.h"
#include "search/report/report.h"
#include "search/requests.h"
#include "search/search_state.h"
#include "support/clock.h"
#include "support/web_host.h"

TimeControl time_control;

namespace {

bool any_ply1_re_search() {
    int n = active_threads.load(std::memory_order_relaxed);
    for (int i = 0; i < n; i++)
        if (search_threads[i].ply1_re_search.load(std::memory_order_relaxed))
            return true;
    return false;
}

void raise_abort() { search_state.abort_flag.store(true, std::memory_order_relaxed); }

// The pondered move was played: the search keeps to its clock from now on.
// The time spent pondering counts, as elapsed runs from the ponder search's start.
void on_ponderhit(int elapsed) {
    SearchState& s = search_state;
    s.ponder_mode.store(false, std::memory_order_relaxed);
    if (current_iteration() >= 2 && !s.unbounded_search.load(std::memory_order_relaxed) &&
        (s.finish_on_ponderhit.load(std::memory_order_relaxed) || time_is_up(elapsed)))
        raise_abort();
}

uint64_t node_limit() { return search_state.node_limit.load(std::memory_order_relaxed); }

// The nearer of the node limit and a level's node budget (one is not 0).
uint64_t first_node_limit() {
    const uint64_t limit = node_limit(), budget = time_control.level_nodes;
    if (limit == 0)
        return budget;
    if (budget == 0)
        return limit;
    return std::min(limit, budget);
}

// The nodes thread 0 may count before the next poll. A node limit is met
// exactly on one thread, which alone counts: the poll comes at the limit
// itself. With helpers thread 0 polls as often as a helper checks the total:
// a longer step, planned from what the others had counted, overshot the
// limit by most of the step when the system stopped running them meanwhile.
int nodes_to_next_poll() {
    const TimeControl& tc = time_control;
    if (node_limit() == 0 && tc.level_nodes == 0)
        return tc.poll_interval;
    const uint64_t total = total_nodes(), limit = first_node_limit();
    if (total >= limit)
        return 1;
    const int threads = active_threads.load(std::memory_order_relaxed);
    const uint64_t step = threads > 1 ? uint64_t(NodeLimitCheckInterval) : limit - total;
    return int(std::min<uint64_t>(step, uint64_t(tc.poll_interval)));
}

} // namespace

bool clock_free_search(const SearchLimits& limits) {
    return limits.no_clock || limits.depth != 0 || limits.nodes != 0 || (limits.mate != 0 && !limits.clock_given);
}

void plan_first_poll() { time_control.next_poll = nodes_to_next_poll(); }

void check_node_limit() {
    const uint64_t limit = search_state.node_limit.load(std::memory_order_relaxed);
    if (limit != 0 && !search_state.ponder_mode.load(std::memory_order_relaxed) && total_nodes() >= limit)
        raise_abort();
}

bool level_budget_spent() {
    const uint64_t budget = time_control.level_nodes;
    return budget != 0 && search_aborted() && total_nodes() >= budget && !search_state.stop_requested.load() &&
           !search_state.quit_requested.load();
}

bool time_is_up(int t) {
    const TimeControl& tc = time_control;
    const SearchState& s = search_state;
    const int64_t extended = int64_t(tc.time_target) + tc.time_bonus;
    return t > tc.time_hard_limit || (s.root_move_ordinal.load(std::memory_order_relaxed) == 1 && t > extended) ||
           (!s.root_fail_high.load(std::memory_order_relaxed) && !any_ply1_re_search() &&
            !s.score_dropped.load(std::memory_order_relaxed) && t > 6 * extended);
}

int clock_reserve(int64_t time) { return int(std::min<int64_t>(1000, 30 + std::max<int64_t>(time, 0) / 20)); }

TimeAllotment compute_allotment(int time, int increment, int moves_to_go, bool ponder_enabled, int move_overhead) {
    // 64-bit throughout: the GUI's numbers are not range-tested, and sums,
    // products and quotients of extreme ones do not fit in 32 bits.
    const int64_t t = int64_t(time) - move_overhead, inc = increment, to_go = moves_to_go;
    int64_t target, hard_limit;
    if (to_go == 0 && inc != 0) {
        target = t / 30 + inc;
        hard_limit = std::max(t / 4, inc - 100);
    } else if (to_go == 0) {
        target = t / 40;
        hard_limit = t / 8;
    } else if (to_go == 1) {
        target = t / 2;
        hard_limit = std::min(t / 2, t - 500);
    } else {
        target = t / std::min<int64_t>(to_go, 20);
        hard_limit = std::min(4 * t / to_go, t / 3);
    }
    if (ponder_enabled)
        target = std::min(target + target / 4, hard_limit);
    // Whatever the GUI sends (an increment above the remaining time, a
    // negative moves-to-go), never plan beyond the clock less the reserve.
    const int64_t cap = t - clock_reserve(t);
    auto limited = [cap](int64_t v) { return int(std::max<int64_t>(std::min(v, cap), INT_MIN)); };
    return {limited(target), limited(hard_limit)};
}

void allot_time(int time, int increment, int moves_to_go, bool ponder_enabled, int move_overhead) {
    TimeAllotment a = compute_allotment(time, increment, moves_to_go, ponder_enabled, move_overhead);
    time_control.time_target = a.target;
    time_control.time_hard_limit = a.hard_limit;
}

int32_t elapsed_ms() { return search_elapsed_ms(); }

int64_t nodes_per_second() {
    int32_t t = elapsed_ms();
    if (t <= 0)
        return 0;
    return int64_t(total_nodes() * 1000 / uint64_t(t));
}

void poll() {
#if defined(TESSARAN_WEB_SINGLE)
    // No input reader beside the search: "stop", "ponderhit" and "isready"
    // arrive while the host's events run.
    serve_host_events();
#endif
    TimeControl& tc = time_control;
    SearchState& s = search_state;
    int t = elapsed_ms();
    tc.next_poll = nodes_to_next_poll();
    // 1. A ponderhit is taken here, on the thread that reads the clock.
    if (take_ponderhit_request())
        on_ponderhit(t);
    // 2. The limits; none is tested while pondering.
    if (!s.ponder_mode.load(std::memory_order_relaxed)) {
        int n = current_iteration();
        if (n >= 2 && !s.unbounded_search.load(std::memory_order_relaxed) && time_is_up(t))
            raise_abort();
        if (tc.fixed_move_time != 0 && t >= tc.fixed_move_time)
            raise_abort();
        if (node_limit() != 0 && total_nodes() >= node_limit())
            raise_abort();
    }
    // A level searches no further on the opponent's time than on its own;
    // the root list's quiescence searches (iteration 1) always finish.
    if (tc.level_nodes != 0 && current_iteration() >= 2 && total_nodes() >= tc.level_nodes)
        raise_abort();
    // 3. The progress line, once a second, while the search goes on: when it
    //    ends the final figures follow at once.
    if (t < tc.progress_interval || tc.last_info_time > t)
        tc.last_info_time = 0;
    else if (t - tc.last_info_time >= tc.progress_interval && !search_aborted()) {
        tc.last_info_time = t;
        report_progress(t);
    }
}

bool iteration_should_stop(Value value, int root_moves, Move first_move, uint64_t first_nodes, uint64_t all, int t) {
    TimeControl& tc = time_control;
    SearchState& s = search_state;
    int n = current_iteration();
    // 1. A single legal move, or a mate confirmed by two iterations.
    bool stop = n >= 6 && (root_moves == 1 || (is_mate_score(value) && is_mate_score(s.iteration_score[n - 1])));
    // 2. An easy move: the first move took nearly all the effort.
    if (n >= 8 && s.obvious_move != MoveNone && s.obvious_move == first_move) {
        if (first_nodes > all * 85 / 100 && t > tc.time_target / 16)
            stop = true;
    } else if (first_nodes > all * 98 / 100 && t > tc.time_target / 32)
        stop = true;
    // 3. Extra time while the best move keeps changing.
    if (n >= 6 && n <= 50) {
        // 64-bit, then held to the int range: on a huge clock a few changes overflow.
        const int64_t bonus = int64_t(tc.time_target / 2) * s.best_move_switches[n] +
                              int64_t(tc.time_target / 3) * s.best_move_switches[n - 1];
        tc.time_bonus = int(std::clamp<int64_t>(bonus, INT_MIN, INT_MAX));
    } else if (n <= 5)
        tc.time_bonus = 0;
    // 4. Most of the time is used: another iteration would not finish.
    if (t > (int64_t(tc.time_target) + tc.time_bonus) * 80 / 128)
        stop = true;
    return stop;
}
