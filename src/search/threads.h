// The worker threads of the parallel search. Threads 1 to 7 are created once
// at start-up; between searches each blocks on its own event, during a search
// it spins until a split node gives it work. Thread 0 is the main thread.
#pragma once

#include <atomic>

constexpr int MaxThreads = 8;

struct SplitNode;

// How many threads take part in the search (the "Threads" option, 1 to 8).
extern std::atomic<int> active_threads;
// True while no thread searches (between searches, and while a finished
// search waits for "ponderhit" or "stop"): the workers then block on their
// events instead of spinning.
extern std::atomic<bool> park_workers;

// Creates threads 1 to 7; each starts and blocks. Callable again after stop_threads.
void start_threads();
// At the start of a search: clears every thread's split state, marks the
// active workers available and wakes them all.
void wake_threads();
// Before the process ends: every worker leaves its loop and is joined. Every
// program that called start_threads calls this before it exits: a worker
// still running then ends the process with an error.
void stop_threads();
// The body of every worker (wait_node none) and the helping loop of a master,
// which ends when wait_node has no workers left.
void thread_loop(int thread, SplitNode* wait_node);
