// Counters of quiet moves that caused cut-offs: they order the quiet moves
// and decide which late quiet moves may be pruned. Each search thread has a
// table of its own (so helpers order their moves by what they found), which
// it clears when its search starts.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/search_types.h"

class HistoryTable {
public:
    void clear();
    // A quiet move of piece to square `to` caused a cut-off at this depth.
    void record_success(Piece piece, Square to, Depth depth);
    // Such a move was searched at a node another quiet move then cut off.
    void record_failure(Piece piece, Square to);
    // The move has failed more often than it succeeded, weighted by depth.
    bool may_prune(Piece piece, Square to, Depth depth) const;
    int score(Piece piece, Square to) const { return scores[piece][to]; }

private:
    int32_t scores[16][64];
    int32_t successes[16][64];
    int32_t failures[16][64];
};

// The score at which every history score is halved.
constexpr int HistoryHalvingScore = 50000;

// Keeps the two most recent distinct killers of a ply, newest first.
inline void remember_killer(PlyState& ply, Move move) {
    if (move != ply.killer1) {
        ply.killer2 = ply.killer1;
        ply.killer1 = move;
    }
}
