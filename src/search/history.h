// Counters of quiet moves that caused cut-offs: they order the quiet moves
// and decide which late quiet moves may be pruned. One table shared by all
// threads without locks; a lost update only perturbs move ordering.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/types.h"
#include "search/search_types.h"

// On cache lines of its own: its lines are written at every cut-off, and a
// neighbour read at every node (such as the selector's stage table) would
// otherwise be taken from every thread along with them.
class alignas(64) HistoryTable {
public:
    void clear();
    // A quiet move of piece to square `to` caused a cut-off at this depth.
    void record_success(Piece piece, Square to, Depth depth);
    // Such a move was searched at a node another quiet move then cut off.
    void record_failure(Piece piece, Square to);
    // The move has failed more often than it succeeded, weighted by depth.
    bool may_prune(Piece piece, Square to, Depth depth) const;
    int score(Piece piece, Square to) const { return scores[piece][to].load(std::memory_order_relaxed); }

private:
    static int32_t read(const std::atomic<int32_t>& a) { return a.load(std::memory_order_relaxed); }
    static void write(std::atomic<int32_t>& a, int32_t v) { a.store(v, std::memory_order_relaxed); }

    std::atomic<int32_t> scores[16][64];
    std::atomic<int32_t> successes[16][64];
    std::atomic<int32_t> failures[16][64];
};

extern HistoryTable history_table;

// The score at which every history score is halved.
constexpr int HistoryHalvingScore = 50000;

// Keeps the two most recent distinct killers of a ply, newest first.
inline void remember_killer(PlyState& ply, Move move) {
    if (move != ply.killer1) {
        ply.killer2 = ply.killer1;
        ply.killer1 = move;
    }
}
