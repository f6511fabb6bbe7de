// The option-driven weights of the evaluation and the king-danger curve.
// Rebuilt by the search driver at the start of every search and read-only
// while the search runs.
#pragma once

#include <string>

#include "board/types.h"

// The evaluation options in their own units (percent, king-attack units),
// each within its option range; the shell reads them from the option table.
struct EvalOptions {
    int mobility_mg;               // "Mobility (Middle Game)", percent
    int mobility_eg;               // "Mobility (Endgame)"
    int pawn_structure_mg;         // "Pawn Structure (Middle Game)"
    int pawn_structure_eg;         // "Pawn Structure (Endgame)"
    int passed_pawns_mg;           // "Passed Pawns (Middle Game)"
    int passed_pawns_eg;           // "Passed Pawns (Endgame)"
    int space;                     // "Space"
    int aggressiveness;            // "Aggressiveness": the danger to the opponent's king
    int cowardice;                 // "Cowardice": the danger to the engine's own king
    std::string king_safety_curve; // "Quadratic" or "Linear"; any other text keeps the table
    int king_safety_coefficient;   // percent: 40 is a factor of 0.4
    int king_safety_x_intercept;
    int king_safety_max_slope;
    int king_safety_max_value; // centipawns
    int queen_contact_check_bonus;
    int queen_check_bonus;
    int rook_check_bonus;
    int bishop_check_bonus;
    int knight_check_bonus;
    int discovered_check_bonus;
    int mate_threat_bonus;
};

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

// Converts the evaluation options into the weights above; us is the side to
// move at the root, whose king the "Cowardice" weight guards.
void init_eval_weights(const EvalOptions& options, Color us);
// The check bonuses and the king-danger table; the last step of the above.
void init_king_safety(const EvalOptions& options);
