// The live piece-square tables: per piece code and square a middle-game and
// an endgame value, material included, white entries positive and black ones
// negative. The Board keeps their sums incrementally; the evaluation fills
// them (init_piece_square_tables) at start-up and on every "ucinewgame".
#pragma once

extern int psq_mg[16][64];
extern int psq_eg[16][64];
