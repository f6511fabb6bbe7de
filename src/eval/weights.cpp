#include "eval/weights.h"

#include <string>

#include "shell/options.h"

// The values before the first search: full weight, no space term, and an
// empty danger table.
int weight_mobility_mg = 256;
int weight_mobility_eg = 256;
int weight_pawn_structure_mg = 256;
int weight_pawn_structure_eg = 256;
int weight_passed_pawns_mg = 256;
int weight_passed_pawns_eg = 256;
int weight_king_safety[2] = {256, 256};
int weight_space = 0;

int queen_contact_check_bonus = 3;
int queen_check_bonus = 2;
int rook_check_bonus = 1;
int bishop_check_bonus = 1;
int knight_check_bonus = 1;
int discovered_check_bonus = 3;
int mate_threat_bonus = 3;

int king_danger_table[KingDangerUnits];

namespace {

// Options are read clamped to their declared ranges: a value typed outside
// them must not overflow the products below.
int option_value(const char* name) { return option_int_in_range(name); }

int percent_weight(const char* name, int base) { return (option_value(name) * 256 / 100) * base / 256; }

} // namespace

void init_eval_weights(Color us) {
    weight_mobility_mg = percent_weight("Mobility (Middle Game)", 256);
    weight_mobility_eg = percent_weight("Mobility (Endgame)", 256);
    weight_pawn_structure_mg = percent_weight("Pawn Structure (Middle Game)", 256);
    weight_pawn_structure_eg = percent_weight("Pawn Structure (Endgame)", 256);
    weight_passed_pawns_mg = percent_weight("Passed Pawns (Middle Game)", 256);
    weight_passed_pawns_eg = percent_weight("Passed Pawns (Endgame)", 256);
    weight_king_safety[us] = percent_weight("Cowardice", 272);
    weight_king_safety[us ^ 1] = percent_weight("Aggressiveness", 272);
    weight_space = percent_weight("Space", 48);
    init_king_safety();
}

void init_king_safety() {
    queen_contact_check_bonus = option_value("Queen Contact Check Bonus");
    queen_check_bonus = option_value("Queen Check Bonus");
    rook_check_bonus = option_value("Rook Check Bonus");
    bishop_check_bonus = option_value("Bishop Check Bonus");
    knight_check_bonus = option_value("Knight Check Bonus");
    discovered_check_bonus = option_value("Discovered Check Bonus");
    mate_threat_bonus = option_value("Mate Threat Bonus");

    // The curve is built in double precision so that it comes out the same
    // on every machine that follows IEEE arithmetic.
    double a = option_value("King Safety Coefficient") / 100.0;
    double x_intercept = option_value("King Safety X Intercept");
    int max_slope = option_value("King Safety Max Slope");
    int max_value = option_value("King Safety Max Value") * 256 / 100;
    std::string curve = option_text("King Safety Curve");
    for (int i = 0; i < KingDangerUnits; i++) {
        if (i < x_intercept)
            king_danger_table[i] = 0;
        else if (curve == "Quadratic")
            king_danger_table[i] = int((a * (i - x_intercept)) * (i - x_intercept));
        else if (curve == "Linear")
            king_danger_table[i] = int((100 * a) * (i - x_intercept));
        // Any other text keeps the entry it had.
    }
    // Past the first step steeper than the limit, the curve is a straight
    // line of the limiting slope.
    for (int i = 0; i < KingDangerUnits - 1; i++)
        if (king_danger_table[i + 1] - king_danger_table[i] > max_slope)
            for (int j = i + 1; j < KingDangerUnits; j++)
                king_danger_table[j] = king_danger_table[j - 1] + max_slope;
    for (int& entry : king_danger_table)
        if (entry > max_value)
            entry = max_value;
}
