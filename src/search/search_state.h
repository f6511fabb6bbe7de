// The search-wide state of the running search: control flags, iteration
// bookkeeping and the parameters read from the options. One search runs at a
// time; the driver resets all of it when a search starts.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/types.h"
#include "search/search_types.h"

constexpr int MaxIterations = 100;
// A root move whose score falls this far below the previous iteration's
// score counts as a score drop, which earns the search more time.
constexpr Value ScoreDropMargin = 40;
constexpr int IterationSlots = MaxIterations + 2;

// Flags read by every search thread are atomics with relaxed access: a late
// observation only costs a little extra work.
struct SearchState {
    std::atomic<bool> abort_flag{false};          // every search function unwinds at once
    std::atomic<bool> stop_requested{false};      // the user asked the search to end (request_stop)
    std::atomic<bool> quit_requested{false};      // ... and the process to end after it (request_quit)
    std::atomic<bool> ponderhit_requested{false}; // the pondered move was played, not yet taken by the poll
    std::atomic<bool> ponder_mode{false};         // pondering: no limit is tested
    std::atomic<bool> finish_on_ponderhit{false}; // the iteration loop wanted to stop while pondering
    std::atomic<bool> unbounded_search{false};    // no clock-based limits (infinite, movetime, depth, nodes)
    std::atomic<bool> root_fail_high{false};      // the current root move failed high on its null window
    std::atomic<bool> score_dropped{false};       // the best root move's score fell by ScoreDropMargin or more
    std::atomic<int> iteration{0};                // current iteration; the first searched is 2
    std::atomic<int> root_move_ordinal{0};        // 1-based index of the root move being searched
    std::atomic<uint64_t> node_limit{0};          // "go nodes", read by every thread; 0 = none
    Value iteration_score[IterationSlots];        // root score per finished iteration
    int best_move_switches[IterationSlots];       // per iteration, how often another move became best
    Move obvious_move = MoveNone;                 // easy-move candidate
    int multi_pv = 0;                             // "MultiPV" (1..500), set at every search start
    bool ponder_enabled = false;                  // "Ponder", set at every search start
};

extern SearchState search_state;

// Extension, reduction and pruning parameters in search units, filled from
// the options at the start of every search and fixed while it runs. Pairs
// are indexed by NodeKind.
struct SearchParams {
    int check_extension[2];
    int single_reply_extension[2];
    int pawn_push_7th_extension[2];
    int passed_pawn_extension[2];
    int pawn_endgame_extension[2];
    int mate_threat_extension[2];
    int full_depth_moves[2]; // "Full Depth Moves" + 1
    Depth threat_depth;      // "Threat Depth" in plies, times OnePly
    Depth selective_depth;   // "Selective Plies" times OnePly
    bool futility_qsearch;
    bool futility_main;
    Value futility_margin_0; // centipawns converted to units
    Value futility_margin_1;
    Value futility_margin_2;
    Depth razor_depth;        // "Maximum Razoring Depth" times OnePly, plus 2
    Value razor_margin;       // centipawns converted to units
    Value razor_margin_small; // a quarter of razor_margin
    Depth min_split_depth;    // "Minimum Split Depth" times OnePly
    int max_threads_per_split;
};

extern SearchParams search_params;

inline bool search_aborted() { return search_state.abort_flag.load(std::memory_order_relaxed); }
inline int current_iteration() { return search_state.iteration.load(std::memory_order_relaxed); }
