// The parallel search: results the helpers leave in the shared table reach
// the main thread's lines intact, the thread count follows "Threads" at every
// search, every helper searches and only the main thread writes the search's
// output and decides its end, MultiPV and "searchmoves" hold with helpers,
// and "stop", "ponderhit", "quit" and the end of input at any moment leave
// one legal answer and a clean exit. Suites are named Thread... so that the
// thread-sanitizer run picks them up.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "harness/uci_engine.h"
#include "search/driver.h"
#include "search/helpers.h"
#include "search/search_thread.h"
#include "search/threads.h"
#include "search_fixture.h"
#include "shell/bench_positions.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "support/output.h"

namespace {

// Positions for the stress runs: middle games, a check, an ending with few
// pieces and a position with a single legal move.
const std::vector<std::string>& stress_positions() {
    static const std::vector<std::string> fens = {
        start_fen,
        bench_positions[0],
        bench_positions[4],
        bench_positions[9],
        bench_positions[13],
        "rnbqkbnr/ppp2ppp/8/1B1pp3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 3",
        "8/8/4k3/8/2PK4/8/8/8 w - - 0 1",
        "7k/8/6K1/8/8/8/8/R7 b - - 0 1",
    };
    return fens;
}

using Engine = UciEngine;

// Replays the last reported line and checks that it mates in n.
void expect_mate_found(int threads, const std::string& fen, int n, int depth) {
    Engine e;
    e.send("setoption name Threads value " + std::to_string(threads));
    e.send("position fen " + fen);
    e.send("go depth " + std::to_string(depth));
    std::vector<std::string> lines = e.until_bestmove();
    ASSERT_FALSE(lines.empty()) << threads << " " << fen;
    std::string last_pv;
    for (const std::string& l : lines)
        if (!words_after(l, "pv").empty())
            last_pv = l;
    ASSERT_NE(last_pv.find(" score mate " + std::to_string(n) + " "), std::string::npos)
        << threads << " threads, " << fen << "\n"
        << last_pv;
    std::vector<std::string> pv = words_after(last_pv, "pv");
    ASSERT_EQ(pv.size(), size_t(2 * n - 1)) << last_pv;
    EXPECT_TRUE(is_mating_line(board_from(fen), pv)) << threads << " threads: " << last_pv;
    EXPECT_TRUE(legal_answer(board_from(fen), lines));
}

// A mate a helper finds first reaches the main thread through the table as
// a score: the main thread must still report it with a whole mating line.
TEST(ThreadSearch, FindsMatesWithTheirLinesOnEveryThreadCount) {
    for (int threads : {2, 3, 8}) {
        expect_mate_found(threads, "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 3, 10);
        expect_mate_found(threads, "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 3, 10);
    }
}

// With helpers, MultiPV still reports its lines for the listed moves only:
// at the last depth every one of the k lines, each starting with a listed
// move, and the answer is one of them.
TEST(ThreadSearch, MultiPvAndSearchMovesHoldWithHelpers) {
    Engine e;
    e.send("setoption name Threads value 6");
    e.send("setoption name MultiPV value 3");
    e.send("position startpos");
    const std::vector<std::string> listed = {"e2e4", "a2a3", "g1f3", "h2h3"};
    e.send("go depth 8 searchmoves e2e4 a2a3 g1f3 h2h3");
    std::vector<std::string> lines = e.until_bestmove();
    ASSERT_FALSE(lines.empty());
    auto is_listed = [&](const std::string& m) { return std::find(listed.begin(), listed.end(), m) != listed.end(); };
    std::set<int> numbers_at_last_depth;
    for (const std::string& l : lines) {
        std::vector<std::string> w = words_of(l);
        if (w.size() < 3 || w[1] != "multipv")
            continue;
        std::vector<std::string> pv = words_after(l, "pv");
        ASSERT_FALSE(pv.empty()) << l;
        EXPECT_TRUE(is_listed(pv[0])) << l;
        EXPECT_TRUE(is_legal_line(board_from(start_fen), pv)) << l;
        if (words_after(l, "depth").at(0) == "8")
            numbers_at_last_depth.insert(std::stoi(w[2]));
    }
    EXPECT_EQ(numbers_at_last_depth, (std::set<int>{1, 2, 3}));
    std::vector<std::string> answer = words_of(lines.back());
    ASSERT_GE(answer.size(), 2u);
    EXPECT_TRUE(is_listed(answer[1])) << lines.back();
}

// The search in this process, as "go" runs it, with its output captured.
struct ThreadDriver : ::testing::Test {
    std::vector<std::string> lines;
    // Called for every line, on the searching thread.
    std::function<void(const std::string&)> on_line;

    void SetUp() override {
        init_search_tables();
        reset_options();
        set_output_sink([this](const std::string& line) {
            lines.push_back(line);
            if (on_line)
                on_line(line);
        });
        start_threads();
    }
    void TearDown() override {
        stop_threads();
        set_output_sink(nullptr);
        reset_options();
    }
};

// At each new iteration of the main thread the threads below the count are
// awake and the others asleep; every helper searches nodes of its own; every
// line of the search comes from the main thread (the one that called the
// search), and the search ends at the main thread's depth limit, whatever
// depth a helper has reached.
TEST_F(ThreadDriver, ThreadCountFollowsTheOptionAtEverySearch) {
    struct Case {
        const char* option;
        int threads;
    };
    const std::thread::id main_thread = std::this_thread::get_id();
    // Raised, lowered, and values outside 1..64 clamped where they are read.
    for (Case c :
         {Case{"4", 4}, Case{"1", 1}, Case{"8", 8}, Case{"2", 2}, Case{"99", 64}, Case{"0", 1}, Case{"3", 3}}) {
        bool checked = false;
        int lines_from_elsewhere = 0;
        std::string last_iteration;
        on_line = [&](const std::string& line) {
            if (std::this_thread::get_id() != main_thread)
                lines_from_elsewhere++;
            if (words_of(line).size() == 3 && line.rfind("info depth ", 0) == 0)
                last_iteration = line;
            if (line != "info depth 6")
                return;
            checked = true;
            EXPECT_EQ(active_threads.load(), c.threads) << c.option;
            EXPECT_GE(created_workers(), c.threads - 1) << c.option;
            EXPECT_TRUE(eventually([&] {
                for (int t = 1; t <= created_workers(); t++)
                    if (search_threads[t].sleeping.load() != (t >= c.threads))
                        return false;
                return true;
            })) << c.option;
            // The main thread waits here, so even a helper that a crowded
            // machine starts late gets to search.
            EXPECT_TRUE(eventually([&] {
                for (int t = 1; t < c.threads; t++)
                    if (search_threads[t].nodes.load() == 0)
                        return false;
                return true;
            })) << c.option
                << ": every helper searches";
        };
        set_option("Threads", c.option);
        lines.clear();
        SearchLimits limits;
        limits.depth = 9;
        ASSERT_EQ(run_search(board_from(bench_positions[0]), limits, read_search_settings()), SearchDone);
        EXPECT_TRUE(legal_answer(board_from(bench_positions[0]), lines)) << c.option;
        EXPECT_TRUE(checked) << c.option;
        EXPECT_EQ(lines_from_elsewhere, 0) << c.option;
        EXPECT_EQ(last_iteration, "info depth 9") << c.option;
        // Between searches every worker blocks.
        EXPECT_TRUE(eventually([] {
            for (int t = 1; t <= created_workers(); t++)
                if (!search_threads[t].sleeping.load())
                    return false;
            return true;
        })) << c.option;
    }
    on_line = nullptr;
}

// A search of a few milliseconds is the main thread's alone; a longer one
// (or one without a clock) has its helpers.
TEST_F(ThreadDriver, OnlySearchesOfMoreThanAFewMillisecondsWakeTheHelpers) {
    set_option("Threads", "4");
    struct Case {
        int move_time, time, depth;
        bool helped;
    } cases[] = {
        {HelpersMinimumTime - 1, 0, 0, false},
        {0, 50, 0, false}, // a hard limit of a few ms
        {HelpersMinimumTime + 80, 0, 0, true},
        {0, 0, 7, true},
    };
    auto helpers_searched = [] {
        for (int t = 1; t < 4; t++)
            if (search_threads[t].nodes.load() == 0)
                return false;
        return true;
    };
    for (const Case& c : cases) {
        SearchLimits limits;
        limits.move_time = c.move_time;
        limits.infinite = c.move_time != 0;
        limits.time = c.time;
        limits.depth = c.depth;
        // Where the helpers search, the main thread waits for them at its
        // first iteration, so that a crowded machine cannot keep them out.
        bool waited = false;
        on_line = [&](const std::string& line) {
            if (c.helped && line == "info depth 2")
                waited = eventually(helpers_searched);
        };
        lines.clear();
        ASSERT_EQ(run_search(board_from(bench_positions[2]), limits, read_search_settings()), SearchDone);
        EXPECT_TRUE(legal_answer(board_from(bench_positions[2]), lines));
        const std::string what = "move time " + std::to_string(c.move_time) + " time " + std::to_string(c.time) +
                                 " depth " + std::to_string(c.depth);
        if (c.helped)
            EXPECT_TRUE(waited) << what;
        else
            for (int t = 1; t < 4; t++)
                EXPECT_EQ(search_threads[t].nodes.load(), 0u) << what << " thread " << t;
    }
    on_line = nullptr;
}

// Many short searches of every kind on 2 to 8 threads, "Threads" changed
// between them, "stop" and "ponderhit" at random moments: each "go" gets
// exactly one legal "bestmove", and the engine still answers and exits
// cleanly afterwards.
TEST(ThreadStress, ShortSearchesStopsAndThreadChangesAnswerOnceAndLegally) {
    std::mt19937 random(20240611);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    Engine e;
    e.send("setoption name OwnBook value false");
    for (int round = 0; round < 40; round++) {
        if (round % 3 == 0)
            e.send("setoption name Threads value " + std::to_string(pick(2, 8)));
        const std::string& fen = stress_positions()[size_t(pick(0, int(stress_positions().size()) - 1))];
        e.send("position fen " + fen);
        std::string go;
        int stop_after = -1;
        std::string ender = "stop";
        switch (pick(0, 6)) {
        case 0:
            go = "go depth " + std::to_string(pick(1, 9));
            break;
        case 1:
            go = "go nodes " + std::to_string(pick(1000, 60000));
            break;
        case 2:
            go = "go movetime " + std::to_string(pick(5, 60));
            break;
        case 3:
            go = "go infinite";
            stop_after = pick(0, 60);
            break;
        case 4:
            go = "go depth 40";
            stop_after = pick(0, 60);
            break;
        case 5:
            go = "go ponder wtime 2000 btime 2000 winc 20 binc 20";
            stop_after = pick(0, 60);
            ender = "ponderhit";
            break;
        default:
            go = "go ponder movetime 1000";
            stop_after = pick(0, 60);
            break;
        }
        e.send(go);
        if (stop_after >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(stop_after));
            e.send(ender);
        }
        std::vector<std::string> lines = e.until_bestmove();
        ASSERT_FALSE(lines.empty()) << "no bestmove for " << go << " on " << fen;
        EXPECT_TRUE(legal_answer(board_from(fen), lines)) << go << " on " << fen;
        // Nothing more for this search before "readyok" (a "stop" that came
        // after the answer is only an unknown command).
        e.send("isready");
        std::vector<std::string> after;
        ASSERT_TRUE(e.read_until_prefix("readyok", 30000, &after)) << go << " on " << fen;
        for (const std::string& line : after)
            EXPECT_EQ(line.rfind("bestmove", 0), std::string::npos) << go << " on " << fen;
    }
    e.send("quit");
    EXPECT_EQ(e.wait_exit(30000), 0);
    EXPECT_EQ(e.read_stderr(), "");
}

// 64 threads, more than this machine may have cores: searches of every
// kind, "stop" at random moments and the thread count changed between them
// (down and up again, so that sleeping workers wake and new ones are made)
// all end with one legal answer.
TEST(ThreadStress, SixtyFourThreadsSearchStopAndChangeTheirCount) {
    std::mt19937 random(64);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    Engine e;
    e.send("setoption name OwnBook value false");
    const int counts[] = {64, 3, 64, 17, 40, 64};
    for (int round = 0; round < 12; round++) {
        e.send("setoption name Threads value " + std::to_string(counts[round / 2]));
        const std::string& fen = stress_positions()[size_t(pick(0, 4))];
        e.send("position fen " + fen);
        bool stopped = round % 2 == 1;
        e.send(stopped ? "go infinite" : "go depth " + std::to_string(pick(4, 7)));
        if (stopped) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pick(5, 80)));
            e.send("stop");
        }
        std::vector<std::string> lines = e.until_bestmove();
        ASSERT_FALSE(lines.empty()) << "no bestmove in round " << round;
        EXPECT_TRUE(legal_answer(board_from(fen), lines)) << round;
    }
    e.send("quit");
    EXPECT_EQ(e.wait_exit(30000), 0);
    EXPECT_EQ(e.read_stderr(), "");
}

// "quit" or the end of input in the middle of a search on several threads:
// at most one legal "bestmove", exit code 0 and nothing on standard error.
TEST(ThreadStress, QuitOrEndOfInputMidSearchEndsTheProcessCleanly) {
    std::mt19937 random(77);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 10; round++) {
        Engine e;
        int threads = pick(2, 8);
        const std::string& fen = stress_positions()[size_t(pick(0, 4))];
        e.send("setoption name Threads value " + std::to_string(threads));
        e.send("position fen " + fen);
        e.send(pick(0, 1) ? "go infinite" : "go depth 40");
        std::this_thread::sleep_for(std::chrono::milliseconds(pick(0, 80)));
        bool by_quit = round % 2 == 0;
        if (by_quit)
            e.send("quit");
        else
            e.close_input();
        EXPECT_EQ(e.wait_exit(30000), 0) << round;
        int answers = 0;
        for (const std::string& line : e.read_all_lines())
            if (line.rfind("bestmove", 0) == 0) {
                answers++;
                EXPECT_TRUE(legal_answer(board_from(fen), line)) << round;
            }
        EXPECT_LE(answers, 1) << round;
        EXPECT_EQ(e.read_stderr(), "") << round;
    }
}

} // namespace
