#include "search/history.h"

HistoryTable history_table;

void HistoryTable::clear() {
    for (int p = 0; p < 16; p++)
        for (int s = 0; s < 64; s++) {
            write(scores[p][s], 0);
            write(successes[p][s], 0);
            write(failures[p][s], 0);
        }
}

void HistoryTable::record_success(Piece piece, Square to, Depth depth) {
    int32_t v = read(scores[piece][to]) + depth * depth;
    write(scores[piece][to], v);
    write(successes[piece][to], read(successes[piece][to]) + 1);
    // Halving keeps recent successes weighty; the counts are never halved.
    // Entries already 0 are left unwritten: most of the table is, and a store
    // would take those cache lines from every other thread for nothing.
    if (v >= HistoryHalvingScore)
        for (auto& row : scores)
            for (auto& entry : row) {
                int32_t e = read(entry);
                if (e != 0)
                    write(entry, e / 2);
            }
}

void HistoryTable::record_failure(Piece piece, Square to) { write(failures[piece][to], read(failures[piece][to]) + 1); }

bool HistoryTable::may_prune(Piece piece, Square to, Depth depth) const {
    return read(successes[piece][to]) * depth < read(failures[piece][to]);
}
