// Shared set-up for the search tests: the start-up tables in the engine's
// order, Boards from FEN, and replaying engine output on a Board.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "board/board.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "eval/caches.h"
#include "eval/kpk.h"
#include "eval/material.h"
#include "eval/psq.h"
#include "search/move_selector.h"
#include "search/tt.h"
#include "support/random.h"

inline void init_search_tables() {
    static std::once_flag once;
    std::call_once(once, [] {
        seed_random();
        init_line_tables();
        init_bitboards();
        init_signature_keys();
        init_piece_square_tables();
        init_endgame_signatures();
        init_stage_table();
        trans_table.resize(4);
        prepare_eval_caches(1);
        init_kpk_bitbase();
    });
}

inline Board board_from(const std::string& fen) {
    init_search_tables();
    Board b;
    clear_board(b);
    EXPECT_TRUE(set_from_fen(b, fen + " ")) << fen;
    return b;
}

inline std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The legal move of b with this coordinate text, or MoveNone.
inline Move legal_move_named(const Board& b, const std::string& text) {
    Move m = move_from_text(b, text);
    MoveEntry list[MaxMoves];
    int n = generate_legal(b, list);
    for (int i = 0; i < n; i++)
        if (list[i].move == m)
            return m;
    return MoveNone;
}

// True when every word is a legal move in turn from b; why not otherwise.
inline ::testing::AssertionResult is_legal_line(Board b, const std::vector<std::string>& moves) {
    for (const std::string& text : moves) {
        Move m = legal_move_named(b, text);
        if (m == MoveNone)
            return ::testing::AssertionFailure() << text << " is not legal in " << board_to_fen(b);
        BoardUndo undo;
        make_move_simple(b, m, undo);
    }
    return ::testing::AssertionSuccess();
}

// The words after `key` in an info line ("pv" gives the line's moves).
inline std::vector<std::string> words_after(const std::string& line, const std::string& key) {
    std::vector<std::string> w = words_of(line);
    for (size_t i = 0; i < w.size(); i++)
        if (w[i] == key)
            return std::vector<std::string>(w.begin() + long(i) + 1, w.end());
    return {};
}
