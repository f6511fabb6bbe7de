/*
 * Derives a level's three limits from one strength clamped to its range.
 */
#include "search/strength/level.h"

#include <algorithm>
#include <cmath>

StrengthLevel level_for_strength(double strength) {
    const double s = std::clamp(strength, StrengthMin, StrengthMax);
    const double weakness = (StrengthMax - s) / (StrengthMax - StrengthMin);
    StrengthLevel level;
    level.active = true;
    level.strength = s;
    level.node_budget = uint64_t(std::llround(std::exp2(8.0 + 0.14 * s)));
    // At strength 50 weakness is 0.5, and 3.5 rounds up to 4: five candidates.
    level.candidates = 1 + int(std::lround(7.0 * weakness));
    level.noise_cp = int(std::lround(400.0 * weakness * weakness));
    return level;
}
