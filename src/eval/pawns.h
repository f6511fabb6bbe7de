// The per-thread pawn-structure cache: everything that depends on the pawn
// placement alone, computed once per pawn signature.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "eval/signature_cache.h"

struct PawnEntry {
    HashKey key;           // the pawn_signature this entry was computed for
    Bitboard passed_pawns; // of both colours; only the front pawn of a doubled pair
    int16_t structure_mg;  // isolated, doubled, backward, connected, candidate: White minus Black
    int16_t structure_eg;
    int8_t storm_q[2];          // wing value of a colour whose king is on a-d, the enemy's on e-h
    int8_t storm_k[2];          // wing value of a colour whose king is on e-h, the enemy's on a-d
    uint8_t half_open_files[2]; // bit f set: that colour has no pawn on file f
};
static_assert(sizeof(PawnEntry) == 32, "a pawn entry fills 32 bytes");

// Fills the entry from scratch (White's totals minus Black's).
void compute_pawn_entry(const Board& board, PawnEntry& entry, HashKey signature);

constexpr int PawnTableSlots = 16384;
inline constexpr char PawnTableName[] = "pawn";
using PawnTable = SignatureCache<PawnEntry, PawnTableSlots, &Board::pawn_signature, compute_pawn_entry, PawnTableName>;
