// The threads of the parallel search. Thread 0 is the main thread, which
// runs the driver and the root; threads 1 to 63 are workers, created the
// first time a search needs them. Between searches each worker blocks on its
// own event; during a search it waits in the idle loop (threads.cpp) until a
// split node gives it work.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int MaxThreads = 64;

// A set of thread indices, bit t for thread t.
using ThreadMask = uint64_t;
static_assert(MaxThreads <= 64, "a ThreadMask holds every thread");
constexpr ThreadMask thread_bit(int t) { return ThreadMask(1) << t; }

struct SplitNode;
struct SearchThread;

// How many threads take part in the search (the "Threads" option, 1 to 64).
extern std::atomic<int> active_threads;
// True while no thread searches (between searches, and while a finished
// search waits for "ponderhit" or "stop"): the workers then block on their
// events instead of spinning.
extern std::atomic<bool> park_workers;

// The idle threads that a split may take: bit t is set while thread t waits
// in the idle loop with no work handed to it. Changed only by atomic
// operations on single bits (see threads.cpp).
extern std::atomic<ThreadMask> idle_threads;

// Prepares the thread records; the workers themselves are created by the
// first search that needs them. Callable again after stop_threads.
void start_threads();
// At the start of a search, after active_threads is set: creates the workers
// below it that do not exist yet and wakes them all.
void wake_threads();
// Before the process ends: every worker leaves its loop and is joined. Every
// program that called start_threads calls this before it exits: a worker
// still running then ends the process with an error.
void stop_threads();
// How many workers exist (threads 1 to this count).
int created_workers();

// The idle loop of a master whose own work at its split node is done: it
// helps at nodes below its own until the node's last helper has left.
void wait_for_helpers(SearchThread& self, SplitNode& node);
// Takes thread t out of the idle set in one atomic step; false when it was
// not in it (another master, or the thread itself, took it first).
bool take_out_of_idle_set(int t);
// Puts thread t (back) into the idle set.
void put_into_idle_set(int t);
// Whether the thread is in the idle set now.
bool thread_is_idle(int t);
