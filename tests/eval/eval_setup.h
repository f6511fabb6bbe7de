// Start-up of the tables the evaluation tests need, once per test binary,
// in the engine's own order, and small helpers for the fixtures.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/bitboard.h"
#include "board/board.h"
#include "eval/caches.h"
#include "eval/kpk.h"
#include "eval/material.h"
#include "eval/psq.h"
#include "eval/weights.h"
#include "support/random.h"

inline void init_kpk_tables_once() {
    static bool done = [] {
        init_line_tables();
        init_bitboards();
        init_kpk_bitbase();
        return true;
    }();
    (void)done;
}

inline void init_eval_tables_once() {
    static bool done = [] {
        seed_random();
        init_kpk_tables_once();
        init_signature_keys();
        init_piece_square_tables();
        init_endgame_signatures();
        prepare_eval_caches(1);
        return true;
    }();
    (void)done;
}

inline Board board_from_fen(const std::string& fen) {
    Board b{};
    EXPECT_TRUE(set_from_fen(b, fen)) << fen;
    return b;
}

inline Board flipped(const Board& source) {
    Board b;
    flip_board(b, source);
    return b;
}

constexpr Square sq(const char* name) { return make_square(name[0] - 'a', name[1] - '1'); }
