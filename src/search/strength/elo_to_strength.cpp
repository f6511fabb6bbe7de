#include "search/strength/elo_to_strength.h"

namespace {

// Ratings on the CCRL Blitz scale, against the strength that plays them. The
// first and last ratings are the option's range. Fitted from games at 10+0.1
// of six strengths (0, 22.5, 45, 60.7, 76.3, 92) against hoichess and
// fairymax, held at 1798 and 1853, and against sjaakii, phalanx, GNU Chess and
// each other: the rating of each strength, smoothed by a weighted quadratic
// in the strength, read back at these ratings (README, Playing at a chosen
// strength).
constexpr EloStrengthPoint elo_to_strength[] = {
    {1000, 26.0}, {1200, 33.5}, {1500, 44.5}, {1800, 56.0}, {2000, 64.0},
    {2200, 72.0}, {2400, 80.0}, {2600, 88.0}, {2700, 92.0},
};

constexpr int PointCount = int(sizeof(elo_to_strength) / sizeof(elo_to_strength[0]));
static_assert(elo_to_strength[0].elo == LimitedEloMin && elo_to_strength[PointCount - 1].elo == LimitedEloMax,
              "the table spans the range of UCI_Elo");

} // namespace

const EloStrengthPoint* elo_strength_points(int& count) {
    count = PointCount;
    return elo_to_strength;
}

double strength_for_elo(int elo) {
    if (elo <= elo_to_strength[0].elo)
        return elo_to_strength[0].strength;
    for (int i = 1; i < PointCount; i++) {
        const EloStrengthPoint& low = elo_to_strength[i - 1];
        const EloStrengthPoint& high = elo_to_strength[i];
        if (elo <= high.elo)
            return low.strength + (high.strength - low.strength) * (elo - low.elo) / (high.elo - low.elo);
    }
    return elo_to_strength[PointCount - 1].strength;
}
