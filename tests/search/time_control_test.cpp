#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "search/driver.h"
#include "search/parallel/search_thread.h"
#include "search/parallel/thread_pool.h"
#include "search/report/report.h"
#include "search/search_fixture.h"
#include "search/search_state.h"
#include "search/time_control.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/uci.h"
#include "support/output.h"

namespace {

TEST(AllotTime, FollowsTheFormulasOnTheirExamples) {
    const struct {
        int time, increment, moves_to_go;
        bool ponder;
        int target, hard_limit;
    } cases[] = {
        {60000, 0, 0, false, 1500, 7500}, {60000, 0, 0, true, 1875, 7500}, {60000, 2000, 0, false, 4000, 15000},
        {1000, 0, 1, false, 500, 500},    {400, 0, 1, false, 200, -100},   {60000, 0, 40, false, 3000, 6000},
        {60000, 0, 40, true, 3750, 6000},
    };
    // Without a move overhead: the formulas exactly.
    for (const auto& c : cases) {
        TimeAllotment a = compute_allotment(c.time, c.increment, c.moves_to_go, c.ponder, 0);
        EXPECT_EQ(a.target, c.target) << c.time << " " << c.increment << " " << c.moves_to_go << " " << c.ponder;
        EXPECT_EQ(a.hard_limit, c.hard_limit) << c.time << " " << c.increment << " " << c.moves_to_go;
    }
}

// Clocks with a move overhead and the allotment planned for them.
struct OverheadCase {
    int time, increment, moves_to_go;
    bool ponder;
    int overhead, target, hard_limit;
};
const OverheadCase overhead_cases[] = {
    {60000, 0, 0, false, 10, 1499, 7498},           // 59990 / 40 and / 8
    {60000, 0, 0, true, 10, 1873, 7498},            // and a quarter more for pondering
    {60000, 2000, 0, false, 1000, 3966, 14750},     // 59000 / 30 + 2000, 59000 / 4
    {1000, 0, 1, false, 100, 450, 400},             // 900 / 2, 900 - 500
    {60000, 0, 40, false, 5000, 2750, 5500},        // 55000 / 20, 4 x 55000 / 40
    {60000, 0, 40, true, 5000, 3437, 5500},         //
    {100, 5000, 0, false, 10, 56, 56},              // the clock less the reserve: 90 - 34
    {300, 0, 0, false, 500, -230, -230},            // less than the overhead left: stop at once
    {INT_MIN, 0, 0, false, 5000, INT_MIN, INT_MIN}, // below the int range, held to it
};

// The move overhead comes off the clock before the formulas and the limit to
// the clock see it.
TEST(AllotTime, TakesTheMoveOverheadOffTheClockFirst) {
    for (const auto& c : overhead_cases) {
        TimeAllotment a = compute_allotment(c.time, c.increment, c.moves_to_go, c.ponder, c.overhead);
        EXPECT_EQ(a.target, c.target) << c.time << " " << c.increment << " " << c.moves_to_go << " " << c.overhead;
        EXPECT_EQ(a.hard_limit, c.hard_limit)
            << c.time << " " << c.increment << " " << c.moves_to_go << " " << c.overhead;
    }
}

// "Move Overhead" and "Ponder" reach the allotment of a search: the driver
// plans each clock of the table as compute_allotment does.
TEST(AllotTime, TheSearchPlansWithTheMoveOverheadOption) {
    init_search_tables();
    reset_options();
    set_output_sink([](const std::string&) {});
    set_option("Threads", "1");
    for (const auto& c : overhead_cases) {
        set_option("Move Overhead", std::to_string(c.overhead));
        set_option("Ponder", c.ponder ? "true" : "false");
        SearchLimits limits;
        limits.time = c.time;
        limits.increment = c.increment;
        limits.moves_to_go = c.moves_to_go;
        limits.clock_given = true;
        limits.depth = 1;
        run_search(board_from(start_fen), limits, read_search_settings());
        EXPECT_EQ(time_control.time_target, c.target) << c.time << " " << c.overhead;
        EXPECT_EQ(time_control.time_hard_limit, c.hard_limit) << c.time << " " << c.overhead;
    }
    set_output_sink(nullptr);
    reset_options();
}

TEST(AllotTime, NeverPlansBeyondTheClockWhateverTheGuiSends) {
    const struct {
        int time, increment, moves_to_go;
    } cases[] = {
        {100, 5000, 0},  // an increment far above the remaining time
        {300, 0, 1},     // the last move before the control with little left
        {2000, 1900, 0}, // increment - 100 above a quarter of the clock
        {50, 0, 0},
        {1, 0, 0},
        {0, 0, 0},
        {-500, 0, 0},
        {-500, 1000, 0},
        {600, 0, -3},       // a negative moves-to-go
        {2000000000, 0, 2}, // four times the clock overflows 32 bits
        // Extremes, whose sums and quotients overflow 32 bits.
        {INT_MAX, INT_MAX, 0},
        {1000, INT_MAX, 0},
        {INT_MIN, INT_MIN, 0},
        {INT_MAX, 0, 1},
        {INT_MIN, 0, -1},
        {INT_MIN, 0, 0},
        {INT_MAX, 0, INT_MAX},
        {INT_MIN, INT_MIN, INT_MIN},
    };
    for (const auto& c : cases)
        for (bool ponder : {false, true})
            for (int overhead : {0, 10, 5000}) {
                TimeAllotment a = compute_allotment(c.time, c.increment, c.moves_to_go, ponder, overhead);
                // The clock less the overhead and the reserve, or the lowest
                // int when that is lower.
                int64_t left = int64_t(c.time) - overhead;
                int64_t allowed = std::max<int64_t>(left - clock_reserve(left), INT_MIN);
                EXPECT_LE(a.hard_limit, allowed) << c.time << " " << c.increment << " " << c.moves_to_go;
                EXPECT_LE(a.target, allowed) << c.time << " " << c.increment << " " << c.moves_to_go;
                EXPECT_GT(clock_reserve(left), 0);
            }
}

// The one rule for a search the clock leaves alone, which the driver
// stores once for every thread's polls and the iteration-stop rule.
TEST(ClockFreeSearch, NoClockOrAnotherLimitThatEndsTheSearch) {
    const struct {
        bool no_clock;
        int depth, nodes, mate;
        bool clock_given;
        bool clock_free;
        const char* why;
    } cases[] = {
        {false, 0, 0, 0, true, false, "a clock"},
        {false, 0, 0, 0, false, false, "no limit at all: the clock's defaults plan it"},
        {true, 0, 0, 0, false, true, "\"infinite\" or \"movetime\""},
        {false, 5, 0, 0, true, true, "a depth, even with a clock"},
        {false, 0, 1000, 0, true, true, "a node limit"},
        {false, 0, -1, 0, true, true, "a negative node limit, which stops at once"},
        {false, 0, 0, 3, false, true, "a mate search without a clock"},
        {false, 0, 0, 3, true, false, "a mate search on the clock"},
    };
    for (const auto& c : cases) {
        SearchLimits limits;
        limits.no_clock = c.no_clock;
        limits.depth = c.depth;
        limits.nodes = c.nodes;
        limits.mate = c.mate;
        limits.clock_given = c.clock_given;
        EXPECT_EQ(clock_free_search(limits), c.clock_free) << c.why;
    }
}

TEST(ScoreText, CentipawnsAndMateDistances) {
    const struct {
        Value v;
        const char* text;
    } cases[] = {
        {204, "cp 100"},
        {-103, "cp -50"},
        {0, "cp 0"},
        {29799, "cp 14607"},
        {mate_in(1), "mate 1"},
        {mate_in(2), "mate 1"},
        {mate_in(3), "mate 2"},
        {mated_in(2), "mate -1"},
        {mated_in(4), "mate -2"},
        // The mate band's edges; tablebase results below it print as centipawns.
        {ValueMateBound, "mate 50"},
        {-ValueMateBound, "mate -50"},
        {ValueMateBound - 1, "cp 14656"},
        {tablebase_win_in(3), "cp 14654"},
        {tablebase_loss_in(3), "cp -14654"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(score_text(c.v), c.text) << c.v;
}

// The stop rules read the search's shared state; each case sets what it
// needs on a cleared state, and the state is cleared again afterwards.
class TimeDecisions : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        SearchState& s = search_state;
        s.root_move_ordinal = 0;
        s.root_fail_high = false;
        s.score_dropped = false;
        s.iteration = 0;
        s.obvious_move = MoveNone;
        for (int i = 0; i < IterationSlots; i++) {
            s.iteration_score[i] = 0;
            s.best_move_switches[i] = 0;
        }
        time_control = TimeControl();
        active_threads = 1;
        search_threads[0].nodes = 0;
        search_threads[0].ply1_re_search = false;
    }
};

TEST_F(TimeDecisions, TimeIsUpAtTheHardLimitOrTheTargetTheRootStateAllows) {
    const struct {
        int target, bonus, hard_limit;
        int root_move_ordinal;
        bool fail_high, score_dropped, ply1_re_search;
        int elapsed;
        bool up;
    } cases[] = {
        // Still on the first root move: the target plus the extra time.
        {1000, 0, 10000, 1, false, false, false, 1000, false},
        {1000, 0, 10000, 1, false, false, false, 1001, true},
        {1000, 500, 10000, 1, false, false, false, 1001, false},
        {1000, 500, 10000, 1, false, false, false, 1501, true},
        // On a later root move: six times that, unless the root is unsettled.
        {1000, 0, 10000, 2, false, false, false, 1001, false},
        {1000, 0, 10000, 2, false, false, false, 6000, false},
        {1000, 0, 10000, 2, false, false, false, 6001, true},
        {1000, 500, 10000, 2, false, false, false, 6001, false},
        {1000, 0, 10000, 2, true, false, false, 6001, false},
        {1000, 0, 10000, 2, false, true, false, 6001, false},
        {1000, 0, 10000, 2, false, false, true, 6001, false},
        // The hard limit holds whatever the root does.
        {1000, 0, 10000, 2, true, true, true, 10000, false},
        {1000, 0, 10000, 2, true, true, true, 10001, true},
        {1000, 0, 800, 1, false, false, false, 801, true},
        // A huge target and bonus do not overflow into an early stop.
        {2000000000, 2000000000, 2147483647, 1, false, false, false, 2147483647, false},
    };
    for (const auto& c : cases) {
        time_control.time_target = c.target;
        time_control.time_bonus = c.bonus;
        time_control.time_hard_limit = c.hard_limit;
        search_state.root_move_ordinal = c.root_move_ordinal;
        search_state.root_fail_high = c.fail_high;
        search_state.score_dropped = c.score_dropped;
        search_threads[0].ply1_re_search = c.ply1_re_search;
        EXPECT_EQ(time_is_up(c.elapsed), c.up)
            << "target " << c.target << " bonus " << c.bonus << " hard " << c.hard_limit << " ordinal "
            << c.root_move_ordinal << " fail high " << c.fail_high << " dropped " << c.score_dropped << " re-search "
            << c.ply1_re_search << " elapsed " << c.elapsed;
    }
}

TEST_F(TimeDecisions, IterationStopsOnAForcedMoveAMateAnEasyMoveOrTheTimeUsed) {
    const Move first = make_move_word(12, 28); // e2e4
    const struct {
        const char* why;
        int iteration;
        Value value, previous_score;
        int root_moves;
        bool first_is_obvious;
        uint64_t first_nodes; // of 1000 searched
        int switches, previous_switches, bonus_before;
        int elapsed;
        bool stop;
        int bonus_after;
    } cases[] = {
        {"one legal move", 6, 0, 0, 1, false, 0, 0, 0, 0, 0, true, 0},
        {"one legal move, too early", 5, 0, 0, 1, false, 0, 0, 0, 0, 0, false, 0},
        {"mate twice", 6, mate_in(3), mate_in(5), 20, false, 0, 0, 0, 0, 0, true, 0},
        {"mated twice", 6, mated_in(4), mated_in(6), 20, false, 0, 0, 0, 0, 0, true, 0},
        {"mate once", 6, mate_in(3), 100, 20, false, 0, 0, 0, 0, 0, false, 0},
        {"easy move", 8, 0, 0, 20, true, 851, 0, 0, 0, 63, true, 0},
        {"easy move, too soon", 8, 0, 0, 20, true, 851, 0, 0, 0, 62, false, 0},
        {"easy move, too little effort", 8, 0, 0, 20, true, 850, 0, 0, 0, 63, false, 0},
        {"first move took all", 7, 0, 0, 20, false, 981, 0, 0, 0, 32, true, 0},
        {"first move took all, too soon", 7, 0, 0, 20, false, 981, 0, 0, 0, 31, false, 0},
        {"first move took nearly all", 7, 0, 0, 20, false, 980, 0, 0, 0, 32, false, 0},
        {"time used", 7, 0, 0, 20, false, 0, 0, 0, 0, 626, true, 0},
        {"time left", 7, 0, 0, 20, false, 0, 0, 0, 0, 625, false, 0},
        // Best-move changes in this and the previous iteration buy extra time.
        {"changes extend", 7, 0, 0, 20, false, 0, 1, 1, 0, 1145, false, 833},
        {"changes extend, used", 7, 0, 0, 20, false, 0, 1, 1, 0, 1146, true, 833},
        {"extra time cleared early", 5, 0, 0, 20, false, 0, 1, 1, 700, 626, true, 0},
        {"extra time kept late", 51, 0, 0, 20, false, 0, 1, 1, 700, 1000, false, 700},
    };
    for (const auto& c : cases) {
        SearchState& s = search_state;
        s.iteration = c.iteration;
        s.iteration_score[c.iteration - 1] = c.previous_score;
        s.best_move_switches[c.iteration] = c.switches;
        s.best_move_switches[c.iteration - 1] = c.previous_switches;
        s.obvious_move = c.first_is_obvious ? first : MoveNone;
        time_control.time_target = 1000;
        time_control.time_bonus = c.bonus_before;
        EXPECT_EQ(iteration_should_stop(c.value, c.root_moves, first, c.first_nodes, 1000, c.elapsed), c.stop) << c.why;
        EXPECT_EQ(time_control.time_bonus, c.bonus_after) << c.why;
    }
}

} // namespace
