// The life of a worker: created at "isready" or by the first search that
// needs it, it blocks on its event. The main thread wakes it for a search
// (marks the worker busy, signals the event); the worker helps at the
// search's split nodes until the search no longer needs it, clears its busy
// flag and blocks again. The main thread waits for the busy flags before the
// search's results are read, so no worker is still searching when the next
// search starts.
#include "search/parallel/thread_pool.h"

#include <algorithm>
#include <thread>

#include "search/parallel/search_thread.h"
#include "search/parallel/split.h"
#include "search/tt.h"
#include "support/threads.h"

std::atomic<int> active_threads{1};

namespace {

std::atomic<bool> all_exit{false};
AutoResetEvent wake_events[MaxThreads];

// The worker threads 1 to worker_count, joined by stop_threads. Written only
// by the main thread.
std::thread worker_threads[MaxThreads];
int worker_count = 0;
// The workers handed a job in this search: 1 to this count.
int workers_woken = 0;

// The body of every worker: one search's help per wake-up, until the
// process ends.
void worker_main(int t) {
    SearchThread& self = search_threads[t];
    TransTable::set_writer(t);
    for (;;) {
        wake_events[t].wait();
        if (all_exit.load())
            break;
        help_at_split_nodes(self);
        self.busy.store(false, std::memory_order_release);
    }
}

} // namespace

int created_workers() { return worker_count; }

void create_workers(int count) {
    // A new thread is not waited for: a wake-up waits for it, whenever the
    // system gets it going.
    for (int t = worker_count + 1; t < count; t++)
        worker_threads[t] = std::thread(worker_main, t);
    worker_count = std::max(worker_count, count - 1);
}

void wake_threads() {
    const int wanted = active_threads.load() - 1;
    create_workers(wanted + 1);
    for (int t = 1; t <= wanted; t++) {
        SearchThread& s = search_threads[t];
        // Released by the event's lock, which the worker takes on waking.
        s.busy.store(true, std::memory_order_relaxed);
        wake_events[t].signal();
    }
    workers_woken = wanted;
}

void wait_for_workers() {
    for (int t = 1; t <= workers_woken; t++)
        while (search_threads[t].busy.load(std::memory_order_acquire))
            spin_pause();
    workers_woken = 0;
}

void stop_threads() {
    // A worker still helping leaves its idle loop first.
    idle_loops_end = true;
    all_exit = true;
    for (int t = 1; t <= worker_count; t++) {
        search_threads[t].stop = true;
        wake_events[t].signal();
    }
    for (int t = 1; t <= worker_count; t++)
        if (worker_threads[t].joinable())
            worker_threads[t].join();
    worker_count = 0;
    workers_woken = 0;
    // Ready for workers made anew.
    all_exit = false;
    for (SearchThread& s : search_threads)
        s.stop = false;
}
