// The weaker player's parts: the rating table, what a strength means and the
// choice among the searched moves.
#include <gtest/gtest.h>

#include "search/strength/elo_to_strength.h"
#include "search/strength/level.h"
#include "search/strength/weaker_player.h"
#include "shell/option_table.h"

namespace {

// A root list of the given scores (centipawns), best first.
RootList scored_list(std::initializer_list<int> centipawns) {
    RootList list;
    for (int cp : centipawns) {
        RootCandidate& r = list.moves[list.count];
        r = RootCandidate{};
        r.move = Move(list.count + 1);
        r.score = cp == RootScoreUnknown ? RootScoreUnknown : Value(cp * 204 / 100);
        list.count++;
    }
    return list;
}

// How often, in 2000 choices at the rating, each move of the list is played.
std::vector<int> choices(const RootList& list, int elo, uint32_t seed) {
    seed_level_choice(seed);
    const StrengthLevel level = level_for_settings({true, elo, seed});
    std::vector<int> played(size_t(list.count), 0);
    for (int i = 0; i < 2000; i++)
        played[size_t(choose_candidate(list, level))]++;
    return played;
}

TEST(EloToStrength, SortedAcrossTheOptionsRangeAndHeldAtItsEnds) {
    int count = 0;
    const EloStrengthPoint* points = elo_strength_points(count);
    ASSERT_GE(count, 2);
    const OptionRecord& option = option_defaults::table[size_t(option_slot("UCI_Elo"))];
    EXPECT_EQ(points[0].elo, option.min);
    EXPECT_EQ(points[count - 1].elo, option.max);
    for (int i = 1; i < count; i++) {
        EXPECT_LT(points[i - 1].elo, points[i].elo);
        EXPECT_LE(points[i - 1].strength, points[i].strength);
    }
    for (int i = 0; i < count; i++)
        EXPECT_DOUBLE_EQ(strength_for_elo(points[i].elo), points[i].strength);
    EXPECT_DOUBLE_EQ(strength_for_elo(option.min - 500), points[0].strength);
    EXPECT_DOUBLE_EQ(strength_for_elo(option.max + 500), points[count - 1].strength);
    double last = strength_for_elo(option.min);
    for (int elo = option.min + 1; elo <= option.max; elo++) {
        EXPECT_GE(strength_for_elo(elo), last) << elo;
        last = strength_for_elo(elo);
    }
}

TEST(StrengthLevel, EveryPartFallsWithTheStrength) {
    StrengthLevel weaker = level_for_strength(StrengthMin);
    EXPECT_TRUE(weaker.active);
    for (int tenth = 1; tenth <= 1000; tenth++) {
        const StrengthLevel level = level_for_strength(tenth / 10.0);
        EXPECT_GE(level.node_budget, weaker.node_budget) << tenth;
        EXPECT_LE(level.candidates, weaker.candidates) << tenth;
        EXPECT_LE(level.noise_cp, weaker.noise_cp) << tenth;
        weaker = level;
    }
    // The top plays the one best move of a full search; the bottom chooses
    // among many with a noise of pawns.
    EXPECT_EQ(weaker.candidates, 1);
    EXPECT_EQ(weaker.noise_cp, 0);
    EXPECT_GT(weaker.node_budget, 4000000u);
    EXPECT_GE(level_for_strength(StrengthMin).noise_cp, 300);
    EXPECT_EQ(level_for_strength(-20).node_budget, level_for_strength(StrengthMin).node_budget);
    EXPECT_FALSE(level_for_settings({false, 1500, 0}).active);
}

// A strong level plays one of the near-best moves of a quiet position, never
// one a pawn worse; a beginner now and then plays a move that loses two pawns.
TEST(ChooseCandidate, MistakesGrowAsTheRatingFalls) {
    const RootList quiet = scored_list({20, 15, 5, -100, -200, -300, -400, -500});
    const std::vector<int> at_2400 = choices(quiet, 2400, 11);
    EXPECT_EQ(at_2400[3] + at_2400[4] + at_2400[5] + at_2400[6] + at_2400[7], 0);
    EXPECT_GT(at_2400[1] + at_2400[2], 0) << "a strong level still varies its play";
    const std::vector<int> at_1000 = choices(quiet, 1000, 11);
    EXPECT_GT(at_1000[4] + at_1000[5] + at_1000[6] + at_1000[7], 0);
    EXPECT_GT(at_1000[0], at_1000[7]) << "the best move stays the likeliest";
}

TEST(ChooseCandidate, OnlyMovesWithAScoreAreCandidates) {
    const RootList list = scored_list({0, RootScoreUnknown, RootScoreUnknown});
    EXPECT_EQ(choices(list, 1000, 5)[0], 2000);
    const RootList one = scored_list({-50});
    EXPECT_EQ(choices(one, 1000, 5)[0], 2000);
}

TEST(ChooseCandidate, ASeedRepeatsTheChoicesAndANewSeedRestartsThem) {
    const RootList list = scored_list({0, -10, -20, -30, -40, -50, -60, -70});
    EXPECT_EQ(choices(list, 1300, 42), choices(list, 1300, 42));
    EXPECT_NE(choices(list, 1300, 42), choices(list, 1300, 43));
    // The same seed at the next search goes on drawing; another one restarts.
    const StrengthLevel level = level_for_settings({true, 1300, 42});
    auto draws = [&](uint32_t seed) {
        std::vector<int> played;
        for (int i = 0; i < 50; i++) {
            prepare_level_choice(seed);
            played.push_back(choose_candidate(list, level));
        }
        return played;
    };
    seed_level_choice(41);
    const std::vector<int> first = draws(42);
    const std::vector<int> again = (prepare_level_choice(43), draws(42));
    EXPECT_EQ(first, again);
}

TEST(LevelThinkTime, BetweenHalfTheTargetAndAllOfItAQuarterForAnObviousMove) {
    seed_level_choice(7);
    int shortest = 1000, longest = 0;
    for (int i = 0; i < 1000; i++) {
        const int t = level_think_time(1000, false);
        shortest = std::min(shortest, t);
        longest = std::max(longest, t);
    }
    EXPECT_GE(shortest, 500);
    EXPECT_LE(longest, 1000);
    EXPECT_LT(shortest, 550);
    EXPECT_GT(longest, 950);
    EXPECT_EQ(level_think_time(-100, false), 0);
    for (int i = 0; i < 100; i++)
        EXPECT_LE(level_think_time(1000, true), 250);
}

} // namespace
