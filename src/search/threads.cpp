#include "search/threads.h"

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

} // namespace

void thread_loop(int t, SplitNode* wait_node) {
    SearchThread& self = search_threads[t];
    if (!wait_node) {
        TransTable::set_writer(t);
        self.running = true;
    }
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
            SplitNode& node = *self.split_node.load();
            if (node.pv_node)
                shared_pv_search(node, t);
            else
                shared_scout_search(node, t);
        } else if (wait_node && wait_node->workers.load(std::memory_order_acquire) == 0) {
            if (leave_helping(self))
                return;
        } else {
            // The main thread keeps polling while it waits for its helpers,
            // so the clock, "stop" and "quit" are never left unchecked.
            if (t == 0 && wait_node)
                count_poll_node(self);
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
        // One at a time: each thread is known to be in its loop before the next starts.
        while (!s.running.load())
            spin_pause();
    }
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
