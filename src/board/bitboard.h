// Square sets and the precomputed attack tables. Everything here is built
// once at start-up and read-only afterwards, so all threads read it freely.
#pragma once

#include <cstdint>

#include "board/types.h"

constexpr Bitboard FileABits = 0x0101010101010101ull;
constexpr Bitboard Rank1Bits = 0xFFull;

// Directions in this fixed order; d and d ^ 1 are opposite.
enum Direction : int { East = 0, West, North, South, NorthEast, SouthWest, NorthWest, SouthEast, NoDirection };

extern Bitboard square_bit[64];
extern Bitboard square_clear[64];
extern Bitboard file_set[8];
extern Bitboard rank_set[8];
extern Bitboard ahead_ranks[2][8];
extern Bitboard neighbour_files[8];
extern Bitboard file_and_neighbours[8];
extern Bitboard front_span[2][64];
extern Bitboard side_span[2][64];

extern uint8_t line_direction[64][64]; // a Direction, 8 when not on a line
extern uint8_t line_class[64][64];     // 0 rank, 1 file, 2 diagonal, 3 anti-diagonal, 4 none
extern Bitboard ray_set[64][8];
extern Bitboard between_set[64][64];

// Indexed by piece code 0..15.
extern Bitboard step_attacks[16][64];

// The squares whose occupancy can change a slider's attack set from s.
extern Bitboard rook_relevant[64];
extern Bitboard bishop_relevant[64];

extern Bitboard rook_reach[64];
extern Bitboard bishop_reach[64];
extern Bitboard queen_reach[64];

// Start-up: line tables first, then everything else (between_set reads them).
void init_line_tables();
void init_bitboards();

// Index of the lowest set square; b must not be empty.
Square first_square(Bitboard b);
inline Square pop_first_square(Bitboard& b) {
    Square s = first_square(b);
    b &= b - 1;
    return s;
}
int count_squares(Bitboard b);
// Exact only for sets of at most 15 squares.
int count_squares_small(Bitboard b);

Bitboard rook_attacks(Square s, Bitboard occupancy);
Bitboard bishop_attacks(Square s, Bitboard occupancy);
inline Bitboard queen_attacks(Square s, Bitboard occupancy) {
    return rook_attacks(s, occupancy) | bishop_attacks(s, occupancy);
}

// Attack set of a slider found by walking its rays: the slow reference the
// fast lookups are checked against, and what fills the tables.
Bitboard slow_rook_attacks(Square s, Bitboard occupancy);
Bitboard slow_bishop_attacks(Square s, Bitboard occupancy);
