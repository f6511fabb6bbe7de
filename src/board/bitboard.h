// Square sets and the precomputed attack tables. Everything here is built
// once at start-up and read-only afterwards, so all threads read it freely.
#pragma once

#include <cstdint>
#if defined(TESSARAN_USE_PEXT)
#include <immintrin.h>
#endif

#include "board/types.h"

constexpr Bitboard FileABits = 0x0101010101010101ull;
constexpr Bitboard Rank1Bits = 0xFFull;
// Squares of a1's colour.
constexpr Bitboard DarkSquares = 0xAA55AA55AA55AA55ull;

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

// Bit scan: b ^ (b - 1) sets every bit up to the lowest one; folded to 32
// bits that pattern is still unique, and a multiply picks a table slot for it.
extern const uint8_t bitscan_table[64];

// The software forms of the scan and the counts, for processors without the
// instructions; the forms the search uses below must agree with them.
inline Square software_first_square(Bitboard b) {
    Bitboard x = b ^ (b - 1);
    uint32_t folded = uint32_t(x) ^ uint32_t(x >> 32);
    return bitscan_table[(folded * 0x783A9B23u) >> 26];
}
// Parallel bit counting on one 32-bit half: 2-bit, then 4-bit field sums.
inline uint32_t half_nibble_counts(uint32_t h) {
    h = h - ((h >> 1) & 0x55555555u);
    return (h & 0x33333333u) + ((h >> 2) & 0x33333333u);
}
inline int software_count_squares(Bitboard b) {
    uint32_t low = half_nibble_counts(uint32_t(b));
    uint32_t high = half_nibble_counts(uint32_t(b >> 32));
    low = (low + (low >> 4)) & 0x0F0F0F0Fu;
    high = (high + (high >> 4)) & 0x0F0F0F0Fu;
    return int(((low + high) * 0x01010101u) >> 24);
}

// Index of the lowest set square; b must not be empty. Every 64-bit
// processor scans in one instruction (or a short sequence), so the builtin
// never costs more than the table.
inline Square first_square(Bitboard b) { return Square(__builtin_ctzll(b)); }
inline Square pop_first_square(Bitboard& b) {
    Square s = first_square(b);
    b &= b - 1;
    return s;
}

// With the population-count instruction the builtin is one instruction;
// without it the compiler would call a library routine slower than ours.
#ifdef __POPCNT__
inline int count_squares(Bitboard b) { return __builtin_popcountll(b); }
#else
inline int count_squares(Bitboard b) { return software_count_squares(b); }
#endif

// Sliding attacks: the occupancy of the relevant squares is hashed with two
// 32-bit multiplications (one per half, so no 64-bit multiply is needed) into
// a slot of the square's block of the attack table. The multipliers are
// chosen so that occupancies sharing a slot always share an attack set.
struct SliderMultiplier {
    uint32_t low;  // for the squares a1..h4
    uint32_t high; // for the squares a5..h8
};
extern const SliderMultiplier rook_multiplier[64];
extern const SliderMultiplier bishop_multiplier[64];
// 32 minus the number of relevant squares: the slot index keeps the top bits.
extern const uint8_t rook_shift[64];
extern const uint8_t bishop_shift[64];
// First slot of each square's block in the attack table.
extern uint32_t rook_base[64];
extern uint32_t bishop_base[64];
constexpr int RookTableSize = 102400;
constexpr int BishopTableSize = 5248;
extern Bitboard rook_table[RookTableSize];
extern Bitboard bishop_table[BishopTableSize];

inline uint32_t slider_index(Bitboard occupancy, Bitboard relevant, SliderMultiplier multiplier, int shift) {
    uint32_t low = uint32_t(occupancy) & uint32_t(relevant);
    uint32_t high = uint32_t(occupancy >> 32) & uint32_t(relevant >> 32);
    return ((low * multiplier.low) ^ (high * multiplier.high)) >> shift;
}

// The slot of an occupancy in its square's block, the one the tables are
// filled and read by. Where the build chose it (TESSARAN_USE_PEXT: a
// processor with a fast BMI2 PEXT, see CMakeLists.txt), the occupied relevant
// squares packed into the low bits by one instruction, so the subsets sit in
// counting order; otherwise the multiplier hash. Both fill the same blocks
// with the same attack sets, only in another order.
inline uint32_t slider_slot(Bitboard occupancy, Bitboard relevant, SliderMultiplier multiplier, int shift) {
#if defined(TESSARAN_USE_PEXT)
    (void)multiplier;
    (void)shift;
    return uint32_t(_pext_u64(occupancy, relevant));
#else
    return slider_index(occupancy, relevant, multiplier, shift);
#endif
}

inline Bitboard rook_attacks(Square s, Bitboard occupancy) {
    return rook_table[rook_base[s] + slider_slot(occupancy, rook_relevant[s], rook_multiplier[s], rook_shift[s])];
}
inline Bitboard bishop_attacks(Square s, Bitboard occupancy) {
    return bishop_table[bishop_base[s] +
                        slider_slot(occupancy, bishop_relevant[s], bishop_multiplier[s], bishop_shift[s])];
}
inline Bitboard queen_attacks(Square s, Bitboard occupancy) {
    return rook_attacks(s, occupancy) | bishop_attacks(s, occupancy);
}

// Squares the piece attacks from s with the given occupancy; none for an empty
// square. Only pawns attack by colour, so a bare piece type will do for the rest.
inline Bitboard piece_attacks(Piece p, Square s, Bitboard occupancy) {
    switch (type_of(p)) {
    case Bishop:
        return bishop_attacks(s, occupancy);
    case Rook:
        return rook_attacks(s, occupancy);
    case Queen:
        return queen_attacks(s, occupancy);
    default:
        return p == EmptySquare ? 0 : step_attacks[p][s];
    }
}

// Attack set of a slider found by walking its rays: the slow reference the
// fast lookups are checked against, and what fills the tables.
Bitboard slow_rook_attacks(Square s, Bitboard occupancy);
Bitboard slow_bishop_attacks(Square s, Bitboard occupancy);
