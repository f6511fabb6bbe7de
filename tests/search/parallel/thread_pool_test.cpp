// The thread pool: workers are created by the first search that needs them,
// each worker below the thread count is woken for a search once and helps
// in it until its idle loop ends, the main thread's wait returns only when
// every one of them is done, and the workers are joined cleanly at
// shutdown, whether they wait for a search or still help in one.
#include <gtest/gtest.h>

#include "common/engine_process.h"
#include "search/parallel/search_thread.h"
#include "search/parallel/split.h"
#include "search/parallel/thread_pool.h"
#include "search/search_fixture.h"

namespace {

// The workers below the count are in the search's idle set, the others not.
bool helping_below(int threads) {
    for (int t = 1; t <= created_workers(); t++)
        if (thread_is_idle(t) != (t < threads))
            return false;
    return true;
}

bool none_busy() {
    for (int t = 1; t < MaxThreads; t++)
        if (search_threads[t].busy.load())
            return false;
    return true;
}

// A search without a root: the workers are woken and wait for nodes to help
// at until the idle loops end.
void begin_helping(int threads) {
    active_threads = threads;
    idle_loops_end = false;
    wake_threads();
}

void end_helping() {
    idle_loops_end = true;
    wait_for_workers();
}

struct ThreadPool : ::testing::Test {
    void SetUp() override {
        init_search_tables();
        active_threads = 1;
    }
    void TearDown() override {
        stop_threads();
        EXPECT_EQ(created_workers(), 0);
        EXPECT_TRUE(none_busy());
        EXPECT_EQ(idle_threads.load(), 0u);
        active_threads = 1;
    }
};

// Raised, lowered and raised again between searches, as "Threads" may be,
// up to the limit of 64 (more threads than this machine may have cores).
TEST_F(ThreadPool, EachWorkerBelowTheCountHelpsOnceAndTheWaitOutlastsIt) {
    EXPECT_EQ(created_workers(), 0) << "none before a search needs them";
    int most = 0;
    for (int threads : {4, 2, 8, 1, 64, 5}) {
        begin_helping(threads);
        most = std::max(most, threads);
        EXPECT_EQ(created_workers(), most - 1) << "only missing workers are created";
        EXPECT_TRUE(eventually([&] { return helping_below(threads); })) << threads;
        end_helping();
        EXPECT_TRUE(none_busy()) << threads << ": the wait ended before a worker did";
        EXPECT_EQ(idle_threads.load(), 0u) << threads;
    }
}

TEST_F(ThreadPool, StopWhileTheWorkersHelp) {
    begin_helping(64);
    EXPECT_TRUE(eventually([] { return helping_below(64); }));
    // TearDown stops them in their idle loops and checks that every one ended.
}

TEST_F(ThreadPool, StartAgainAfterAStop) {
    begin_helping(3);
    end_helping();
    stop_threads();
    begin_helping(3);
    EXPECT_EQ(created_workers(), 2);
    EXPECT_TRUE(eventually([] { return helping_below(3); }));
    end_helping();
}

// The real engine starts its workers and joins them on "quit" and on the end
// of input; a worker still running at exit would abort the process.
TEST(ThreadShutdown, QuitAndEndOfInputJoinTheWorkers) {
    for (bool by_quit : {true, false}) {
        EngineProcess engine;
        engine.send("setoption name Threads value 4");
        engine.send("go depth 6");
        EXPECT_TRUE(engine.read_until_prefix("bestmove")) << by_quit;
        if (by_quit)
            engine.send("quit");
        else
            engine.close_input();
        EXPECT_EQ(engine.wait_exit(), 0) << by_quit;
        EXPECT_EQ(engine.read_stderr(), "") << by_quit;
    }
}

} // namespace
