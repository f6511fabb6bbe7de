// The thin layer over the system's threads, events and locks that the
// parallel search is built on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

// One step of a busy-wait loop: a processor pause, and now and then the
// processor offered to other threads, for machines with fewer cores than
// spinning threads.
void spin_pause();

// A mutual-exclusion lock for the short sections of the parallel search
// (fetching a move, reporting a result): a waiter spins instead of sleeping
// in the kernel, since the holder lets go within microseconds and a sleeping
// waiter costs two system calls and a wake-up. With LockGuard it is held for
// one scope.
class Lock {
public:
    void lock() {
        while (held.exchange(true, std::memory_order_acquire))
            while (held.load(std::memory_order_relaxed))
                spin_pause();
    }
    bool try_lock() { return !held.load(std::memory_order_relaxed) && !held.exchange(true, std::memory_order_acquire); }
    void unlock() { held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held{false};
};
using LockGuard = std::lock_guard<Lock>;

// An event that releases one wait per signal and then resets itself. A signal
// given while nobody waits is kept for the next wait, so a wake-up sent just
// before the waiter blocks is never lost.
class AutoResetEvent {
public:
    void signal();
    // Blocks until the event is signalled, then resets it.
    void wait();

private:
    std::mutex mutex;
    std::condition_variable condition;
    bool signalled = false;
};
