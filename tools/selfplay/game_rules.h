// The rules the match runner applies itself: which moves are legal, and when
// a game is over by mate, stalemate, the 50-move rule, threefold repetition
// or material that cannot mate.
#pragma once

#include <string>

#include "board/board.h"
#include "board/types.h"

struct Outcome {
    int white_half_points; // 2 win, 1 draw, 0 loss, for White
    std::string ending;    // "checkmate", "repetition", ...
};

// The legal move of b that the text names exactly ("e7e8q", not "e7e8Q"), or MoveNone.
Move legal_move(const Board& b, const std::string& text);
// Plays a legal move for good; the Board keeps the positions a repetition
// can return to.
void play(Board& b, Move m);
// What the Board does not hold of the game: the rules' fifty-move count,
// which a castling does not start again.
struct GameRecord {
    int fifty_move_clock = 0;

    // Records m, the move that led to after.
    void add(Move m, const Board& after);
};

// True, with the result in out, when the game is over by the rules.
bool game_over(const Board& b, const GameRecord& game, Outcome& out);
