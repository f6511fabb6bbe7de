// Helpers of the evaluation tests; the tables are built by init_eval_tables()
// of harness/board_setup.h.
#pragma once

#include "harness/board_setup.h"

inline Board flipped(const Board& source) {
    Board b;
    flip_board(b, source);
    return b;
}
