// The static evaluation: a score for the side to move, built from material
// and placement, pawn structure, piece activity, king safety, passed pawns
// and space, blended between middle game and endgame by the game phase.
#pragma once

#include "board/types.h"

struct Board;
struct EvalCaches;
struct MaterialEntry;
struct PawnEntry;

// Scratch record of one evaluation, owned by the caller and cleared at the
// start of every call. Scores are White minus Black; arrays indexed by
// colour describe that colour as the attacker unless said otherwise.
struct EvalContext {
    int mg, eg; // running middle-game and endgame scores
    const MaterialEntry* material_entry;
    const PawnEntry* pawn_entry;
    // Per colour: all, then by piece type pawn..king (the index is the type).
    Bitboard attacks[2][7];
    // The enemy king's neighbourhood, reaching one rank further towards us.
    Bitboard king_ring[2];
    int ring_attacker_count[2];   // pieces hitting the ring, plus half the pawn hits next to the king
    int ring_attacker_weight[2];  // knight 2, bishop 2, rook 3, queen 5 for each of those pieces
    int near_king_hits[2];        // squares next to the enemy king those pieces attack
    Move contact_mate_move[2];    // a queen move to an unanswerable contact check, or MoveNone
    int mobility_mg, mobility_eg; // unweighted
    int king_danger_margin;       // danger penalty of the side to move's own king
};

constexpr int AttackAll = 0;

// Score from the side to move's point of view, using the calling thread's
// caches; the Board is only read.
Value evaluate(const Board& board, EvalContext& context, EvalCaches& caches);

// The game phase from the non-pawn material: 128 for a full middle game, 0
// for an endgame.
int game_phase(const Board& board);
// A middle-game and an endgame value blended by a phase of 0 (endgame) to
// 128 (middle game), as a multiple of 4 rounding towards minus infinity:
// the small steps between evaluations are noise the search would chase.
inline int blend_phases(int mg, int eg, int phase) { return ((phase * mg + (128 - phase) * eg) / 128) & ~3; }
