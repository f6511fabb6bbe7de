// The "position" command: sets root_board from "startpos" or a FEN and plays
// the listed moves on it.
#pragma once

#include <string>

#include "board/board.h"

class LineScanner;

// The board the next "go" searches; set to the start position by the command loop.
extern Board root_board;

// Called with the scanner positioned after the word "position". A FEN the
// reader refuses, or a move of the list that is not legal where it comes,
// is said in an "info string", and the engine then holds no position until
// a sound "position" command (or "ucinewgame") sets one.
void handle_position(LineScanner& scanner);

// Whether root_board holds the position the last "position" command set.
bool root_position_held();
// True when root_board holds a position; otherwise says, in an "info string",
// that there is none to do what (e.g. "search") with, and returns false.
bool require_position(const std::string& what);
// Sets root_board to the start position, which the engine then holds.
void set_start_position();

// Plies since the last capture or pawn move in the game that led to
// root_board, as the rules count them: the board's own clock also starts
// again at a castling. The board's clock where the position was set otherwise.
int root_fifty_move_clock();
