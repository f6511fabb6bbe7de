// The larger terms of the evaluation, shared between its source files.
// Internal to the evaluation: callers use evaluate().
#pragma once

#include "board/board.h"
#include "eval/evaluate.h"

inline Bitboard pieces(const Board& board, Color c, PieceType t) { return board.color_sets[c] & board.kind_sets[t]; }

// Shelter, and the danger to c's king from the enemy's attack sets.
void evaluate_king_safety(const Board& board, EvalContext& context, Color c);
// Both sides' passed pawns and the race of unstoppable ones.
void evaluate_passed_pawns(const Board& board, EvalContext& context);
