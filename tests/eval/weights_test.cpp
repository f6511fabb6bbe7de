/*
 * Checks how evaluation options become the global weights, check bonuses and king danger table.
 * Each test edits a copy of the options, calls init_eval_weights with a root side to move and
 * reads the globals. The stored options stay at their defaults, which is what lets TearDown
 * rebuild the default weights from them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eval/weights.h"
#include "shell/options.h"
#include "shell/settings.h"

namespace {

// Each test starts from the option defaults and puts the default weights
// back when it ends.
class WeightsTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_options();
        options = read_eval_options();
    }
    void TearDown() override { init_eval_weights(read_eval_options(), White); }
    EvalOptions options;
};

// Returns a copy, so a test can keep one curve while the next call overwrites the global table.
std::vector<int> table() { return std::vector<int>(king_danger_table, king_danger_table + KingDangerUnits); }

TEST_F(WeightsTest, PercentOptionsAtTheirExtremes) {
    struct Case {
        // The expected values fit 256 for 100 percent, rounded down: 1 percent is 2.56, so 2. King
        // safety then scales by 272 / 256 and space by 48 / 256, where 2 becomes 0.375 and so 0.
        int value;
        int plain, king_safety, space;
    } cases[] = {{0, 0, 0, 0}, {1, 2, 2, 0}, {100, 256, 272, 48}, {200, 512, 544, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EvalOptions o = options;
        // Cowardice and aggressiveness get the same value here, so both colours expect the same
        // king safety weight.
        for (int* percent : {&o.mobility_mg, &o.mobility_eg, &o.pawn_structure_mg, &o.pawn_structure_eg,
                             &o.passed_pawns_mg, &o.passed_pawns_eg, &o.cowardice, &o.aggressiveness, &o.space})
            *percent = c.value;
        init_eval_weights(o, White);
        for (int w : {weight_mobility_mg, weight_mobility_eg, weight_pawn_structure_mg, weight_pawn_structure_eg,
                      weight_passed_pawns_mg, weight_passed_pawns_eg})
            EXPECT_EQ(w, c.plain);
        EXPECT_EQ(weight_king_safety[White], c.king_safety);
        EXPECT_EQ(weight_king_safety[Black], c.king_safety);
        EXPECT_EQ(weight_space, c.space);
    }
}

// Cowardice weighs the king of the root side to move and aggressiveness the other king. 50 percent
// is 128 and gives 136; 150 percent is 384 and gives 408. Changing the root side swaps the two.
TEST_F(WeightsTest, CowardiceGuardsTheRootSideToMove) {
    options.cowardice = 50;
    options.aggressiveness = 150;
    init_eval_weights(options, Black);
    EXPECT_EQ(weight_king_safety[Black], 128 * 272 / 256);
    EXPECT_EQ(weight_king_safety[White], 384 * 272 / 256);
    init_eval_weights(options, White);
    EXPECT_EQ(weight_king_safety[White], 128 * 272 / 256);
    EXPECT_EQ(weight_king_safety[Black], 384 * 272 / 256);
}

// The bonuses not set here must show their option defaults.
TEST_F(WeightsTest, CheckBonusesAreCopiedUnchanged) {
    options.queen_contact_check_bonus = 8;
    options.knight_check_bonus = 0;
    options.mate_threat_bonus = 5;
    init_eval_weights(options, White);
    EXPECT_EQ(queen_contact_check_bonus, 8);
    EXPECT_EQ(queen_check_bonus, 2);
    EXPECT_EQ(rook_check_bonus, 1);
    EXPECT_EQ(bishop_check_bonus, 1);
    EXPECT_EQ(knight_check_bonus, 0);
    EXPECT_EQ(discovered_check_bonus, 3);
    EXPECT_EQ(mate_threat_bonus, 5);
}

TEST_F(WeightsTest, DefaultDangerCurveIsQuadraticThenSlopeLimitedThenCapped) {
    init_eval_weights(options, White);
    std::vector<int> t = table();
    std::vector<int> start(t.begin(), t.begin() + 11);
    EXPECT_EQ(start, (std::vector<int>{0, 0, 1, 3, 6, 10, 14, 19, 25, 32, 40}));
    // The small addend keeps a whole product from being cut to one less when rounding leaves it
    // just below.
    for (int i = 0; i <= 38; i++)
        EXPECT_EQ(t[i], int(0.4 * i * i + 1e-9)) << i;
    EXPECT_EQ(t[38], 577);
    // Entry 39 would be 608 on the quadratic, 31 above 577, so the limit of 30 takes over. 23 such
    // steps reach 1267, and the next would be 1297, over the cap of 1280.
    for (int i = 39; i <= 61; i++)
        EXPECT_EQ(t[i], t[i - 1] + 30) << i;
    EXPECT_EQ(t[61], 1267);
    for (int i = 62; i < KingDangerUnits; i++)
        EXPECT_EQ(t[i], 1280) << i;
}

TEST_F(WeightsTest, DangerCurveShapes) {
    // The X intercept shifts the curve right.
    EvalOptions shifted_options = options;
    shifted_options.king_safety_x_intercept = 5;
    init_eval_weights(shifted_options, White);
    std::vector<int> shifted = table();
    init_eval_weights(options, White);
    std::vector<int> plain = table();
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(shifted[i], 0);
    for (int i = 5; i < KingDangerUnits; i++)
        EXPECT_EQ(shifted[i], plain[i - 5]) << i;

    // A linear curve steeper than the slope limit becomes the limiting line.
    options.king_safety_curve = "Linear";
    init_eval_weights(options, White);
    // 30 * 42 is 1260, still below the cap; 30 * 43 is 1290 and is cut to 1280.
    for (int i = 0; i < KingDangerUnits; i++)
        EXPECT_EQ(king_danger_table[i], std::min(30 * i, 1280)) << i;
    EXPECT_EQ(king_danger_table[43], 1280);

    // The cap.
    options.king_safety_curve = "Quadratic";
    options.king_safety_max_value = 100;
    init_eval_weights(options, White);
    for (int i = 0; i < KingDangerUnits; i++)
        EXPECT_LE(king_danger_table[i], 256);
    // Shows that the curve really reaches the cap; the loop above would also pass for a table of
    // zeros.
    EXPECT_EQ(king_danger_table[99], 256);

    // An unknown curve name keeps the table as it was.
    std::vector<int> before = table();
    options.king_safety_curve = "Cubic";
    // Changed as well, so a table rebuilt despite the unknown name could not equal the one capped
    // at 256.
    options.king_safety_max_value = 1000;
    init_eval_weights(options, White);
    EXPECT_EQ(table(), before);
}

} // namespace
