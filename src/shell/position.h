// The "position" command: sets root_board from "startpos" or a FEN and plays
// the listed moves on it.
#pragma once

#include "board/board.h"

class LineScanner;

// The board the next "go" searches; set to the start position by the command loop.
extern Board root_board;

// Called with the scanner positioned after the word "position".
void handle_position(LineScanner& scanner);

// Plies since the last capture or pawn move in the game that led to
// root_board, as the rules count them: the board's own clock also starts
// again at a castling. The board's clock where the position was set otherwise.
int root_fifty_move_clock();
