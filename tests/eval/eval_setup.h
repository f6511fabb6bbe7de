// Helpers of the evaluation tests; the tables are built by init_board_tables()
// of tools/common/board_tables.h.
#pragma once

#include "harness/board_setup.h"

inline Board flipped(const Board& source) {
    Board b;
    flip_board(b, source);
    return b;
}
