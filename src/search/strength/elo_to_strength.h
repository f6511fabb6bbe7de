// The one place that says which internal strength plays at which "UCI_Elo":
// a short table of sorted pairs, read by interpolation.
#pragma once

// The "UCI_Elo" range the table covers (the option's own range).
constexpr int LimitedEloMin = 1000;
constexpr int LimitedEloMax = 2700;

struct EloStrengthPoint {
    int elo;         // "UCI_Elo"
    double strength; // the internal strength that plays at that rating, 0 to 100
};

// The table's pairs, sorted by rating, and how many there are.
const EloStrengthPoint* elo_strength_points(int& count);

// The strength for a rating, interpolated linearly between the table's pairs
// and held at its ends outside them.
double strength_for_elo(int elo);
