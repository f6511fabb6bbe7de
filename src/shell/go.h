// The "go" command: reads the search limits and runs the search on root_board.
#pragma once

#include "board/board.h"
#include "search/limits.h"
#include "search/requests.h"

class LineScanner;

// The limits of a "go" line (scanner positioned after "go") for board: the
// clock of the side to move, and of the "searchmoves" words only the legal
// moves, each once.
SearchLimits parse_go(const Board& board, LineScanner& scanner);
// Runs the search; returns after "bestmove", or Next::Quit when "quit" came.
Next handle_go(LineScanner& scanner);
