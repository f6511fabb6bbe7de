#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "search/driver.h"
#include "search/time_control.h"

namespace {

TEST(AllotTime, FollowsTheFormulasOnTheirExamples) {
    const struct {
        int time, increment, moves_to_go;
        bool ponder;
        int target, hard_limit;
    } cases[] = {
        {60000, 0, 0, false, 1500, 7500},  {60000, 0, 0, true, 1875, 7500},
        {60000, 2000, 0, false, 4000, 15000}, {1000, 0, 1, false, 500, 500},
        {400, 0, 1, false, 200, -100},     {60000, 0, 40, false, 3000, 6000},
        {60000, 0, 40, true, 3750, 6000},
    };
    for (const auto& c : cases) {
        TimeAllotment a = compute_allotment(c.time, c.increment, c.moves_to_go, c.ponder);
        EXPECT_EQ(a.target, c.target) << c.time << " " << c.increment << " " << c.moves_to_go << " " << c.ponder;
        EXPECT_EQ(a.hard_limit, c.hard_limit) << c.time << " " << c.increment << " " << c.moves_to_go;
    }
}

TEST(AllotTime, NeverPlansBeyondTheClockWhateverTheGuiSends) {
    const struct {
        int time, increment, moves_to_go;
    } cases[] = {
        {100, 5000, 0},  // an increment far above the remaining time
        {300, 0, 1},     // the last move before the control with little left
        {2000, 1900, 0}, // increment - 100 above a quarter of the clock
        {50, 0, 0},      {1, 0, 0},   {0, 0, 0}, {-500, 0, 0}, {-500, 1000, 0},
        {600, 0, -3},    // a negative moves-to-go
        {2000000000, 0, 2}, // four times the clock overflows 32 bits
        // Extremes, whose sums and quotients overflow 32 bits.
        {INT_MAX, INT_MAX, 0}, {1000, INT_MAX, 0}, {INT_MIN, INT_MIN, 0}, {INT_MAX, 0, 1},
        {INT_MIN, 0, -1},   {INT_MIN, 0, 0}, {INT_MAX, 0, INT_MAX}, {INT_MIN, INT_MIN, INT_MIN},
    };
    for (const auto& c : cases)
        for (bool ponder : {false, true}) {
            TimeAllotment a = compute_allotment(c.time, c.increment, c.moves_to_go, ponder);
            // The clock less the reserve, or the lowest int when that is lower.
            int64_t allowed = std::max<int64_t>(int64_t(c.time) - clock_reserve(c.time), INT_MIN);
            EXPECT_LE(a.hard_limit, allowed) << c.time << " " << c.increment << " " << c.moves_to_go;
            EXPECT_LE(a.target, allowed) << c.time << " " << c.increment << " " << c.moves_to_go;
            EXPECT_GT(clock_reserve(c.time), 0);
        }
}

TEST(ScoreText, CentipawnsAndMateDistances) {
    const struct {
        Value v;
        const char* text;
    } cases[] = {
        {204, "cp 100"},       {-103, "cp -50"},          {0, "cp 0"},
        {29799, "cp 14607"},   {29800, "mate 100"},       {mate_in(1), "mate 1"},
        {mate_in(2), "mate 1"}, {mate_in(3), "mate 2"},   {mated_in(2), "mate -1"},
        {mated_in(4), "mate -2"}, {-29800, "mate -100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(score_text(c.v), c.text) << c.v;
}

} // namespace
