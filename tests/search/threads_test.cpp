// Life cycle of the worker threads: blocked between searches, awake (and not
// blocked) during one when their index is below the thread count, and joined
// cleanly at shutdown whether they sleep or spin.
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
    for (int t = first; t < MaxThreads; t++)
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
        for (int t = 1; t < MaxThreads; t++)
            EXPECT_FALSE(search_threads[t].running.load()) << "thread " << t;
        park_workers = true;
        active_threads = 1;
    }
};

TEST_F(ThreadLifecycle, StartRunningAndBlockUntilASearchWakesThem) {
    for (int t = 1; t < MaxThreads; t++)
        EXPECT_TRUE(search_threads[t].running.load()) << "thread " << t;
    EXPECT_TRUE(eventually([] { return workers_asleep_from(1); }));
    // A wake-up between searches changes nothing: they go back to sleep.
    active_threads = 8;
    wake_threads();
    EXPECT_TRUE(eventually([] { return workers_asleep_from(1); }));
}

TEST_F(ThreadLifecycle, OnlyThreadsBelowTheCountWakeAndAllSleepAfterTheSearch) {
    struct Case {
        int threads;
    };
    // Raised, lowered and raised again between searches, as "Threads" may be.
    for (Case c : {Case{4}, Case{2}, Case{8}, Case{1}, Case{5}}) {
        begin_search(c.threads);
        EXPECT_TRUE(eventually([&] { return workers_awake_below(c.threads); })) << c.threads;
        EXPECT_TRUE(eventually([&] { return workers_asleep_from(c.threads); })) << c.threads;
        for (int t = 1; t < c.threads; t++)
            EXPECT_TRUE(search_threads[t].available.load()) << c.threads << " thread " << t;
        park_workers = true;
        EXPECT_TRUE(eventually([] { return workers_asleep_from(1); })) << c.threads;
    }
}

TEST_F(ThreadLifecycle, StopWhileTheWorkersSpinInASearch) {
    begin_search(8);
    EXPECT_TRUE(eventually([] { return workers_awake_below(8); }));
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
