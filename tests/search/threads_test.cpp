// Life cycle of the worker threads: created by the first search that needs
// them, blocked between searches, awake (and not blocked) during one when
// their index is below the thread count, and joined cleanly at shutdown
// whether they sleep or spin.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "harness/engine_process.h"
#include "search/search_thread.h"
#include "search/threads.h"
#include "search_fixture.h"

namespace {

bool workers_asleep_from(int first) {
    for (int t = first; t <= created_workers(); t++)
        if (!search_threads[t].sleeping.load())
            return false;
    return true;
}

bool workers_awake_below(int count) {
    for (int t = 1; t < count; t++)
        if (search_threads[t].sleeping.load())
            return false;
    return true;
}

// Starts a "search" on n threads the way the driver does.
void begin_search(int n) {
    active_threads = n;
    park_workers = false;
    wake_threads();
}

struct ThreadLifecycle : ::testing::Test {
    void SetUp() override {
        active_threads = 1;
        park_workers = true;
        start_threads();
    }
    void TearDown() override {
        stop_threads();
        EXPECT_EQ(created_workers(), 0);
        for (int t = 1; t < MaxThreads; t++)
            EXPECT_FALSE(search_threads[t].running.load()) << "thread " << t;
        park_workers = true;
        active_threads = 1;
    }
};

TEST_F(ThreadLifecycle, CreatedByTheFirstSearchThatNeedsThemThenBlocked) {
    EXPECT_EQ(created_workers(), 0) << "none before a search needs them";
    begin_search(5);
    EXPECT_EQ(created_workers(), 4);
    for (int t = 1; t < 5; t++)
        EXPECT_TRUE(search_threads[t].running.load()) << "thread " << t;
    park_workers = true;
    EXPECT_TRUE(eventually([] { return workers_asleep_from(1); }));
    // A wake-up between searches changes nothing: they go back to sleep.
    active_threads = 3;
    wake_threads();
    EXPECT_EQ(created_workers(), 4) << "fewer threads create none";
    EXPECT_TRUE(eventually([] { return workers_asleep_from(1); }));
    EXPECT_EQ(idle_threads.load(), 0u) << "a sleeping thread is never taken for a split";
}

TEST_F(ThreadLifecycle, OnlyThreadsBelowTheCountWakeAndAllSleepAfterTheSearch) {
    // Raised, lowered and raised again between searches, as "Threads" may
    // be, up to the limit of 64 (more threads than this machine may have cores).
    for (int threads : {4, 2, 8, 1, 64, 5}) {
        begin_search(threads);
        EXPECT_TRUE(eventually([&] { return workers_awake_below(threads); })) << threads;
        EXPECT_TRUE(eventually([&] { return workers_asleep_from(threads); })) << threads;
        // Awake and without work, every one of them is idle.
        ThreadMask awake = (threads == 64 ? ~ThreadMask(0) : thread_bit(threads) - 1) & ~thread_bit(0);
        EXPECT_TRUE(eventually([&] { return idle_threads.load() == awake; })) << threads;
        park_workers = true;
        EXPECT_TRUE(eventually([] { return workers_asleep_from(1); })) << threads;
        EXPECT_TRUE(eventually([] { return idle_threads.load() == 0; })) << threads;
    }
}

TEST_F(ThreadLifecycle, StopWhileTheWorkersSpinInASearch) {
    begin_search(64);
    EXPECT_TRUE(eventually([] { return workers_awake_below(64); }));
    // TearDown stops them mid-search and checks that every loop ended.
}

TEST_F(ThreadLifecycle, StartAgainAfterAStop) {
    stop_threads();
    start_threads();
    begin_search(3);
    EXPECT_TRUE(eventually([] { return workers_awake_below(3); }));
}

// The real engine starts its workers and joins them on "quit" and on the end
// of input; a worker still running at exit would abort the process.
TEST(ThreadShutdown, QuitAndEndOfInputJoinTheWorkers) {
    for (bool by_quit : {true, false}) {
        EngineProcess engine;
        engine.send("isready");
        EXPECT_TRUE(engine.read_until_prefix("readyok")) << by_quit;
        if (by_quit)
            engine.send("quit");
        else
            engine.close_input();
        EXPECT_EQ(engine.wait_exit(), 0) << by_quit;
        EXPECT_EQ(engine.read_stderr(), "") << by_quit;
    }
}

} // namespace
