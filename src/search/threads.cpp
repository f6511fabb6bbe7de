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

namespace {

std::atomic<bool> all_exit{false};
AutoResetEvent wake_events[MaxThreads];

// The worker threads 1 to 7, joined by stop_threads.
std::thread worker_threads[MaxThreads];

uint64_t now_ns() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Adds the time since `since` to a counter only its owner writes.
void add_ns(std::atomic<uint64_t>& counter, uint64_t since) {
    counter.store(counter.load(std::memory_order_relaxed) + (now_ns() - since), std::memory_order_relaxed);
}

// A master's time waiting for its helpers inside its own split: the clock is
// read only when a wait starts and when it ends, never while the thread works.
struct WaitClock {
    SearchThread& thread;
    uint64_t since = 0; // 0 while the thread works
    void start() {
        if (!since)
            since = now_ns();
    }
    void stop() {
        if (since)
            add_ns(thread.wait_ns, since);
        since = 0;
    }
};

// Blocks a worker while there is nothing it may do: between searches, or
// while the search runs on fewer threads than its index.
void sleep_while_unwanted(int t) {
    SearchThread& self = search_threads[t];
    while ((park_workers.load() || t >= active_threads.load()) && !all_exit.load()) {
        self.sleeping = true;
        wake_events[t].wait();
        self.sleeping = false;
    }
}

// A master whose helpers are all done leaves its helping loop. It does so
// under the split lock, marking itself busy, so that no split can attach it
// in the meantime; a split that did attach it first gets its work done.
bool leave_helping(SearchThread& self) {
    LockGuard guard(split_lock);
    if (self.has_work.load())
        return false;
    self.available = false;
    return true;
}

// Searches at the node the thread has been attached to. A worker's time there
// is counted from its own loop (not while it helps as a master), so that the
// count holds only time within searches: a worker's time between searches,
// waiting or asleep, is never counted.
void search_at(SplitNode& node, int t, bool helping) {
    uint64_t since = helping ? 0 : now_ns();
    if (node.pv_node)
        shared_pv_search(node, t);
    else
        shared_scout_search(node, t);
    if (!helping)
        add_ns(search_threads[t].work_ns, since);
}

} // namespace

void thread_loop(int t, SplitNode* wait_node) {
    SearchThread& self = search_threads[t];
    if (!wait_node) {
        TransTable::set_writer(t);
        self.running = true;
    }
    WaitClock wait{self};
    for (;;) {
        if (!wait_node) {
            if (all_exit.load()) {
                self.running = false;
                return;
            }
            sleep_while_unwanted(t);
        }
        // Pairs with the release in split: the node is filled in before has_work shows.
        if (self.has_work.load(std::memory_order_acquire)) {
            self.has_work = false;
            wait.stop();
            search_at(*self.split_node.load(), t, wait_node);
        } else if (wait_node && wait_node->workers.load(std::memory_order_acquire) == 0) {
            if (leave_helping(self)) {
                wait.stop();
                return;
            }
        } else {
            // The main thread keeps polling while it waits for its helpers,
            // so the clock, "stop" and "quit" are never left unchecked.
            if (t == 0 && wait_node)
                count_poll_node(self);
            if (wait_node)
                wait.start();
            spin_pause();
        }
    }
}

void start_threads() {
    all_exit = false;
    for (int t = 1; t < MaxThreads; t++) {
        SearchThread& s = search_threads[t];
        s.split_node = nullptr;
        s.active_splits = 0;
        s.stop = false;
        s.has_work = false;
        s.available = true;
        s.running = false;
        worker_threads[t] = std::thread(thread_loop, t, nullptr);
    }
    // Every thread is in its loop before the first search: waited for all
    // at once, since each takes the scheduler a while to start.
    for (int t = 1; t < MaxThreads; t++)
        while (!search_threads[t].running.load())
            spin_pause();
}

void wake_threads() {
    {
        LockGuard guard(split_lock);
        for (int t = 0; t < MaxThreads; t++) {
            SearchThread& s = search_threads[t];
            s.split_node = nullptr;
            s.active_splits = 0;
            s.stop = false;
            s.has_work = false;
            // Thread 0 runs the search itself; the workers wait to be attached.
            s.available = t != 0;
        }
    }
    for (int t = 1; t < MaxThreads; t++)
        wake_events[t].signal();
}

void stop_threads() {
    all_exit = true;
    for (int t = 1; t < MaxThreads; t++) {
        search_threads[t].stop = true;
        wake_events[t].signal();
    }
    for (int t = 1; t < MaxThreads; t++)
        if (worker_threads[t].joinable())
            worker_threads[t].join();
}
