// The per-thread material cache: what follows from the piece counts alone
// (imbalance, space weight, default scale factors, endgame knowledge),
// computed once per material signature.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "eval/endgame.h"
#include "eval/signature_cache.h"

struct MaterialEntry {
    HashKey key;             // the material_signature this entry was computed for
    int16_t imbalance_mg;    // White minus Black, for both phases: +100 for White's bishop pair
    uint8_t space_weight;    // squared number of minor pieces; 0 switches space off
    uint8_t scale_factor[2]; // used when that colour is ahead; 64 unless drawish
    const EndgameEvaluationFunction* evaluation_function; // replaces the whole evaluation
    const ScalingFunction* scaling_function[2];           // asked first for that colour's factor
};

// The signatures of the recognised endgames; needs the signature keys.
void init_endgame_signatures();
void compute_material_entry(const Board& board, MaterialEntry& entry, HashKey signature);

constexpr int MaterialTableSlots = 1024;
inline constexpr char MaterialTableName[] = "material";
using MaterialTable = SignatureCache<MaterialEntry, MaterialTableSlots, &Board::material_signature,
                                     compute_material_entry, MaterialTableName>;
