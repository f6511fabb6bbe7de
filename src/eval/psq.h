// Piece-square tables: per piece code and square a middle-game and an endgame
// value, material included, white entries positive and black ones negative.
// The Board keeps their sums incrementally.
#pragma once

extern int psq_mg[16][64];
extern int psq_eg[16][64];

// Rebuilds the live tables from the base tables plus the "Randomness" offsets;
// at start-up and on every "ucinewgame".
void init_piece_square_tables();
// The constant base tables for White, by piece type 1..6 and square.
int psq_base_value_mg(int type, int square);
int psq_base_value_eg(int type, int square);
