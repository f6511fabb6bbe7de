// The king-and-pawn-against-king bitbase: for every placement of a white
// king, a white pawn on files a-d and a black king, whether White wins.
// Built once at start-up by retrograde analysis, on 64 positions at a time
// (well under a millisecond); read-only afterwards.
#pragma once

#include <cstdint>

#include "board/types.h"

struct Board;

constexpr int KpkPositionCount = 196608; // 24 pawn squares x 64 x 64 x 2 sides
constexpr int KpkBitbaseBytes = KpkPositionCount / 8;

// One bit per position, set when White wins; zero until generated.
extern uint8_t kpk_bitbase[KpkBitbaseBytes];

// What the last generation ended with, for checks and diagnostics: the
// positions by their final working code (won with White or with Black to
// move, drawn, invalid placements, never decided).
struct KpkTotals {
    int win_white_to_move;
    int win_black_to_move;
    int draws;
    int invalid;
    int unknown;
    int passes; // iteration passes run, the last one deciding nothing
    int bits_set;
};
extern KpkTotals kpk_totals;

// Needs the attack tables; returns silently after filling the bitbase.
void init_kpk_bitbase();

// Position index: bit 0 side to move, bits 1-6 black king, bits 7-12 white
// king, bits 13 and up the pawn index (file a-d, ranks 2-7).
constexpr int kpk_index(Square white_king, Square black_king, Square pawn, Color side_to_move) {
    return side_to_move + white_king * 128 + black_king * 2 + (file_of(pawn) + 4 * rank_of(pawn) - 4) * 8192;
}

// True when the side owning the pawn wins. The squares are the real ones;
// the board is mirrored so that the strong side plays up the board with its
// pawn on files a-d. The pawn must stand on its side's ranks 2 to 7.
bool probe_kpk(Color strong_side, Square strong_king, Square weak_king, Square pawn, Color side_to_move);
// The same for a Board: the strong side's first pawn and both kings.
bool probe_kpk(const Board& board, Color strong_side);
