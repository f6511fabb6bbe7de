#include "eval/weights.h"

// Zero until start-up builds them from the option defaults.
int weight_mobility_mg;
int weight_mobility_eg;
int weight_pawn_structure_mg;
int weight_pawn_structure_eg;
int weight_passed_pawns_mg;
int weight_passed_pawns_eg;
int weight_king_safety[2];
int weight_space;

int queen_contact_check_bonus;
int queen_check_bonus;
int rook_check_bonus;
int bishop_check_bonus;
int knight_check_bonus;
int discovered_check_bonus;
int mate_threat_bonus;

int king_danger_table[KingDangerUnits];

namespace {

int percent_weight(int percent, int base) { return (percent * 256 / 100) * base / 256; }

} // namespace

void init_eval_weights(const EvalOptions& o, Color us) {
    weight_mobility_mg = percent_weight(o.mobility_mg, 256);
    weight_mobility_eg = percent_weight(o.mobility_eg, 256);
    weight_pawn_structure_mg = percent_weight(o.pawn_structure_mg, 256);
    weight_pawn_structure_eg = percent_weight(o.pawn_structure_eg, 256);
    weight_passed_pawns_mg = percent_weight(o.passed_pawns_mg, 256);
    weight_passed_pawns_eg = percent_weight(o.passed_pawns_eg, 256);
    weight_king_safety[us] = percent_weight(o.cowardice, 272);
    weight_king_safety[us ^ 1] = percent_weight(o.aggressiveness, 272);
    weight_space = percent_weight(o.space, 48);
    init_king_safety(o);
}

void init_king_safety(const EvalOptions& o) {
    queen_contact_check_bonus = o.queen_contact_check_bonus;
    queen_check_bonus = o.queen_check_bonus;
    rook_check_bonus = o.rook_check_bonus;
    bishop_check_bonus = o.bishop_check_bonus;
    knight_check_bonus = o.knight_check_bonus;
    discovered_check_bonus = o.discovered_check_bonus;
    mate_threat_bonus = o.mate_threat_bonus;

    // The curve is built in double precision so that it comes out the same
    // on every machine that follows IEEE arithmetic.
    double a = o.king_safety_coefficient / 100.0;
    double x_intercept = o.king_safety_x_intercept;
    int max_slope = o.king_safety_max_slope;
    int max_value = o.king_safety_max_value * 256 / 100;
    const std::string& curve = o.king_safety_curve;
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
