// The thread pool: workers are created by the first search that needs them,
// each worker below the thread count runs the job of a search once, the
// main thread's wait returns only when every job has ended, and the workers
// block between searches and are joined cleanly at shutdown, whether they
// sleep or are still running a job.
#include <gtest/gtest.h>

#include <atomic>

#include "common/engine_process.h"
#include "search/parallel/search_thread.h"
#include "search/parallel/thread_pool.h"
#include "search/search_fixture.h"
#include "support/threads.h"

namespace {

bool workers_asleep() {
    for (int t = 1; t <= created_workers(); t++)
        if (!search_threads[t].sleeping.load())
            return false;
    return true;
}

// What the jobs of the tests leave behind: which threads ran one, how many
// times, and whether one was still running when the main thread's wait ended.
std::atomic<ThreadMask> ran{0};
std::atomic<int> runs{0};
std::atomic<int> running_jobs{0};
std::atomic<bool> release_jobs{false};

void counting_job(SearchThread& self) {
    running_jobs++;
    ran.fetch_or(thread_bit(self.index));
    runs++;
    // Held until released, so the wait for the workers really has to wait.
    while (!release_jobs.load())
        spin_pause();
    running_jobs--;
}

// A job that runs until the worker is told to stop (as at shutdown).
void job_until_stopped(SearchThread& self) {
    running_jobs++;
    while (!self.stop.load())
        spin_pause();
    running_jobs--;
}

struct ThreadPool : ::testing::Test {
    void SetUp() override {
        active_threads = 1;
        ran = 0;
        runs = 0;
        running_jobs = 0;
        release_jobs = false;
        start_threads();
    }
    void TearDown() override {
        stop_threads();
        EXPECT_EQ(created_workers(), 0);
        for (int t = 1; t < MaxThreads; t++)
            EXPECT_FALSE(search_threads[t].running.load()) << "thread " << t;
        EXPECT_EQ(running_jobs.load(), 0);
        active_threads = 1;
    }
};

// Raised, lowered and raised again between searches, as "Threads" may be,
// up to the limit of 64 (more threads than this machine may have cores).
TEST_F(ThreadPool, EachWorkerBelowTheCountRunsTheJobOnceAndTheWaitOutlastsIt) {
    EXPECT_EQ(created_workers(), 0) << "none before a search needs them";
    int most = 0;
    for (int threads : {4, 2, 8, 1, 64, 5}) {
        ran = 0;
        runs = 0;
        release_jobs = false;
        active_threads = threads;
        wake_threads(counting_job);
        most = std::max(most, threads);
        EXPECT_EQ(created_workers(), most - 1) << "only missing workers are created";
        const ThreadMask below = (threads == 64 ? ~ThreadMask(0) : thread_bit(threads) - 1) & ~thread_bit(0);
        EXPECT_TRUE(eventually([&] { return ran.load() == below; })) << threads;
        release_jobs = true;
        wait_for_workers();
        EXPECT_EQ(running_jobs.load(), 0) << threads << ": the wait ended before a job did";
        EXPECT_EQ(runs.load(), threads - 1) << threads;
        EXPECT_TRUE(eventually(workers_asleep)) << threads;
    }
}

TEST_F(ThreadPool, StopWhileTheWorkersRunAJob) {
    active_threads = 64;
    wake_threads(job_until_stopped);
    EXPECT_TRUE(eventually([] { return running_jobs.load() == 63; }));
    // TearDown stops them mid-job and checks that every loop ended.
}

TEST_F(ThreadPool, StartAgainAfterAStop) {
    active_threads = 3;
    wake_threads(counting_job);
    release_jobs = true;
    wait_for_workers();
    stop_threads();
    start_threads();
    release_jobs = false;
    ran = 0;
    wake_threads(counting_job);
    EXPECT_TRUE(eventually([] { return ran.load() == (thread_bit(1) | thread_bit(2)); }));
    release_jobs = true;
    wait_for_workers();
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
