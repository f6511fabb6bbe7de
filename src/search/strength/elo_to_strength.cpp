#include "search/strength/elo_to_strength.h"

namespace {

// Ratings on the CCRL Blitz scale, against the strength that plays them. The
// first and last ratings are the option's range. Fitted from games at 10+0.1
// of thirteen strengths between 0 and 92 against hoichess and fairymax, held
// at 1798 and 1853, against sjaakii, phalanx, GNU Chess, Toga II and each
// other: the rating of each strength, smoothed by a weighted quadratic in the
// strength, read back at these ratings (README, Playing at a chosen strength).
constexpr EloStrengthPoint elo_to_strength[] = {
    {1000, 30.0}, {1200, 37.0}, {1500, 47.5}, {1800, 57.5}, {2000, 64.5},
    {2200, 71.0}, {2400, 77.5}, {2600, 83.5}, {2700, 87.0},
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
