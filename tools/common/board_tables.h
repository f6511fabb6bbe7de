// The tables a Board needs, built as the engine builds them at start-up and
// in the same order, so the signature keys equal the engine's. Shared by the
// tests, the developer tools and the micro-benchmarks; safe to call twice.
#pragma once

#include <mutex>

#include "board/bitboard.h"
#include "board/board.h"
#include "eval/psq.h"
#include "support/random.h"

inline void init_board_tables() {
    static std::once_flag once;
    std::call_once(once, [] {
        seed_random();
        init_line_tables();
        init_bitboards();
        init_signature_keys();
        init_piece_square_tables(0);
    });
}
