// The parallel search: results found by other threads reach the root
// intact, the thread count follows "Threads" at every search, only the main
// thread writes the search's output, "stop", "quit" and the end of input at
// any moment leave one legal answer and a clean exit, and the split points'
// own rules (a cut-off above a thread stops it, late joins) hold. Suites are
// named Thread... so that the thread-sanitizer run picks them up.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "harness/expect_mate.h"
#include "harness/uci_engine.h"
#include "search/driver.h"
#include "search/parallel/search_thread.h"
#include "search/parallel/split.h"
#include "search/parallel/thread_pool.h"
#include "search/search_fixture.h"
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

// A mate found by another thread must come back to the root with its score
// and its line: at split nodes the line is copied up through every split.
TEST(ThreadSearch, FindsMatesWithTheirLinesOnEveryThreadCount) {
    for (int threads : {2, 3, 8}) {
        expect_mate_found("r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 3, 10, threads);
        expect_mate_found("r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 3, 10, threads);
    }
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
    }
    void TearDown() override {
        stop_threads();
        set_output_sink(nullptr);
        reset_options();
    }
};

// Thread 0 reports a new iteration at the root, outside every split: then
// the threads below the count take part in it and the others do not, and the
// helpers come in through splits. Every line of the search comes from the
// main thread (the one that called the search).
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
        on_line = [&](const std::string& line) {
            if (std::this_thread::get_id() != main_thread)
                lines_from_elsewhere++;
            if (line != "info depth 6")
                return;
            checked = true;
            EXPECT_EQ(active_threads.load(), c.threads) << c.option;
            EXPECT_GE(created_workers(), c.threads - 1) << c.option;
            EXPECT_TRUE(eventually([&] {
                for (int t = 1; t <= created_workers(); t++)
                    if (search_threads[t].busy.load() != (t < c.threads))
                        return false;
                return true;
            })) << c.option;
        };
        uint64_t splits_before = split_count.load();
        set_option("Threads", c.option);
        lines.clear();
        SearchLimits limits;
        limits.depth = 9;
        ASSERT_EQ(run_search(board_from(bench_positions[0]), limits, read_search_settings()), Next::Command);
        EXPECT_TRUE(legal_answer(board_from(bench_positions[0]), lines)) << c.option;
        EXPECT_TRUE(checked) << c.option;
        EXPECT_EQ(lines_from_elsewhere, 0) << c.option;
        if (c.threads == 1)
            EXPECT_EQ(split_count.load(), splits_before) << c.option << ": no split";
        else
            EXPECT_GT(split_count.load(), splits_before) << c.option;
        // Between searches no worker searches.
        EXPECT_TRUE(eventually([] {
            for (int t = 1; t <= created_workers(); t++)
                if (search_threads[t].busy.load())
                    return false;
            return true;
        })) << c.option;
    }
    on_line = nullptr;
}

// A thread that becomes idle while split nodes run joins one of them (with
// room for every thread at a node, nodes stay open to late joiners), and the
// search still ends with a legal answer. Searches are repeated until a late
// join has happened: when one happens depends on the threads' timing.
TEST_F(ThreadDriver, IdleThreadsJoinRunningSplitNodes) {
    set_option("Threads", "8");
    set_option("Minimum Split Depth", "2");
    set_option("Maximum Number of Threads per Split Point", "64");
    uint64_t joins_before = late_join_count.load();
    for (int round = 0; round < 20 && late_join_count.load() == joins_before; round++) {
        lines.clear();
        SearchLimits limits;
        limits.depth = 8;
        const std::string fen = bench_positions[size_t(round % 3)];
        ASSERT_EQ(run_search(board_from(fen), limits, read_search_settings()), Next::Command);
        EXPECT_TRUE(legal_answer(board_from(fen), lines)) << fen;
    }
    // Between searches no thread is in the idle set.
    EXPECT_TRUE(eventually([] { return idle_threads.load() == 0; }));
    // On a machine with fewer free cores than threads the timing may never
    // bring a late join (AnIdleThreadJoinsAnOpenNodeWithRoom checks the rule).
    if (late_join_count.load() == joins_before)
        GTEST_SKIP() << "no late join happened in 20 searches on this machine's timing";
}

