// In-process set-up shared by the test folders: the tables the engine builds
// at start-up, in the engine's own order (so the keys equal the engine's),
// and short ways to name squares, build Boards and play moves on them.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "board/bitboard.h"
#include "board/board.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "common/board_tables.h"
#include "eval/caches.h"
#include "eval/kpk.h"
#include "eval/material.h"
#include "eval/psq.h"
#include "eval/weights.h"
#include "shell/settings.h"
#include "support/random.h"

// The caches the in-process evaluation tests evaluate with; a search thread
// has its own.
inline EvalCaches& test_caches() {
    static EvalCaches* caches = new_eval_caches();
    return *caches;
}

constexpr Square sq(const char* name) { return make_square(name[0] - 'a', name[1] - '1'); }

// A Board from a FEN that must be accepted.
inline Board board_from(const std::string& fen) {
    init_board_tables();
    Board b;
    clear_board(b);
    EXPECT_TRUE(set_from_fen(b, fen + " ")) << fen;
    return b;
}

// The legal move of b written as text; fails the test when there is none.
inline Move legal_move(const Board& b, const std::string& text) {
    const Move m = move_from_text(b, text);
    if (is_valid_move(b, m))
        return m;
    ADD_FAILURE() << text << " is not legal in " << board_to_fen(b);
    return MoveNone;
}

// Plays the moves (coordinate texts separated by blanks) for good.
inline void play(Board& b, const std::string& moves) {
    size_t start = 0;
    while (start < moves.size()) {
        size_t end = moves.find(' ', start);
        if (end == std::string::npos)
            end = moves.size();
        if (end > start) {
            const Move m = legal_move(b, moves.substr(start, end - start));
            if (m == MoveNone)
                return;
            BoardUndo undo;
            make_move_simple(b, m, undo);
        }
        start = end + 1;
    }
}
