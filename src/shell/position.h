// The "position" command: sets root_board from "startpos" or a FEN and plays
// the listed moves on it.
#pragma once

#include "board/board.h"

class LineScanner;

// The board the next "go" searches; set to the start position by the command loop.
extern Board root_board;

// Called with the scanner positioned after the word "position".
void handle_position(LineScanner& scanner);
