// The larger terms of the evaluation, shared between its source files.
// Internal to the evaluation: callers use evaluate().
#pragma once

#include "board/board.h"
#include "eval/evaluate.h"

// The sign of a colour's contribution to a White-minus-Black score.
inline constexpr int Sign[2] = {1, -1};

// Colour c gains mg and eg (loses, when they are negative).
inline void add_score(EvalContext& context, Color c, int mg, int eg) {
    context.mg += Sign[c] * mg;
    context.eg += Sign[c] * eg;
}

// Shelter, and the danger to each king from the enemy's attack sets: both
// kings in one call, White's first.
void evaluate_king_safety(const Board& board, EvalContext& context);
// Both sides' passed pawns and the race of unstoppable ones.
void evaluate_passed_pawns(const Board& board, EvalContext& context);
