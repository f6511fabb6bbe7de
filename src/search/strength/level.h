// What an internal strength means for the search: how many nodes the level
// may search, among how many of its best moves it chooses and how much noise
// blurs their scores. One number drives all three, so that strength falls
// smoothly and monotonically with it.
#pragma once

#include <cstdint>

constexpr double StrengthMin = 0.0;
constexpr double StrengthMax = 100.0;

struct StrengthLevel {
    bool active = false;      // false: the full-strength engine, nothing below applies
    double strength = 0;      // StrengthMin (a beginner) to StrengthMax (full strength)
    uint64_t node_budget = 0; // nodes searched for one move, all threads together
    int candidates = 1;       // the best moves the level chooses among (the searched MultiPV)
    int noise_cp = 0;         // the noise's standard deviation, centipawns
};

// The level of a strength, held to StrengthMin..StrengthMax:
//   node_budget = 2^(8 + 0.14 * strength): 256 nodes at 0, 16,384 at 43, 4.2 million at 100;
//   candidates  = 1 + round(7 * (100 - strength) / 100): 8 at 0, 1 from 93 up;
//   noise_cp    = round(400 * ((100 - strength) / 100)^2): 400 at 0, 100 at 50, 16 at 80, 0 at 100.
StrengthLevel level_for_strength(double strength);
