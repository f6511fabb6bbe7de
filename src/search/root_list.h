// The ranked list of root moves with their scores, node counts and lines.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/search_types.h"

struct SearchThread;

constexpr int RootListCapacity = 500;
// Score of a root move that failed low outside the MultiPV window.
constexpr Value RootScoreUnknown = -ValueInfinite;

struct RootCandidate {
    Move move;
    Value score;              // from its last search, RootScoreUnknown after a fail low
    uint64_t iteration_nodes; // nodes spent on it in the current iteration
    uint64_t total_nodes;     // nodes spent on it in this search
    Move pv[PvCapacity];      // its line, starting with the move, ended by MoveNone
    int tablebase_rank;       // how well the tables say it keeps the root's result; 0 without them
};

struct RootList {
    RootCandidate moves[RootListCapacity];
    int count = 0;
};

// The legal moves of thread.board (only those listed when restrict is set),
// each scored by a quiescence search, then ranked.
void build_root_list(RootList& list, SearchThread& thread, const Move* search_moves, bool restrict_moves);
// Higher tablebase rank first, then higher score, then more nodes in this iteration.
void rank_root_list(RootList& list);
// Records 0 to last by tablebase rank and score alone; equal ones keep their order.
void rank_by_score(RootList& list, int last);
// The first move when every other scores more than 512 below it, else MoveNone.
Move obvious_move_candidate(const RootList& list);
