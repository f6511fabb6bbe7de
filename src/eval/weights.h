// The option-driven weights of the evaluation and the king-danger curve.
// Rebuilt by the search driver at the start of every search and read-only
// while the search runs.
#pragma once

#include "board/types.h"

// Percent options become weights in 1/256 units: 256 is 100 percent.
extern int weight_mobility_mg;
extern int weight_mobility_eg;
extern int weight_pawn_structure_mg;
extern int weight_pawn_structure_eg;
extern int weight_passed_pawns_mg;
extern int weight_passed_pawns_eg;
// Indexed by colour: "Cowardice" for the engine's side, "Aggressiveness"
// for the opponent; 272 at 100 percent.
extern int weight_king_safety[2];
extern int weight_space; // 48 at 100 percent

// King-attack units, copied from the options unchanged.
extern int queen_contact_check_bonus;
extern int queen_check_bonus;
extern int rook_check_bonus;
extern int bishop_check_bonus;
extern int knight_check_bonus;
extern int discovered_check_bonus;
extern int mate_threat_bonus;

constexpr int KingDangerUnits = 100;
// Middle-game penalty by king-attack units 0..99.
extern int king_danger_table[KingDangerUnits];

// Reads the evaluation options; us is the side to move at the root, whose
// king the "Cowardice" weight guards.
void init_eval_weights(Color us);
// The check bonuses and the king-danger table; the last step of the above.
void init_king_safety();
