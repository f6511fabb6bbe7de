// Boards for the book tests, set from a FEN and a list of moves. The Board's
// tables are built by the test environment of book_choice_test.cpp.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/board.h"
#include "board/notation.h"

inline Board board_after(const std::string& fen, const std::string& moves) {
    Board b;
    EXPECT_TRUE(set_from_fen(b, fen)) << fen;
    std::istringstream in(moves);
    std::string word;
    while (in >> word) {
        BoardUndo undo;
        Move m = move_from_text(b, word);
        EXPECT_TRUE(is_legal_move(b, m)) << word;
        make_move_simple(b, m, undo);
    }
    return b;
}
