// How long a search may run and what ends it: the time allotment before the
// search, the iteration-stop rule between iterations, and the poll of the
// clock and the limits while the search runs.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/limits.h"
#include "search/parallel/search_thread.h"
#include "search/search_state.h"

// The poll reads the clock, nothing else: "stop" and "quit" reach the search
// as flags at once, whatever the interval. 4096 nodes are a millisecond or
// two on a desktop processor, so every time limit is kept to about that.
constexpr int DefaultPollInterval = 4096;
// Polls this often when a clock limit or move time under TightTimeLimit
// applies, so that a slow processor (or an emulator) keeps a small clock too.
constexpr int TightPollInterval = 1000;
constexpr int TightTimeLimit = 5000;
// Milliseconds between the progress lines of a search: once a second.
constexpr int ProgressInterval = 1000;

// What thread 0 alone reads of the running search's limits; the node limit,
// which every thread keeps, is search_state.node_limit.
struct TimeControl {
    int time_target = 0;                      // the normal time for this move, ms
    int time_hard_limit = 0;                  // never searched beyond, ms
    int time_bonus = 0;                       // extra time while the best move is unstable, ms
    int fixed_move_time = 0;                  // "movetime", 0 = none
    int depth_limit = 0;                      // "depth" in plies, 0 = none
    uint64_t level_nodes = 0;                 // a level's node budget (held while pondering too), 0 = none
    int poll_interval = DefaultPollInterval;  // thread-0 nodes between polls of the clock
    int next_poll = DefaultPollInterval;      // thread-0 nodes to the next poll: fewer as a node limit nears
    int last_info_time = 0;                   // elapsed time of the last progress line; kept across searches
    int progress_interval = ProgressInterval; // ms between progress lines; tests shorten it
};

extern TimeControl time_control;

// Whether the clock leaves the search alone (search_state.unbounded_search):
// no clock to manage ("infinite", "movetime"), a depth or node limit, or a
// mate search without a clock, which runs until it finds the mate or another
// limit ends it.
bool clock_free_search(const SearchLimits& limits);

struct TimeAllotment {
    int target;
    int hard_limit;
};

// Time the engine keeps back from its clock for the gap between polls, for
// unwinding the search and for writing "bestmove".
int clock_reserve(int64_t time);
// The allotment for a clock of `time` ms with the given increment and moves
// to go: the classic formulas, then limited to what the clock allows. The
// move overhead (the time the GUI and the network lose between "bestmove"
// and the clock) is taken off the clock before either sees it.
TimeAllotment compute_allotment(int time, int increment, int moves_to_go, bool ponder_enabled, int move_overhead);
// Stores compute_allotment's result in time_control.
void allot_time(int time, int increment, int moves_to_go, bool ponder_enabled, int move_overhead);

// Milliseconds since the search started.
int32_t elapsed_ms();
// 0 when no time has passed; otherwise total nodes per second.
int64_t nodes_per_second();

// Whether a timed search that is not pondering has used its time, elapsed
// ms after it started: the hard limit, or the target plus the extra time.
bool time_is_up(int elapsed);

// Takes a ponderhit request, writes the once-a-second progress line and
// raises the abort flag when a limit is reached.
void poll();

// Whether a level's node budget ended the search.
bool level_budget_spent();

// Sets next_poll for the search's start, before any node is counted.
void plan_first_poll();

// Every thread's share in keeping a node limit: a helper adds up the total
// every NodeLimitCheckInterval of its own nodes and raises the abort flag at
// the limit, and thread 0 polls as often, so that the total stays within
// that many nodes a thread of the limit whichever threads the system runs.
// Nothing is counted without a node limit.
constexpr int NodeLimitCheckInterval = 64;
void check_node_limit();
inline void count_helper_node(const SearchThread& helper) {
    if (search_state.node_limit.load(std::memory_order_relaxed) != 0 &&
        (helper.nodes.load(std::memory_order_relaxed) & (NodeLimitCheckInterval - 1)) == 0)
        check_node_limit();
}

// Counts a node of thread 0 (the one thread that polls) and polls when
// next_poll of them have passed.
inline void count_poll_node(SearchThread& main_thread) {
    if (++main_thread.nodes_after_poll >= time_control.next_poll) {
        main_thread.nodes_after_poll = 0;
        poll();
    }
}

// After iteration n returned value: should the iteration loop stop? Also
// updates the extra time. root_moves is the size of the root list, first_move
// the first move of the root line, first_nodes the nodes spent on the first
// root candidate over the search, all_nodes the nodes of the search they are
// a share of, elapsed the ms since the search started.
bool iteration_should_stop(Value value, int root_moves, Move first_move, uint64_t first_nodes, uint64_t all_nodes,
                           int elapsed);
