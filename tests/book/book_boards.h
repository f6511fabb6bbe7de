// Boards for the book tests, set from a FEN and a list of moves.
#pragma once

#include <string>

#include "harness/board_setup.h"

inline Board board_after(const std::string& fen, const std::string& moves) {
    Board b = board_from(fen);
    play(b, moves);
    return b;
}
