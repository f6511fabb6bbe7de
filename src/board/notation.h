// Moves as text: UCI coordinates for the protocol, SAN for the search log,
// and the board diagram of the "d" command.
#pragma once

#include <string>

#include "board/board.h"
#include "board/chess960.h"
#include "board/types.h"

// "e4", "h8".
std::string square_text(Square s);
// "e2e4", "e7e8q", "e1g1" (or "e1h1" while chess960_mode is set), "0000", "(none)".
std::string move_text(Move m);
// The Move a coordinate text names in b, without a legality test; MoveNone
// for a text that is too short or names a square outside a1..h8.
Move move_from_text(const Board& b, const std::string& text);
// 0 none, 1 origin file, 2 origin rank, 3 whole origin square.
int san_disambiguation(const Board& b, Move m);
// "Nf3", "exd5", "e8=Q+", "O-O-O#"; m must be legal in b.
std::string move_san(const Board& b, Move m);
// The diagram, the FEN and the key, through write_line.
void print_board(const Board& b);
