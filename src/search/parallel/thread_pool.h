// The thread pool of the parallel search. Thread 0 is the main thread, which
// runs the driver and the root; threads 1 to 63 are workers, created the
// first time a search needs them. A worker blocks on its own event until the
// main thread hands it a job for one search, runs the job, says it is done
// and blocks again.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int MaxThreads = 64;

// A set of thread indices, bit t for thread t.
using ThreadMask = uint64_t;
static_assert(MaxThreads <= 64, "a ThreadMask holds every thread");
constexpr ThreadMask thread_bit(int t) { return ThreadMask(1) << t; }

struct SearchThread;

// How many threads take part in the search (the "Threads" option, 1 to 64).
extern std::atomic<int> active_threads;

// Creates the workers 1 to count - 1 that do not exist yet, so that a search
// does not wait while the system starts them ("isready" calls it).
void create_workers(int count);
// At the start of a search, after active_threads is set: creates the workers
// below it that do not exist yet and wakes each of them to help at the
// search's split nodes (help_at_split_nodes) until it no longer needs them.
void wake_threads();
// Returns once every worker handed a job has finished it.
void wait_for_workers();
// Before the process ends: every worker leaves its loop and is joined. Every
// program that searched on more than one thread calls this before it exits:
// a worker still running then ends the process with an error. The pool can
// be woken again afterwards.
void stop_threads();
// How many workers exist (threads 1 to this count).
int created_workers();
