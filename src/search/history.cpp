#include "search/history.h"

#include <cstring>

void HistoryTable::clear() {
    std::memset(scores, 0, sizeof scores);
    std::memset(successes, 0, sizeof successes);
    std::memset(failures, 0, sizeof failures);
}

void HistoryTable::record_success(Piece piece, Square to, Depth depth) {
    int32_t v = scores[piece][to] + depth * depth;
    scores[piece][to] = v;
    successes[piece][to]++;
    // Halving keeps recent successes weighty; the counts are never halved.
    if (v >= HistoryHalvingScore)
        for (auto& row : scores)
            for (auto& entry : row)
                entry /= 2;
}

void HistoryTable::record_failure(Piece piece, Square to) { failures[piece][to]++; }

bool HistoryTable::may_prune(Piece piece, Square to, Depth depth) const {
    return successes[piece][to] * depth < failures[piece][to];
}
