// The worker threads of the parallel search. Threads 1 to 7 are created once
// at start-up; between searches each blocks on its own event, during a search
// it spins until a split node gives it work. Thread 0 is the main thread.
#pragma once

#include <atomic>

constexpr int MaxThreads = 8;

struct SplitNode;

// The split and life-cycle state of one search thread. The flags are read by
// other threads without a lock, so they are atomics; split_node, available,
// has_work and active_splits change under the split lock, stop also under
// the lock of the node where a cut-off happened. One cache line each: a
// thread reads its own flags at every node.
struct alignas(64) ThreadState {
    std::atomic<SplitNode*> split_node{nullptr}; // node the thread works at, or none
    std::atomic<int> active_splits{0};           // split nodes it created and has not finished, 0 to 8
    std::atomic<bool> stop{false};               // abandon the current work
    std::atomic<bool> running{false};            // the thread's loop has started and not ended
    std::atomic<bool> available{true};           // no work: may be attached to a split
    std::atomic<bool> has_work{false};           // attached to split_node, should start on it
    std::atomic<bool> sleeping{false};           // blocked on its event between searches
};

extern ThreadState thread_states[MaxThreads];

// True when a split node on the thread's chain, from the node it works at up
// through the parents, has been finished by a cut-off.
bool split_chain_finished(const ThreadState& thread);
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
