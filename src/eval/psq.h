// Building the piece-square tables the Board sums (board/psq_tables.h) from
// the constant base tables.
#pragma once

#include "board/psq_tables.h"

// Rebuilds the live tables from the base tables plus random offsets of up to
// `randomness` (the "Randomness" option, 0..10; 0 draws nothing); at start-up
// and on every "ucinewgame".
void init_piece_square_tables(int randomness);
// The constant base tables for White, by piece type 1..6 and square.
int psq_base_value_mg(int type, int square);
int psq_base_value_eg(int type, int square);
