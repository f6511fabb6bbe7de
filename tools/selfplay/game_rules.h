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
// The game as the rules count it: the board_key of every position so far
// (the current one last) and the plies since the last capture or pawn move.
// A castling counts like any other move here, while the Board's own clock
// starts again at one.
struct GameRecord {
    std::vector<HashKey> keys;
    int fifty_move_clock = 0;

    // Records m, played on before, which led to after.
    void add(const Board& before, Move m, const Board& after);
    // The current position has stood on the board three times.
    bool threefold(HashKey current) const;
};

// True, with the result in out, when the game is over by the rules.
bool game_over(const Board& b, const GameRecord& game, Outcome& out);
