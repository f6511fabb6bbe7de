// The fixed-depth search the speed tools time: one benchmark position, the
// hash cleared first so that every run starts alike.
#pragma once

#include <chrono>

#include "board/board.h"
#include "search/driver.h"
#include "search/tt.h"
#include "shell/bench_positions.h"
#include "shell/settings.h"

// Searches bench position i to depth; the wall time in milliseconds.
inline double search_bench_position(int i, int depth) {
    Board board;
    clear_board(board);
    set_from_fen(board, bench_positions[i]);
    trans_table.clear();
    SearchLimits limits;
    limits.depth = depth;
    auto start = std::chrono::steady_clock::now();
    run_search(board, limits, read_search_settings());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
