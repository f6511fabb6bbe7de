// The rules the match runner applies itself: which moves are legal, and when
// a game is over by mate, stalemate, the 50-move rule, threefold repetition
// or material that cannot mate.
#pragma once

#include <string>
#include <vector>

#include "board/board.h"
#include "board/types.h"

struct Outcome {
    int white_half_points; // 2 win, 1 draw, 0 loss, for White
    std::string ending;    // "checkmate", "repetition", ...
};

// The legal move of b that the text names exactly ("e7e8q", not "e7e8Q"), or MoveNone.
Move legal_move(const Board& b, const std::string& text);
// Plays a legal move for good.
void play(Board& b, Move m);
// Neither side can mate: bare kings, a single minor piece, or bishops all on
// squares of one colour.
bool insufficient_material(const Board& b);
// keys holds the board_key of every position of the game so far, b's last.
// True, with the result in out, when the game is over by the rules.
bool game_over(const Board& b, const std::vector<HashKey>& keys, Outcome& out);