// A cut-off at a split node above a thread stops it, also where the
// cut-off happened at a node the thread is not attached to.
TEST(ThreadSplit, ACutOffAboveAThreadStopsIt) {
    init_search_tables();
    static SplitNode above, below;
    above.parent = nullptr;
    below.parent = &above;
    above.finished = false;
    below.finished = false;
    SearchThread& s = search_threads[1];
    s.stop = false;
    s.split_node = &below;
    s.index = 1;
    EXPECT_FALSE(must_stop_thread(s));
    above.finished = true;
    EXPECT_TRUE(must_stop_thread(s));
    EXPECT_TRUE(s.stop.load());
    s.stop = false;
    s.split_node = nullptr;
}

// The late-join rule on a node set up by hand: an idle thread joins an open
// node with room, is counted there and leaves the idle set; the node closes
// when it is full; its own master, a thread waiting at a node not above it
// and any thread once the node is full stay out.
TEST(ThreadSplit, AnIdleThreadJoinsAnOpenNodeWithRoom) {
    init_search_tables();
    active_threads = 8;
    for (int t = 0; t < 8; t++) {
        search_threads[t].index = t;
        search_threads[t].active_splits = 0;
        search_threads[t].split_node = nullptr;
    }
    SplitNode& node = search_threads[1].split_nodes[0];
    node.parent = nullptr;
    for (auto& w : node.above.words)
        w = 0;
    node.finished = false;
    node.number = 1 * MaxSplitsPerThread;
    node.master = 1;
    node.depth = 10;
    node.most_threads = 4;
    node.joined = thread_bit(2);
    node.workers = 2;
    node.exhausted = false;
    {
        LockGuard guard(node.lock);
        open_for_joining(node);
    }
    for (int t : {1, 3, 4, 5, 6})
        put_into_idle_set(t);
    // The master helps only below its own node, and a thread waiting at its
    // own split node only at nodes below that one.
    EXPECT_EQ(join_running_node(search_threads[1]), nullptr);
    search_threads[6].active_splits = 1;
    EXPECT_EQ(join_running_node(search_threads[6]), nullptr);
    search_threads[6].active_splits = 0;

    // Nor does a worker above the thread count.
    active_threads = 3;
    EXPECT_EQ(join_running_node(search_threads[3]), nullptr);
    active_threads = 8;
    EXPECT_EQ(join_running_node(search_threads[3]), &node);
    EXPECT_EQ(node.workers.load(), 3);
    EXPECT_FALSE(thread_is_idle(3));
    EXPECT_NE(node.open_depth.load(), 0);
    EXPECT_EQ(join_running_node(search_threads[4]), &node);
    EXPECT_EQ(node.joined, thread_bit(2) | thread_bit(3) | thread_bit(4));
    EXPECT_EQ(node.open_depth.load(), 0); // full at 4 threads
    EXPECT_EQ(join_running_node(search_threads[5]), nullptr);
    EXPECT_TRUE(thread_is_idle(5));

    for (int t : {1, 5, 6})
        take_out_of_idle_set(t);
    EXPECT_EQ(idle_threads.load(), 0u);
    active_threads = 1;
}

// After "Threads" is lowered, a worker above the new count can still be in
// the idle set for a moment, its evaluation caches already freed: it is no
// helper for a split (a search that handed it a node crashed).
TEST(ThreadSplit, AWorkerAboveTheThreadCountIsNoHelper) {
    init_search_tables();
    search_threads[0].index = 0;
    search_threads[0].split_node = nullptr;
    active_threads = 3;
    put_into_idle_set(5);
    EXPECT_FALSE(any_thread_idle(search_threads[0]));
    put_into_idle_set(2);
    EXPECT_TRUE(any_thread_idle(search_threads[0]));
    active_threads = 64;
    take_out_of_idle_set(2);
    EXPECT_TRUE(any_thread_idle(search_threads[0]));
    take_out_of_idle_set(5);
    EXPECT_FALSE(any_thread_idle(search_threads[0]));
    active_threads = 1;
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
