// The life of a search thread, in one place.
//
// A worker (threads 1 to 63) sleeps on its event between searches, and while
// the search runs on fewer threads than its index. Awake, it is idle: it puts
// itself into the idle set and waits in the idle loop (idle_loop).
//
// Joined: a master that splits a node takes the idle thread out of the idle
// set (one atomic step on its bit, so that no two masters take the same
// thread), counts it among the node's threads and stores the node in the
// thread's handed_node, which the thread picks up in its idle loop. Or the
// idle thread joins a running node late: it chooses an open node (one with
// moves left and room for another thread), and under the node's lock takes
// itself out of the idle set and counts itself among the node's threads
// (join_running_node, split.cpp).
//
// Searching: the thread copies the moves that lead to the node and the
// node's killers into its own ply stack and searches the node's moves, one
// at a time, with the node's other threads (search_at_node, split.cpp).
//
// Leaving: when the moves run out, a cut-off ends the node or the thread is
// told to stop, it puts itself back into the idle set and takes itself off
// the node's count of workers, under the node's lock (leave_node), and is
// back in its idle loop.
//
// Master waiting: a thread that splits a node (the node's master) searches
// the node's moves like any helper and leaves it the same way, then waits in
// the same idle loop (wait_for_helpers) until the node's count of workers is
// 0. While it waits it can join only nodes below its own (may_help):
// its ply stack up to its node belongs to its own search, which resumes with
// the node's result once the last helper has left.
//
// The locks: a split node's lock guards what the threads at that node share
// (split.h). There is no other lock in the search: the idle set is one atomic
// word changed bit by bit, and a hand-over is a release store of the node
// that the helper reads with an acquire exchange.
#include "search/threads.h"

#include <chrono>
#include <thread>

#include "search/search_thread.h"
#include "search/split.h"
#include "search/time_control.h"
#include "search/tt.h"
#include "support/threads.h"

std::atomic<int> active_threads{1};
std::atomic<bool> park_workers{true};
alignas(64) std::atomic<ThreadMask> idle_threads{0};

namespace {

std::atomic<bool> all_exit{false};
AutoResetEvent wake_events[MaxThreads];

// The worker threads 1 to worker_count, joined by stop_threads. Written only
// by the main thread.
std::thread worker_threads[MaxThreads];
int worker_count = 0;

uint64_t now_ns() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Adds the time since `since` to a counter only its owner writes.
void add_ns(std::atomic<uint64_t>& counter, uint64_t since) {
    counter.store(counter.load(std::memory_order_relaxed) + (now_ns() - since), std::memory_order_relaxed);
}

// The clock of an idle loop: the time a thread spends there without work.
// It is read only when a wait starts and when it ends, never while the
// thread works.
struct IdleClock {
    std::atomic<uint64_t>* counter; // none: not counted
    uint64_t since = 0;             // 0 while the thread works
    void start() {
        if (counter && !since)
            since = now_ns();
    }
    void stop() {
        if (since)
            add_ns(*counter, since);
        since = 0;
    }
};

// Nothing for the worker to do: the search is over or runs on fewer threads.
bool unwanted(int t) { return park_workers.load() || t >= active_threads.load() || all_exit.load(); }

// A worker's time at the nodes it is handed or joins is counted (not while
// it helps as a master), so that the count holds only time within searches.
struct WorkClock {
    SearchThread& self;
    bool counted;
    uint64_t since = counted ? now_ns() : 0;
    ~WorkClock() {
        if (counted)
            add_ns(self.work_ns, since);
    }
};

// The idle loop of a worker (wait_node none) and of a master waiting for its
// helpers. It returns once the thread is out of the idle set and has no
// work: a worker when it is unwanted, a master when the node's last helper
// has left.
void idle_loop(SearchThread& self, SplitNode* wait_node) {
    const int t = self.index;
    IdleClock idle_clock{wait_node ? &self.wait_ns : nullptr};
    auto over = [&] { return wait_node ? wait_node->workers.load(std::memory_order_acquire) == 0 : unwanted(t); };
    for (;;) {
        // A node handed over; else, while there is work to wait for, a
        // running node to join; else out of the idle set and done, unless a
        // master has just taken the thread (its node then comes next, or
        // the thread is put back). The hand-over pairs with the release in
        // split: the node is filled in before it is handed over. It is read
        // first, and taken only when there: other threads read this line at
        // every split test.
        SplitNode* node = nullptr;
        if (self.handed_node.load(std::memory_order_acquire))
            node = self.handed_node.exchange(nullptr, std::memory_order_acquire);
        else if (!over())
            node = join_running_node(self);
        else if (take_out_of_idle_set(t))
            break;
        if (node) {
            idle_clock.stop();
            WorkClock work{self, !wait_node};
            search_at_node(*node, self);
            continue;
        }
        idle_clock.start();
        // The main thread keeps polling while it waits for its helpers, so
        // the clock, "stop" and "quit" are never left unchecked.
        if (t == 0)
            count_poll_node(self);
        spin_pause();
    }
    idle_clock.stop();
}

// Blocks a worker while there is nothing it may do: between searches, or
// while the search runs on fewer threads than its index.
void sleep_while_unwanted(SearchThread& self) {
    while ((park_workers.load() || self.index >= active_threads.load()) && !all_exit.load()) {
        self.sleeping = true;
        wake_events[self.index].wait();
        self.sleeping = false;
    }
}

// The body of every worker: asleep, or idle and working, until the process ends.
void worker_main(int t) {
    SearchThread& self = search_threads[t];
    TransTable::set_writer(t);
    self.running = true;
    for (;;) {
        sleep_while_unwanted(self);
        if (all_exit.load())
            break;
        put_into_idle_set(t);
        idle_loop(self, nullptr);
    }
    self.running = false;
}

} // namespace

bool take_out_of_idle_set(int t) { return idle_threads.fetch_and(~thread_bit(t)) & thread_bit(t); }

void put_into_idle_set(int t) { idle_threads.fetch_or(thread_bit(t)); }

bool thread_is_idle(int t) { return idle_threads.load(std::memory_order_relaxed) & thread_bit(t); }

void wait_for_helpers(SearchThread& self, SplitNode& node) { idle_loop(self, &node); }

int created_workers() { return worker_count; }

void start_threads() {
    all_exit = false;
    for (int t = 0; t < MaxThreads; t++) {
        SearchThread& s = search_threads[t];
        s.split_node = nullptr;
        s.handed_node = nullptr;
        s.active_splits = 0;
        s.stop = false;
    }
}

void wake_threads() {
    // Thread 0 runs the search itself, outside every split.
    SearchThread& main_thread = search_threads[0];
    main_thread.split_node = nullptr;
    main_thread.active_splits = 0;
    main_thread.stop = false;
    int wanted = active_threads.load() - 1;
    if (worker_count < wanted) {
        for (int t = worker_count + 1; t <= wanted; t++)
            worker_threads[t] = std::thread(worker_main, t);
        // Every new thread is in its loop before the search goes on: waited
        // for all at once, since each takes the scheduler a while to start.
        for (int t = worker_count + 1; t <= wanted; t++)
            while (!search_threads[t].running.load())
                spin_pause();
        worker_count = wanted;
    }
    for (int t = 1; t <= wanted; t++)
        wake_events[t].signal();
}

void stop_threads() {
    all_exit = true;
    for (int t = 1; t <= worker_count; t++) {
        search_threads[t].stop = true;
        wake_events[t].signal();
    }
    for (int t = 1; t <= worker_count; t++)
        if (worker_threads[t].joinable())
            worker_threads[t].join();
    worker_count = 0;
}
