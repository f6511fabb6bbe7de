#include "search/strength/elo_to_strength.h"

namespace {

// Ratings on the CCRL Blitz scale, against the strength that plays them. The
// first and last ratings are the option's range. Fitted from games at 10+0.1
// of twenty strengths between 0 and 92 against hoichess and fairymax, held
// at 1798 and 1853, against sjaakii, phalanx, GNU Chess, Toga II and each
// other: the rating of each strength, smoothed by a weighted quadratic in the
// strength, read back at these ratings. 1200 to 1800 keep the strengths whose
// own games already placed them within 50 of their rating (README, Playing at
// a chosen strength).
constexpr EloStrengthPoint elo_to_strength[] = {
    {1000, 32.0}, {1200, 37.0}, {1500, 47.5}, {1800, 57.5}, {2000, 62.5},
    {2200, 68.5}, {2400, 74.5}, {2600, 80.5}, {2700, 84.0},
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
