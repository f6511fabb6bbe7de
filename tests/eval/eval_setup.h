// Start-up of the tables the evaluation tests need, once per test binary,
// in the engine's own order.
#pragma once

#include "board/bitboard.h"
#include "eval/kpk.h"

inline void init_kpk_tables_once() {
    static bool done = [] {
        init_line_tables();
        init_bitboards();
        init_kpk_bitbase();
        return true;
    }();
    (void)done;
}
