#include "search/strength/weaker_player.h"

#include <algorithm>
#include <random>

#include "search/search_types.h"
#include "search/strength/elo_to_strength.h"
#include "support/clock.h"

namespace {

// SplitMix64: small, fast, and the same sequence on every system.
struct LevelRandom {
    uint64_t state = 0;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

LevelRandom level_random;
bool level_random_seeded = false;
uint32_t applied_seed = 0;

// Scores beyond this many units count as this much: a level tells a mate
// from a won piece, yet its noise still decides between two won lines.
constexpr Value ChoiceScoreCap = 20 * 204;

// Noise with the given standard deviation in score units: the sum of four
// uniform draws (nearly normal, and bounded by 3.5 deviations), in integers
// so that every build draws the same.
Value noise(int deviation) {
    int64_t sum = 0;
    for (int i = 0; i < 4; i++)
        sum += int64_t(level_random.next() >> 48); // 0 to 65535
    const int64_t centred = sum - 2 * 65536;       // deviation 65536 / sqrt(3)
    return Value(centred * deviation * 1732 / (1000 * 65536));
}

} // namespace

StrengthLevel level_for_settings(const StrengthSettings& settings) {
    if (!settings.limited)
        return StrengthLevel{};
    return level_for_strength(strength_for_elo(settings.elo));
}

void seed_level_choice(uint32_t seed) {
    if (seed != 0)
        level_random.state = seed;
    else
        level_random.state = (uint64_t(std::random_device{}()) << 32) ^ uint64_t(uint32_t(clock_ms()));
    level_random_seeded = true;
    applied_seed = seed;
}

void prepare_level_choice(uint32_t seed) {
    if (!level_random_seeded || seed != applied_seed)
        seed_level_choice(seed);
}

int choose_candidate(const RootList& list, const StrengthLevel& level) {
    const int deviation = level.noise_cp * 204 / 100;
    int chosen = 0;
    int64_t chosen_value = INT64_MIN;
    for (int i = 0; i < level.candidates; i++) {
        const Value blur = noise(deviation);
        // Moves outside the list, or without a score from the search, are no candidates.
        if (i >= list.count || (i > 0 && list.moves[i].score == RootScoreUnknown))
            continue;
        const Value score = std::clamp(list.moves[i].score, -ChoiceScoreCap, ChoiceScoreCap);
        if (int64_t(score) + blur > chosen_value) {
            chosen_value = int64_t(score) + blur;
            chosen = i;
        }
    }
    return chosen;
}

int level_think_time(int time_target, bool obvious) {
    // Half the target to all of it: a person takes some time over every
    // move, and more over some than others; a recapture takes little.
    const int64_t share = int64_t(level_random.next() >> 54); // 0 to 1023
    const int64_t think = std::max<int64_t>(0, time_target) * (1024 + share) / 2048;
    return int(obvious ? think / 4 : think);
}
