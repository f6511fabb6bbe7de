// The life of a worker: created by the first search that needs it, it blocks
// on its event. The main thread hands it a job (stores the job, marks the
// worker busy, signals the event); the worker runs the job, clears its busy
// flag and blocks again. The main thread waits for the busy flags before the
// search's results are read, so no worker is still searching when the next
// search starts. What a worker does inside a search (helping at split nodes)
// is the job's business.
#include "search/parallel/thread_pool.h"

#include <algorithm>
#include <thread>

#include "search/parallel/search_thread.h"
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

// The body of every worker: a job per wake-up, until the process ends.
void worker_main(int t) {
    SearchThread& self = search_threads[t];
    TransTable::set_writer(t);
    self.running = true;
    for (;;) {
        self.sleeping = true;
        wake_events[t].wait();
        self.sleeping = false;
        if (all_exit.load())
            break;
        // The job was stored before the wake-up: the event's lock orders it.
        ThreadJob job = self.job.exchange(nullptr, std::memory_order_acquire);
        if (job)
            job(self);
        self.busy.store(false, std::memory_order_release);
    }
    self.running = false;
}

} // namespace

int created_workers() { return worker_count; }

void start_threads() {
    all_exit = false;
    for (SearchThread& s : search_threads)
        s.stop = false;
}

void wake_threads(ThreadJob job) {
    const int wanted = active_threads.load() - 1;
    // A new thread is not waited for: the job and the wake-up below wait
    // for it, whenever the system gets it going.
    for (int t = worker_count + 1; t <= wanted; t++)
        worker_threads[t] = std::thread(worker_main, t);
    worker_count = std::max(worker_count, wanted);
    for (int t = 1; t <= wanted; t++) {
        SearchThread& s = search_threads[t];
        s.busy.store(true, std::memory_order_relaxed);
        s.job.store(job, std::memory_order_release);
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
}
